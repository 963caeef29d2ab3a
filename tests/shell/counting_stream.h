// The test clients' and the WIC benchmark's stream over a file: it counts the bytes read through
// it and remembers the furthest. Like a stream of a single-threaded apartment, it answers only on
// the thread that made it (the one that calls the server): a call from any other fails with
// RPC_E_WRONG_THREAD, and so does whatever the server was doing with it. It lives on the caller's
// stack; the file's stream is held until it goes.
#pragma once

#include <windows.h>
#include <objidl.h>

namespace brellin::test {

class CountingStream final : public IStream {
 public:
  explicit CountingStream(IStream* inner) : inner_(inner), owner_(GetCurrentThreadId()) { inner_->AddRef(); }
  CountingStream(const CountingStream&) = delete;
  CountingStream& operator=(const CountingStream&) = delete;
  ~CountingStream() { inner_->Release(); }
  ULONGLONG furthest() const { return furthest_; }
  ULONGLONG total() const { return total_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid != __uuidof(IUnknown) && riid != __uuidof(ISequentialStream) && riid != __uuidof(IStream)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG count, ULONG* read) override {
    if (GetCurrentThreadId() != owner_) return RPC_E_WRONG_THREAD;
    ULONG got = 0;
    const HRESULT result = inner_->Read(into, count, &got);
    if (read != nullptr) *read = got;
    position_ += got;
    total_ += got;
    if (position_ > furthest_) furthest_ = position_;
    return result;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override {
    if (GetCurrentThreadId() != owner_) return RPC_E_WRONG_THREAD;
    ULARGE_INTEGER at{};
    const HRESULT result = inner_->Seek(move, origin, &at);
    if (SUCCEEDED(result)) position_ = at.QuadPart;
    if (now != nullptr) *now = at;
    return result;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override {
    return GetCurrentThreadId() != owner_ ? RPC_E_WRONG_THREAD : inner_->Stat(stat, flags);
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  IStream* inner_;
  DWORD owner_;
  ULONG references_ = 1;
  ULONGLONG position_ = 0;
  ULONGLONG furthest_ = 0;
  ULONGLONG total_ = 0;
};

}  // namespace brellin::test
