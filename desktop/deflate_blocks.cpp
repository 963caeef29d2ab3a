#include "desktop/deflate_blocks.h"

#include <algorithm>
#include <cstring>

namespace brellin::desktop {

namespace {

constexpr int kMaxBits = 15;
constexpr int kTableBits = 10;  // codes up to this long in one look-up, longer ones bit by bit

// Bits taken least significant first, as deflate packs them, from a 64-bit window; reads past
// the end give zeros and are caught by the position checks.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint32_t Peek(int count) {
    if (count_ < count) Refill();
    return static_cast<uint32_t>(window_) & ((1u << count) - 1);
  }
  void Skip(int count) {
    if (count_ < count) Refill();
    window_ >>= count;
    count_ -= count;
    position_ += static_cast<uint64_t>(count);
  }
  uint32_t Take(int count) {
    const uint32_t value = count == 0 ? 0 : Peek(count);
    Skip(count);
    return value;
  }
  void AlignToByte() { Skip(static_cast<int>((8 - (position_ & 7)) & 7)); }
  // Whole bytes: the window emptied and the position moved on.
  void SkipBytes(uint64_t bytes) {
    position_ += bytes * 8;
    window_ = 0;
    count_ = 0;
    next_ = static_cast<size_t>(std::min<uint64_t>(position_ >> 3, size_));
  }
  uint64_t position() const { return position_; }
  bool inside() const { return position_ <= uint64_t{size_} * 8; }

 private:
  void Refill() {
    if (next_ + 8 <= size_) {
      // Eight bytes at once; the bits above the new count are the next bytes' own, so taking
      // them in again later changes nothing.
      uint64_t word;
      std::memcpy(&word, data_ + next_, 8);
      window_ |= word << count_;
      const int bytes = (63 - count_) >> 3;
      next_ += static_cast<size_t>(bytes);
      count_ += 8 * bytes;
      return;
    }
    while (count_ <= 56) {
      const uint64_t byte = next_ < size_ ? data_[next_] : 0;
      ++next_;
      window_ |= byte << count_;
      count_ += 8;
    }
  }

  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;  // the next byte to enter the window
  uint64_t window_ = 0;
  int count_ = 0;
  uint64_t position_ = 0;
};

// A canonical Huffman code: codes of up to kTableBits in a table of the next kTableBits bits,
// longer ones decoded bit by bit from the counts of each length.
struct HuffmanTable {
  uint16_t symbol[1 << kTableBits];
  uint8_t length[1 << kTableBits];
  uint16_t count[kMaxBits + 1];
  uint16_t sorted[320];  // the symbols by code length, then value

  bool Build(const uint8_t* lengths, int symbols) {
    std::memset(count, 0, sizeof count);
    for (int i = 0; i < symbols; ++i) ++count[lengths[i]];
    count[0] = 0;
    int offsets[kMaxBits + 2] = {};
    int next[kMaxBits + 2] = {};
    int code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      offsets[bits + 1] = offsets[bits] + count[bits];
      code = (code + count[bits - 1]) << 1;
      next[bits] = code;
    }
    std::memset(length, 0, sizeof length);
    for (int s = 0; s < symbols; ++s) {
      const int bits = lengths[s];
      if (bits == 0) continue;
      sorted[offsets[bits]++] = static_cast<uint16_t>(s);
      const int value = next[bits]++;
      if (value >= (1 << bits)) return false;  // over-subscribed
      if (bits > kTableBits) continue;
      int reversed = 0;
      for (int i = 0; i < bits; ++i) reversed |= ((value >> i) & 1) << (bits - 1 - i);
      for (int fill = reversed; fill < (1 << kTableBits); fill += 1 << bits) {
        symbol[fill] = static_cast<uint16_t>(s);
        length[fill] = static_cast<uint8_t>(bits);
      }
    }
    return true;
  }

  // -1 for a pattern no code has.
  int Decode(BitReader& in) const {
    const uint32_t pattern = in.Peek(kTableBits);
    if (length[pattern] != 0) {
      in.Skip(length[pattern]);
      return symbol[pattern];
    }
    int code = 0, first = 0, index = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      code |= static_cast<int>(in.Take(1));
      if (code - count[bits] < first) return sorted[index + (code - first)];
      index += count[bits];
      first = (first + count[bits]) << 1;
      code <<= 1;
    }
    return -1;
  }
};

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Tables {
  HuffmanTable literals;
  HuffmanTable distances;
};

bool BuildFixed(Tables* t) {
  uint8_t lengths[288 + 30];
  for (int i = 0; i < 144; ++i) lengths[i] = 8;
  for (int i = 144; i < 256; ++i) lengths[i] = 9;
  for (int i = 256; i < 280; ++i) lengths[i] = 7;
  for (int i = 280; i < 288; ++i) lengths[i] = 8;
  for (int i = 0; i < 30; ++i) lengths[288 + i] = 5;
  return t->literals.Build(lengths, 288) && t->distances.Build(lengths + 288, 30);
}

bool BuildDynamic(BitReader& in, Tables* t) {
  const int literalCount = static_cast<int>(in.Take(5)) + 257;
  const int distanceCount = static_cast<int>(in.Take(5)) + 1;
  const int codeLengthCount = static_cast<int>(in.Take(4)) + 4;
  uint8_t codeLengths[19] = {};
  for (int i = 0; i < codeLengthCount; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in.Take(3));
  HuffmanTable& lengthCode = t->distances;  // built again below
  if (!lengthCode.Build(codeLengths, 19)) return false;
  uint8_t lengths[286 + 30] = {};
  const int total = literalCount + distanceCount;
  for (int i = 0; i < total;) {
    const int symbol = lengthCode.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    int repeat = 0;
    uint8_t value = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + static_cast<int>(in.Take(2));
    } else if (symbol == 17) {
      repeat = 3 + static_cast<int>(in.Take(3));
    } else {
      repeat = 11 + static_cast<int>(in.Take(7));
    }
    if (i + repeat > total) return false;
    while (repeat-- > 0) lengths[i++] = value;
  }
  if (lengths[256] == 0) return false;
  return t->literals.Build(lengths, literalCount) && t->distances.Build(lengths + literalCount, distanceCount);
}

bool SkipSymbols(BitReader& in, const Tables& t) {
  for (;;) {
    const int symbol = t.literals.Decode(in);
    if (symbol < 0 || symbol > 285) return false;
    if (symbol < 256) {
      if (!in.inside()) return false;  // zeros past the end must not read as literals for ever
      continue;
    }
    if (symbol == 256) return in.inside();
    in.Skip(kLengthExtra[symbol - 257]);
    const int distance = t.distances.Decode(in);
    if (distance < 0 || distance > 29) return false;
    in.Skip(kDistanceExtra[distance]);
    if (!in.inside()) return false;
  }
}

}  // namespace

bool FindDeflateEnd(const uint8_t* data, size_t size, DeflateEnd* end) {
  BitReader in(data, size);
  static Tables* const fixed = [] {
    static Tables tables;
    return BuildFixed(&tables) ? &tables : nullptr;
  }();
  Tables* dynamic = new Tables;  // kept off a worker's small stack
  bool ok = fixed != nullptr;
  for (bool last = false; ok && !last;) {
    const uint64_t header = in.position();
    last = in.Take(1) == 1;
    const uint32_t type = in.Take(2);
    if (type == 0) {
      in.AlignToByte();
      const uint32_t length = in.Take(16), check = in.Take(16);
      ok = (length ^ check) == 0xFFFF;
      in.SkipBytes(length);
      ok = ok && in.inside();
    } else if (type == 1) {
      ok = SkipSymbols(in, *fixed);
    } else if (type == 2) {
      ok = BuildDynamic(in, dynamic) && SkipSymbols(in, *dynamic);
    } else {
      ok = false;
    }
    if (ok && last) *end = {header, in.position()};
  }
  delete dynamic;
  return ok;
}

}  // namespace brellin::desktop
