#include "io/pending_outputs.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace offset_survey::io {

namespace {

// A pending output as the signal handler reads it: the path is published last and taken
// back first, so that a handler that sees a path sees its directory's descriptor too.
struct Slot {
  std::atomic<const char*> path{nullptr};
  std::atomic<int> directory_fd{-1};
};
std::array<Slot, kMostPendingOutputs> slots;
static_assert(std::atomic<const char*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handler reads the register without locks");

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_pending_and_end(int signal) {
  for (Slot& slot : slots) {
    const char* path = slot.path.load();
    if (path == nullptr) continue;
    const int directory_fd = slot.directory_fd.load();
    if (directory_fd >= 0) {
      remove_directory(directory_fd, path);
    } else {
      ::unlink(path);
    }
  }
  // Die of the signal itself, so that the caller sees what ended the run (a shell's 128 + N).
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void remove_pending_on_ending_signals() {
  static const bool installed = [] {
    for (const int signal : kEndingSignals) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = remove_pending_and_end;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace

// The entries are read with the system call itself, into a buffer of the stack, where
// readdir would allocate. Removing an entry does not hide those not yet read.
void remove_directory(int fd, const char* path) {
  alignas(8) char buffer[4096];
  for (;;) {
    const long size = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (size <= 0) break;
    for (long at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      const char* name = entry->d_name;
      const bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
      if (!dots) ::unlinkat(fd, name, 0);
      at += entry->d_reclen;
    }
  }
  ::rmdir(path);
}

// The mask of this thread only: GDAL may run threads of its own, whose masks are theirs.
EndingSignalsBlocked::EndingSignalsBlocked() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int signal : kEndingSignals) ::sigaddset(&set, signal);
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

bool PendingOutput::hold(const char* path, int directory_fd) {
  release();
  remove_pending_on_ending_signals();
  const EndingSignalsBlocked blocked;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const char* none = nullptr;
    // Claimed by its path's first store; the descriptor follows, then the path itself.
    if (slots[i].path.compare_exchange_strong(none, "")) {
      slots[i].directory_fd.store(directory_fd);
      slots[i].path.store(path);
      slot_ = i;
      return true;
    }
  }
  return false;
}

// The descriptor is cleared after the path, so that a slot claimed anew never shows the
// handler a descriptor that may by then be another directory's.
void PendingOutput::release() {
  if (slot_ == kMostPendingOutputs) return;
  const EndingSignalsBlocked blocked;
  slots[slot_].path.store(nullptr);
  slots[slot_].directory_fd.store(-1);
  slot_ = kMostPendingOutputs;
}

}  // namespace offset_survey::io
