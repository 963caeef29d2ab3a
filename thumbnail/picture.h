// A decoded picture, RGBA with rows top to bottom: what the box filter reads and writes, and what
// the desktop tool and the shell's thumbnail provider decode a subresource into.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace brellin::thumbnail {

// Leaves new bytes unset: the codec writes every pixel of a decoded level, and zeroing a
// 4096 × 4096 level first would add a tenth to its decode.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t, UninitializedAllocator<uint8_t>> rgba;  // width × height × 4, rows top to bottom
};

}  // namespace brellin::thumbnail
