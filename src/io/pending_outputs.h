// The register of the outputs a run has begun and not yet put in place: each temporary file,
// and each temporary directory of a set of files. Should SIGINT, SIGTERM or SIGHUP end the
// program, every one of them is removed, and the program then dies of that signal, as a
// shell expects (status 128 + N). A signal the caller ignores (nohup) stays ignored.
//   PendingOutput sketch;  sketch.hold("plan.svg.a1B2c3");       // removed on a signal
//   PendingOutput results; results.hold(".plan.shp.d4E5f6", fd);  // its files, then itself
//   ... rename into place ...  sketch.release();                   // kept from here on
#ifndef OFFSET_SURVEY_IO_PENDING_OUTPUTS_H
#define OFFSET_SURVEY_IO_PENDING_OUTPUTS_H

#include <csignal>
#include <cstddef>

namespace offset_survey::io {

// How many outputs may be pending at once: far more than a run writes (its results, a
// sketch), so that no run meets the limit.
inline constexpr std::size_t kMostPendingOutputs = 16;

// One output's place in the register, while it is pending.
class PendingOutput {
 public:
  PendingOutput() = default;
  ~PendingOutput() { release(); }
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Registers `path`, which must stay valid until release(): a file, or with `directory_fd`
  // (the directory open) a directory, whose entries are removed before it. False when the
  // register is full.
  bool hold(const char* path, int directory_fd = -1);
  // Takes the output out of the register (after it is in place, or removed); a no-op when
  // it holds none.
  void release();

 private:
  std::size_t slot_ = kMostPendingOutputs;
};

// The ending signals held back in this thread for the life of the object: around a step
// that must not be cut in two, such as the rename of an output and its release.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t old_{};
};

// Every entry of the directory open as `fd`, then the directory `path`. Async-signal-safe.
void remove_directory(int fd, const char* path);

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_PENDING_OUTPUTS_H
