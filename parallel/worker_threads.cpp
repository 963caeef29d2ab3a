/*
 * Starts and joins operating-system threads behind the WorkerThreads interface, with one
 * implementation for Windows and one for pthreads. Start packs the entry and its argument into a
 * heap record; on the new thread, RunWorker copies the record, frees it and calls the entry. The
 * record has one owner at a time: Start until the thread exists, the thread from then on. Each
 * successful Start needs one Join, which waits for the thread and releases it.
 */
#include "parallel/worker_threads.h"

#include <new>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace brellin::parallel {

namespace {

struct StartCall {
  WorkerEntry entry;
  void* argument;
};

#if defined(_WIN32)

unsigned __stdcall RunWorker(void* start) {
  const StartCall call = *static_cast<StartCall*>(start);
  // Freed before the entry runs, so the record does not live as long as the worker does.
  delete static_cast<StartCall*>(start);
  call.entry(call.argument);
  return 0;
}

class SystemWorkerThreads final : public WorkerThreads {
 public:
  bool Start(WorkerEntry entry, void* argument, Handle* handle) override {
    auto* start = new (std::nothrow) StartCall{entry, argument};
    if (start == nullptr) return false;
    // The C runtime's thread start keeps its per-thread data right; the size is a reservation
    // of address space, committed as the stack grows.
    const uintptr_t thread =
        _beginthreadex(nullptr, kWorkerStackBytes, RunWorker, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // No thread exists to free the record, so it is freed here; once a thread is made, Start must
    // not touch it again.
    if (thread == 0) {
      delete start;
      return false;
    }
    *handle = reinterpret_cast<Handle>(thread);
    return true;
  }
  void Join(Handle handle) override {
    WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE);
    // A handle from _beginthreadex stays open after its thread ends, so it would leak without
    // this.
    CloseHandle(static_cast<HANDLE>(handle));
  }
};

#else

void* RunWorker(void* start) {
  const StartCall call = *static_cast<StartCall*>(start);
  delete static_cast<StartCall*>(start);
  call.entry(call.argument);
  return nullptr;
}

// The sanitizers' instrumented frames need more room than the product's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackBytes = 4 * kWorkerStackBytes;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr size_t kStackBytes = 4 * kWorkerStackBytes;
#else
constexpr size_t kStackBytes = kWorkerStackBytes;
#endif
#else
constexpr size_t kStackBytes = kWorkerStackBytes;
#endif

class SystemWorkerThreads final : public WorkerThreads {
 public:
  bool Start(WorkerEntry entry, void* argument, Handle* handle) override {
    auto* start = new (std::nothrow) StartCall{entry, argument};
    if (start == nullptr) return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
      delete start;
      return false;
    }
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    const int made = pthread_create(&thread, &attributes, RunWorker, start);
    pthread_attr_destroy(&attributes);
    if (made != 0) {
      delete start;
      return false;
    }
    static_assert(sizeof(pthread_t) <= sizeof(Handle), "a thread id fits a handle");
    Handle stored = nullptr;
    // pthread_t is an integer on some systems and a pointer on others, so its bytes are copied
    // instead of cast. Join copies them back the same way.
    __builtin_memcpy(&stored, &thread, sizeof thread);
    *handle = stored;
    return true;
  }
  void Join(Handle handle) override {
    pthread_t thread;
    __builtin_memcpy(&thread, &handle, sizeof thread);
    pthread_join(thread, nullptr);
  }
};

#endif

}  // namespace

WorkerThreads& SystemThreads() {
  static SystemWorkerThreads threads;
  return threads;
}

}  // namespace brellin::parallel
