// OpenEXR's own reading of a file, for the desktop tool's tests: a "width height channels\n" line
// (the channel names, comma-separated), then R, G, B, A as 32-bit floats a pixel, rows top to
// bottom (A is 1 where the file has none). Nothing of the tool is used.
#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: exr_values FILE.exr\n");
    return 2;
  }
  try {
    Imf::InputFile file(argv[1]);
    const Imath::Box2i window = file.header().dataWindow();
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
    std::string names;
    for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it) {
      names += (names.empty() ? "" : ",") + std::string(it.name());
    }
    Imf::FrameBuffer frame;
    const char* const channels[4] = {"R", "G", "B", "A"};
    char* origin = reinterpret_cast<char*>(pixels.data()) -
                   (static_cast<ptrdiff_t>(window.min.y) * width + window.min.x) * 4 * sizeof(float);
    for (int c = 0; c < 4; ++c) {
      frame.insert(channels[c], Imf::Slice(Imf::FLOAT, origin + c * sizeof(float), 4 * sizeof(float),
                                           static_cast<size_t>(width) * 4 * sizeof(float), 1, 1, c == 3 ? 1.0 : 0.0));
    }
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);
    std::printf("%d %d %s\n", width, height, names.c_str());
    std::fwrite(pixels.data(), sizeof(float), pixels.size(), stdout);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
