// Random-access reader of the bit fields of a 128-bit block, least significant bit first.
#pragma once

#include <cstdint>

namespace brellin::dds {

class BlockBits {
 public:
  explicit BlockBits(const uint8_t* block) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t* p = block + 4 * i;
      words_[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    words_[4] = 0;  // lets Get read a word pair at any position below 160
    words_[5] = 0;
  }

  // count bits (0..32) starting at bit pos (0..159); bits past the block read as 0.
  uint32_t Get(unsigned pos, unsigned count) const {
    const unsigned word = pos >> 5;
    const uint64_t pair = uint64_t(words_[word + 1]) << 32 | words_[word];
    return uint32_t((pair >> (pos & 31)) & ((uint64_t(1) << count) - 1));
  }

  // count bits (0..64) starting at bit pos.
  uint64_t Get64(unsigned pos, unsigned count) const {
    if (count <= 32) return Get(pos, count);
    return uint64_t(Get(pos + 32, count - 32)) << 32 | Get(pos, 32);
  }

 private:
  uint32_t words_[6];
};

}  // namespace brellin::dds

