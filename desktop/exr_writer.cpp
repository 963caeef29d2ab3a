#include "desktop/exr_writer.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfOutputFile.h>
#include <ImfStringAttribute.h>

#include <exception>

namespace brellin::desktop {

namespace {

// OpenEXR's output stream over a C stream: the file's bytes go where the caller's others go.
class StdioStream : public Imf::OStream {
 public:
  explicit StdioStream(FILE* out) : Imf::OStream("output"), out_(out) {}

  void write(const char c[], int n) override {
    if (std::fwrite(c, 1, static_cast<size_t>(n), out_) != static_cast<size_t>(n)) throw std::runtime_error("write failed");
    position_ += static_cast<uint64_t>(n);
  }
  uint64_t tellp() override { return position_; }
  void seekp(uint64_t position) override {
    if (std::fseek(out_, static_cast<long>(position), SEEK_SET) != 0) throw std::runtime_error("seek failed");
    position_ = position;
  }

 private:
  FILE* out_;
  uint64_t position_ = 0;
};

}  // namespace

bool WriteExr(const DecodedImage& image, bool alpha, const std::string& comment, FILE* out, std::string* reason) {
  try {
    Imf::Header header(static_cast<int>(image.width), static_cast<int>(image.height));
    header.compression() = Imf::ZIP_COMPRESSION;
    header.insert("comments", Imf::StringAttribute(comment));
    static const char* const kNames[4] = {"R", "G", "B", "A"};
    Imf::FrameBuffer frame;
    const size_t pixelBytes = 4 * sizeof(float);
    const size_t rowBytes = pixelBytes * image.width;
    for (int c = 0; c < (alpha ? 4 : 3); ++c) {
      header.channels().insert(kNames[c], Imf::Channel(Imf::FLOAT));
      frame.insert(kNames[c], Imf::Slice(Imf::FLOAT,
                                         reinterpret_cast<char*>(const_cast<float*>(image.rgbaFloat.data() + c)),
                                         pixelBytes, rowBytes));
    }
    StdioStream stream(out);
    Imf::OutputFile file(stream, header);
    file.setFrameBuffer(frame);
    file.writePixels(static_cast<int>(image.height));
    return true;
  } catch (const std::exception& error) {
    *reason = std::string("cannot encode OpenEXR: ") + error.what();
    return false;
  }
}

}  // namespace brellin::desktop
