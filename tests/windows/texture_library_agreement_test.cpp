// Our DDS loader against wine's texture library (d3dx9_39) on every fixture: where the library
// reads a file, our blue, green and red bytes must equal its bytes, except where it is listed as
// wrong by the format's definition, or as off by its rounding (then within that many levels, and
// exactly the generator's expectation). Files it refuses are held to the generator's exact
// expectation, to the library's reading of a twin file with the same image, or to a second
// decoder's digest. One table of every file's outcome ends the output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/windows/agreement_exceptions.h"
#include "tests/windows/agreement_fixtures.h"
#include "tests/windows/agreement_readers.h"

namespace brellin::agreement {
namespace {

// The cast through uint32_t keeps a negative result at eight digits even where long is 64 bits
// wide: -1 prints as ffffffff, 0 as 00000000.
std::string Hex(int32_t result) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(static_cast<uint32_t>(result)));
  return text;
}

bool IsPalette(const std::vector<uint8_t>& data) { return (PixelFormatFlags(data) & kPaletteIndexed8) != 0; }

// The first pixel differing by more than tolerance in a colour and how many do, or empty when
// none does.
std::string Difference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& reference, uint32_t width,
                       int tolerance = 0) {
  // The loop below indexes both images by the size of ours, so unequal sizes must end here. The
  // callers take any text returned as a difference.
  if (ours.size() != reference.size()) {
    return "sizes " + std::to_string(ours.size()) + " and " + std::to_string(reference.size());
  }
  // The size itself, where no pixel can start, marks that no difference has been found yet.
  size_t first = ours.size();
  size_t count = 0;
  // Widened to int so the subtraction cannot wrap: 3 against 5 is 2 apart, which a tolerance of 2
  // accepts and a tolerance of 1 does not.
  const auto off = [&](size_t i) { return std::abs(int{ours[i]} - int{reference[i]}) > tolerance; };
  for (size_t i = 0; i < ours.size(); i += 3) {
    if (off(i) || off(i + 1) || off(i + 2)) {
      if (first == ours.size()) first = i;
      ++count;
    }
  }
  if (count == 0) return "";
  // Three bytes make a pixel: at width 4, byte offset 15 is pixel 5, reported as (1,1).
  const size_t pixel = first / 3;
  char text[160];
  std::snprintf(text, sizeof text, "%zu px differ, first (%zu,%zu): ours BGR %u,%u,%u reference %u,%u,%u", count,
                pixel % width, pixel / width, ours[first], ours[first + 1], ours[first + 2], reference[first],
                reference[first + 1], reference[first + 2]);
  return text;
}

// Both images next to the build, to study a disagreement with other tools.
void KeepForStudy(const std::string& file, const char* whose, const std::vector<uint8_t>& bgr) {
  std::string flat = file;
  // A slash in the name would ask for a folder that may not exist, so dir/a.dds from our loader
  // becomes agreement_dir_a.dds.ours.bgr.
  for (char& c : flat) c = c == '/' ? '_' : c;
  const std::string path = std::string(BRELLIN_BINARY_DIR) + "/agreement_" + flat + "." + whose + ".bgr";
  // A file that cannot be opened is passed over in silence; the copies are an aid and no verdict
  // rests on them.
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bgr.data(), 1, bgr.size(), out);
    std::fclose(out);
  }
}

// One row of the final table, already in words. The verdict is same, FAIL or unchecked, and
// PrintTable tallies by that very text.
struct Outcome {
  std::string file, format, library, ours, reference, verdict, detail;
};

// Holds what the comparisons share: the fixture list, the other decoders' digests and the
// library's readings made so far. Compare draws on all three, and on Library a second time when a
// file must be judged through its twin.
class Agreement {
 public:
  Agreement() : files_(AllFixtureFiles()), peers_(PeerDigests()) {}

  const std::vector<FixtureFile>& files() const { return files_; }

  // Reads a file through the library at the first request and answers from the cache afterwards,
  // refusals included. The reference stays valid while later files are added, because std::map
  // does not move its entries; Compare relies on that when it asks for a twin while still holding
  // the first reading.
  const Reading& Library(const FixtureFile& file) {
    auto it = library_.find(file.name);
    if (it != library_.end()) return it->second;
    const std::vector<uint8_t> data = ReadBytes(FixturePath(file.name));
    return library_[file.name] = ReadWithTextureLibrary(data, file.width, file.height, IsPalette(data));
  }

  // Null when no fixture has the name, which callers must check before use.
  const FixtureFile* Find(const std::string& name) const {
    for (const FixtureFile& file : files_) {
      if (file.name == name) return &file;
    }
    return nullptr;
  }

  // First holds the library to the exact expectation, then picks one reference for our pixels and
  // judges them by it. Failures are recorded without stopping, and an Outcome comes back on every
  // path, so one bad file neither hides the rest nor drops out of the table.
  Outcome Compare(const FixtureFile& file) {
    Outcome outcome{file.name, file.format, "", "", "", "", ""};
    const std::vector<uint8_t> data = ReadBytes(FixturePath(file.name));
    if (data.empty()) {
      outcome.verdict = "FAIL";
      outcome.detail = "cannot read the file";
      return outcome;
    }
    const bool palette = IsPalette(data);
    const Reading& library = Library(file);
    const Reading ours = ReadWithOurLoader(data, file.width, file.height);
    // A negative result is a failure. The info call is looked at first, so a file refused there
    // shows that code and not the one from loading.
    outcome.library = palette ? "not asked (palette)"
                      : library.loaded ? "read"
                      : Hex(library.infoResult < 0 ? library.infoResult : library.loadResult) +
                            (library.infoResult < 0 ? " at info" : " at load");
    outcome.ours = ours.loaded ? "read" : Hex(ours.loadResult);
    std::vector<uint8_t> exact;
    if (!file.expectedBgr.empty()) exact = ReadBytes(FixturePath(file.expectedBgr));

    // The library's reading against the definition, wherever both exist: every deviation must be
    // listed, and every listed one must still happen.
    const KnownDeviation* deviation = FindDeviation(kLibraryDeviations, file.name);
    const KnownRounding* rounding = FindRounding(file.name);
    // Zero for an unlisted file, which makes the tolerant comparison below an exact one.
    const int tolerance = rounding != nullptr ? rounding->levels : 0;
    if (library.loaded && !exact.empty()) {
      const std::string libraryVsExact = Difference(library.bgr, exact, file.width);
      if (!libraryVsExact.empty()) KeepForStudy(file.name, "library", library.bgr);
      // Two comparisons serve two questions: the strict one tells whether a listing is still
      // needed, this one whether an unlisted file is wrong. With one level allowed, library 100
      // against exact 101 passes both checks; 103 against 101 fails here unless a deviation is
      // listed.
      const std::string beyondRounding = Difference(library.bgr, exact, file.width, tolerance);
      if (deviation == nullptr && !beyondRounding.empty()) {
        ADD_FAILURE() << file.name << ": the texture library differs from the exact expectation (" << beyondRounding
                      << "); list it in kLibraryDeviations with evidence, or fix the generator";
      }
      if ((deviation != nullptr || rounding != nullptr) && libraryVsExact.empty()) {
        ADD_FAILURE() << file.name << ": listed as a texture-library exception but the library now reads it exactly";
      }
    }

    // Placed after the library's own check, so a stale or absent listing is reported even for a
    // file our loader refuses.
    if (!ours.loaded) {
      outcome.verdict = "FAIL";
      outcome.detail = "our loader refused it";
      ADD_FAILURE() << file.name << ": our loader answered " << Hex(ours.loadResult);
      return outcome;
    }

    // The reference, best first.
    std::vector<uint8_t> reference;
    // Stays zero unless the library's own reading of this file becomes the reference; an exact
    // expectation or a twin's reading must match byte for byte.
    int referenceTolerance = 0;
    std::vector<std::pair<std::string, std::string>> peerDigests;  // peer, digest
    // A listed deviation disqualifies the library for this file even though it loaded, and the
    // choice falls to the next branch.
    if (library.loaded && deviation == nullptr) {
      reference = library.bgr;
      referenceTolerance = tolerance;
      outcome.reference = "texture library";
    } else if (!exact.empty()) {
      reference = exact;
      outcome.reference = deviation != nullptr ? "exact (library listed wrong)" : "exact expectation";
    } else if (const FixtureFile* twin = file.twin.empty() ? nullptr : Find(file.twin);
               twin != nullptr && Library(*twin).loaded) {
      reference = Library(*twin).bgr;
      outcome.reference = "texture library on " + file.twin;
    } else {
      // Every peer not known wrong on the format, for the file and its twin; ours must match one.
      for (const FixtureFile* source : {&file, file.twin.empty() ? nullptr : Find(file.twin)}) {
        if (source == nullptr) continue;
        auto [begin, end] = peers_.equal_range(source->name);
        for (auto it = begin; it != end; ++it) {
          if (it->second.contradictsExpectation) continue;
          // Looked up by the format of the file the peer decoded, since a twin may hold the same
          // image in another format.
          if (FindPeerDeviation(it->second.peer, source->format) != nullptr) continue;
          peerDigests.emplace_back(it->second.peer + (source == &file ? "" : " on " + source->name),
                                   it->second.digest);
        }
      }
    }
    if (!reference.empty()) {
      std::string difference = Difference(ours.bgr, reference, file.width, referenceTolerance);
      // Within the library's rounding the definition decides.
      if (difference.empty() && referenceTolerance > 0) {
        reference = exact;
        outcome.reference += ", exact expectation";
        difference = Difference(ours.bgr, reference, file.width);
      }
      outcome.verdict = difference.empty() ? "same" : "FAIL";
      outcome.detail = difference;
      if (!difference.empty()) {
        KeepForStudy(file.name, "ours", ours.bgr);
        KeepForStudy(file.name, "reference", reference);
        ADD_FAILURE() << file.name << " (" << file.format << ") against " << outcome.reference << ": " << difference;
      }
    } else if (!peerDigests.empty()) {
      const std::string digest = Fnv1a64(ours.bgr);
      std::string matched, missed;
      // One matching peer is enough for the verdict same; those that disagree are still named in
      // the detail.
      for (const auto& [peer, peerDigest] : peerDigests) {
        std::string& list = digest == peerDigest ? matched : missed;
        list += (list.empty() ? "" : ", ") + peer;
      }
      outcome.reference = matched.empty() ? missed : matched;
      outcome.verdict = matched.empty() ? "FAIL" : "same";
      if (!missed.empty() && !matched.empty()) outcome.detail = "differs from " + missed;
      if (matched.empty()) {
        outcome.detail = "digest " + digest + " matches no peer";
        KeepForStudy(file.name, "ours", ours.bgr);
        ADD_FAILURE() << file.name << " (" << file.format << "): digest " << digest << " matches none of " << missed;
      }
    } else {
      // No test failure is raised: a file without any reference shows up only in the table and its
      // tally.
      outcome.reference = "none";
      outcome.verdict = "unchecked";
    }
    // The listed reason is appended whatever the verdict, so a row that passes still shows that an
    // exception applied.
    if (deviation != nullptr) outcome.detail += std::string(outcome.detail.empty() ? "" : "; ") + "library: " + deviation->differs;
    if (rounding != nullptr) {
      outcome.detail += std::string(outcome.detail.empty() ? "" : "; ") + "within " + std::to_string(rounding->levels) +
                        " of the library: " + rounding->differs;
    }
    return outcome;
  }

 private:
  std::vector<FixtureFile> files_;
  // A multimap, because several peers may have a digest for the same file.
  std::multimap<std::string, PeerDigest> peers_;
  std::map<std::string, Reading> library_;
};

// Built at first use and kept for the whole run, so the tests share one fixture list and the
// library reads each file once.
Agreement& Shared() {
  static Agreement agreement;
  return agreement;
}

void PrintTable(const std::vector<Outcome>& outcomes) {
  std::printf("\n%-48s %-22s %-26s %-10s %-9s %-40s %s\n", "file", "format", "texture library", "ours", "verdict",
              "reference", "detail");
  std::map<std::string, int> tally;
  for (const Outcome& o : outcomes) {
    // Only the format is cut to its column; a longer name or reference pushes the rest of its row
    // to the right.
    std::printf("%-48s %-22s %-26s %-10s %-9s %-40s %s\n", o.file.c_str(), o.format.substr(0, 22).c_str(),
                o.library.c_str(), o.ours.c_str(), o.verdict.c_str(), o.reference.c_str(), o.detail.c_str());
    ++tally[o.verdict];
  }
  for (const auto& [verdict, count] : tally) std::printf("%s: %d  ", verdict.c_str(), count);
  std::printf("\n");
}

TEST(TextureLibraryAgreement, DeviceIsThere) { ASSERT_EQ(TextureLibraryUnavailable(), ""); }

TEST(TextureLibraryAgreement, ImageSizeMatchesTheManifestAndTheLibraryAndSoDoesTheFormat) {
  // With no fixtures the loop would check nothing and the test would pass.
  ASSERT_FALSE(Shared().files().empty());
  for (const FixtureFile& file : Shared().files()) {
    const std::vector<uint8_t> data = ReadBytes(FixturePath(file.name));
    const Reading ours = ReadWithOurLoader(data, file.width, file.height);
    // Compared as hex text so that a failure prints a readable result code.
    EXPECT_EQ(Hex(ours.infoResult), Hex(0)) << file.name;
    if (ours.infoResult >= 0) {
      EXPECT_EQ(ours.width, file.width) << file.name;
      EXPECT_EQ(ours.height, file.height) << file.name;
    }
    const Reading& library = Shared().Library(file);
    // A refusal by the library is no failure here; its size and format are compared only when its
    // info call succeeded.
    if (library.infoResult >= 0) {
      EXPECT_EQ(library.width, file.width) << file.name << " (texture library)";
      EXPECT_EQ(library.height, file.height) << file.name << " (texture library)";
      if (ours.infoResult >= 0) {
        EXPECT_EQ(ours.format, library.format) << file.name << " (Direct3D 9 format)";
      }
    }
  }
}

TEST(TextureLibraryAgreement, PixelsMatchTheLibraryOrTheNextBestReference) {
  // Without the library, files would quietly fall back to their other references, so the test
  // stops before comparing.
  ASSERT_EQ(TextureLibraryUnavailable(), "");
  std::vector<Outcome> outcomes;
  // All files are compared before anything is printed, which keeps the table in one piece after
  // the failure messages.
  for (const FixtureFile& file : Shared().files()) outcomes.push_back(Shared().Compare(file));
  PrintTable(outcomes);
}

}  // namespace
}  // namespace brellin::agreement
