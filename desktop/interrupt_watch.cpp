#include "desktop/interrupt_watch.h"

#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <utility>

namespace brellin::desktop {

namespace {

sigset_t WatchedSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> stopNow) : stopNow_(std::move(stopNow)) {
  const sigset_t signals = WatchedSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  watcher_ = std::thread([this, signals] {
    // Woken every 50 ms to see whether the run is over.
    const timespec wait{0, 50'000'000};
    while (!done_) {
      if (sigtimedwait(&signals, nullptr, &wait) <= 0) continue;
      if (interrupted_.exchange(true)) {
        stopNow_();
        _exit(130);
      }
    }
  });
}

InterruptWatch::~InterruptWatch() {
  done_ = true;
  watcher_.join();
  // An interrupted run ends next, with 130: a second Ctrl-C on its way out stays blocked rather
  // than killing the process with another status.
  if (interrupted_) return;
  const sigset_t signals = WatchedSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace brellin::desktop
