/*
 * Starts the program as a child process, gives it input, collects what it writes and judges how it
 * ended. A batch run feeds prepared pieces and drains the outputs in one poll loop, then returns a
 * record that the assertion helpers compare with the expected bytes, report and exit status. An
 * interactive run keeps the child alive between calls, on a pseudo-terminal or on pipes, and
 * gathers output until it is finished. Both ways share the child-side steps: descriptors are
 * placed first, signals are reset next, and exec comes last.
 */
#include "cli/program_run.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace offset_survey::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to be given the result of the failed call directly, with no other system
// call in between.
void must(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Moves `fd` to `target` in the child; -1 closes `target`.
void place(int fd, int target) {
  // dup2 leaves close-on-exec off on `target`, so the placed descriptor survives exec while the
  // close-on-exec originals vanish there.
  if (fd < 0) {
    ::close(target);
  } else if (fd != target) {
    ::dup2(fd, target);
    ::close(fd);
  }
}

// In the child, just before exec: the signals the program meets are the system's defaults,
// whatever the test process has set or blocked, so that Ctrl-C ends it as it would from a shell.
void default_signals() {
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  // A blocked mask and an ignored signal both survive exec. The parent ignores SIGPIPE for its own
  // writes, and without this reset the program would inherit that.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The first string serves both as the path to execute and as the program's own argv[0]. An empty
// `binary` selects the path built in as OFFSET_SURVEY_BINARY.
std::vector<std::string> argv_strings(const std::string& binary,
                                      const std::vector<std::string>& arguments) {
  std::vector<std::string> strings = {binary.empty() ? std::string(OFFSET_SURVEY_BINARY) : binary};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  return strings;
}

// The argv pointers point into `strings`, which must stay unchanged until exec. If exec fails,
// _exit leaves with 127 without running the exit handlers or flushing the stdio buffers copied
// from the test process.
[[noreturn]] void exec_program(std::vector<std::string>& strings) {
  std::vector<char*> argv;
  for (auto& a : strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  default_signals();
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Fractions are cut off, so
// 0.9 ms left gives 0.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// A child either exits or is killed by a signal, so one of the two fields is set and the other
// keeps its initial value.
void record_end(int status, ProgramRun& run) {
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
}

}  // namespace

ProgramRun run_program(std::string_view input) {
  RunOptions options;
  // Empty input still makes one piece, an empty one, which the feeding loop steps over before it
  // closes the pipe.
  options.input_pieces.emplace_back(input);
  return run_program(options);
}

ProgramRun run_program(const RunOptions& options) {
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  const bool feed = !options.close_stdin && options.stdin_path.empty();
  // When standard output is closed or goes to a file, `run.out` stays empty and the caller has to
  // look at the file itself.
  const bool capture_out = !options.close_stdout && options.stdout_path.empty();
  // Close-on-exec matters here: a program that inherited the write end of its own input pipe would
  // never see the end of its input.
  if (feed) must(::pipe2(in_pipe, O_CLOEXEC) == 0, "pipe");
  if (capture_out) must(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
  must(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");

  int stdin_fd = feed ? in_pipe[0] : -1;
  if (!options.stdin_path.empty())
    stdin_fd = ::open(options.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
  int stdout_fd = capture_out ? out_pipe[1] : -1;
  if (!options.stdout_path.empty()) {
    stdout_fd = ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }

  std::vector<std::string> argv_storage = argv_strings(options.binary, options.arguments);

  const pid_t pid = ::fork();
  must(pid >= 0, "fork");
  if (pid == 0) {
    // The placement order matters: descriptors may already sit at 0, 1 or 2.
    const int in_copy = stdin_fd >= 0 ? ::fcntl(stdin_fd, F_DUPFD_CLOEXEC, 10) : -1;
    const int out_copy = stdout_fd >= 0 ? ::fcntl(stdout_fd, F_DUPFD_CLOEXEC, 10) : -1;
    const int err_copy = ::fcntl(err_pipe[1], F_DUPFD_CLOEXEC, 10);
    // All three copies sit at 10 or above, so no placement can overwrite one still to come. If the
    // error pipe's write end were at 1, for example, placing standard output would destroy it, but
    // its copy would remain.
    place(in_copy, 0);
    place(out_copy, 1);
    place(err_copy, 2);
    // The hook sees 0, 1 and 2 already placed and may replace them. It runs before the signal
    // reset, so its settings for SIGPIPE, SIGINT or the mask are undone, while one for SIGXFSZ
    // stays.
    if (options.before_exec) options.before_exec();
    exec_program(argv_storage);
  }
  // The parent must give up its copies of the child's ends. While it held a write end, the
  // matching output would never reach its end and the loop below would not finish.
  if (stdin_fd >= 0) ::close(stdin_fd);
  if (stdout_fd >= 0) ::close(stdout_fd);
  ::close(err_pipe[1]);

  // Feed the pieces while draining both outputs, so that no pipe fills up and blocks. The
  // input side never blocks: a program that is busy writing must still be drained.
  ProgramRun run;
  std::size_t piece = 0;
  std::size_t written = 0;
  int in_fd = feed ? in_pipe[1] : -1;
  // This affects the write end alone; the program's reads from the other end still block as usual.
  if (in_fd >= 0) ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  int held_fd = -1;
  const int out_fd = capture_out ? out_pipe[0] : -1;
  int open_outputs = (capture_out ? 1 : 0) + 1;
  bool out_open = capture_out;
  bool err_open = true;
  const Clock::time_point deadline = Clock::now() + options.time_limit;
  ::signal(SIGPIPE, SIG_IGN);
  while (open_outputs > 0 || in_fd >= 0) {
    // Every piece is delivered. Closing the pipe signals the end of input; a held descriptor
    // instead stays open until the child has been reaped, so the program sees no end of input
    // while it runs.
    if (in_fd >= 0 && piece == options.input_pieces.size()) {
      if (options.hold_input_open)
        held_fd = in_fd;
      else
        ::close(in_fd);
      in_fd = -1;
      continue;
    }
    // poll skips negative descriptors and leaves their revents at 0, so streams already closed
    // need no special case.
    pollfd fds[3] = {{out_open ? out_fd : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {in_fd, POLLOUT, 0}};
    // After the kill there is no time limit any more: the loop just waits for the outputs to
    // close, and the timeout branch cannot run twice.
    const int ready = ::poll(fds, 3, run.timed_out ? -1 : remaining_ms(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      must(false, "poll");
    }
    if (ready == 0) {  // past the time limit: end it; its outputs then close
      ::kill(pid, SIGKILL);
      run.timed_out = true;
      if (in_fd >= 0) ::close(in_fd);
      in_fd = -1;
      continue;
    }
    char chunk[65536];
    if (fds[0].revents != 0) {
      const ssize_t got = ::read(out_fd, chunk, sizeof chunk);
      // A hang-up also sets revents, so the read may return 0; that or an error counts as the end
      // of this stream.
      if (got > 0)
        run.out.append(chunk, static_cast<std::size_t>(got));
      else {
        out_open = false;
        --open_outputs;
        ::close(out_fd);
      }
    }
    if (fds[1].revents != 0) {
      const ssize_t got = ::read(err_pipe[0], chunk, sizeof chunk);
      if (got > 0)
        run.err.append(chunk, static_cast<std::size_t>(got));
      else {
        err_open = false;
        --open_outputs;
        ::close(err_pipe[0]);
      }
    }
    if (in_fd >= 0 && fds[2].revents != 0) {
      const std::string& bytes = options.input_pieces[piece];
      // A write may be taken in part. Of 100000 bytes a pipe might take 65536; `written` then
      // makes the next round start there and offer the other 34464.
      const ssize_t put =
          bytes.empty() ? 0 : ::write(in_fd, bytes.data() + written, bytes.size() - written);
      if (put < 0 && errno == EAGAIN) continue;
      // With SIGPIPE ignored, a vanished reader shows up as a failed write instead of ending the
      // test process.
      if (put < 0) {  // the program is gone: nothing more to feed
        ::close(in_fd);
        in_fd = -1;
        continue;
      }
      written += static_cast<std::size_t>(put);
      if (written == bytes.size()) {
        ++piece;
        written = 0;
        // The pause keeps successive pieces apart in time, giving the program a chance to read one
        // before the next arrives.
        if (piece < options.input_pieces.size()) ::usleep(50'000);
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (held_fd >= 0) ::close(held_fd);
  record_end(status, run);
  return run;
}

bool is_report(std::string_view err, std::string_view class_name, std::string_view message) {
  const std::string head = "Exception " + std::string(class_name) + " in module offset-survey at ";
  const std::string tail = ".\r\n" + std::string(message) + ".\r\n\r\n";
  // The 8 is the width of the location, which must be uppercase hexadecimal digits. Checking the
  // total length first also keeps the substr positions below within range.
  if (err.size() != head.size() + 8 + tail.size()) return false;
  if (err.substr(0, head.size()) != head || err.substr(head.size() + 8) != tail) return false;
  const std::string_view location = err.substr(head.size(), 8);
  return location.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

namespace {

// A printable form of bytes for failure messages: control bytes and bytes above 127 as
// escapes, so CR LF and byte 26 are visible; long texts are shortened in the middle.
std::string shown(std::string_view bytes) {
  constexpr std::size_t kMax = 4000;
  std::string text = ::testing::PrintToString(std::string(bytes.substr(0, kMax)));
  if (bytes.size() > kMax) text += " ... (" + std::to_string(bytes.size()) + " bytes in all)";
  return text;
}

::testing::AssertionResult ended(const ProgramRun& run, std::string_view out, bool err_ok,
                                 std::string_view expected_err, int status) {
  // Checked first, because a run that was killed would otherwise be reported as mismatched output
  // or status.
  if (run.timed_out) {
    return ::testing::AssertionFailure() << "the program did not end within its time limit";
  }
  if (run.out == out && err_ok && run.status == status && run.signal == 0) {
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure();
  if (run.out != out) {
    // Counts the equal leading bytes. A first difference at byte 100 is shown from byte 20, one at
    // byte 50 from byte 0; if one text is a prefix of the other, the count is the shorter length.
    std::size_t same = 0;
    while (same < out.size() && same < run.out.size() && out[same] == run.out[same]) ++same;
    // From a little before the first difference: the common start is mostly questions.
    const std::size_t from = same > 80 ? same - 80 : 0;
    failure << "standard output differs from byte " << same << "; from byte " << from
            << "\n  expected: " << shown(out.substr(from))
            << "\n    actual: " << shown(std::string_view(run.out).substr(from)) << "\n";
  }
  if (!err_ok)
    failure << "standard error: expected " << expected_err << ", got " << shown(run.err) << "\n";
  if (run.status != status || run.signal != 0) {
    failure << "exit status " << run.status << " (signal " << run.signal << "), expected "
            << status;
  }
  return failure;
}

}  // namespace

::testing::AssertionResult ended_normally(const ProgramRun& run, std::string_view out) {
  return ended(run, out, run.err.empty(), "nothing", 0);
}

::testing::AssertionResult ended_with_report(const ProgramRun& run, std::string_view out,
                                             std::string_view class_name,
                                             std::string_view message) {
  return ended(run, out, is_report(run.err, class_name, message),
               "the report for " + std::string(class_name) + " \"" + std::string(message) + "\"",
               1);
}

InteractiveRun::InteractiveRun(Console console, const std::string& binary,
                               const std::vector<std::string>& arguments)
    : terminal_(console == Console::terminal) {
  int err_pipe[2];
  // Standard error has its own pipe even in terminal mode, so reports never mix with the
  // terminal's output.
  must(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
  std::vector<std::string> argv_storage = argv_strings(binary, arguments);
  ::signal(SIGPIPE, SIG_IGN);

  if (terminal_) {
    // A person's terminal, less echo and output processing: Enter arrives as LF, Ctrl-C
    // interrupts, every other special key is switched off (a zero character is "none").
    termios keys{};
    keys.c_iflag = ICRNL;
    keys.c_oflag = 0;
    keys.c_cflag = CS8 | CREAD;
    // Without ECHO, typed bytes do not come back as output. ICANON hands input over by lines, so
    // byte 4 typed at the start of a line acts as the end of input.
    keys.c_lflag = ICANON | ISIG;
    keys.c_cc[VINTR] = 0x03;
    keys.c_cc[VEOF] = 0x04;
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    ::cfsetispeed(&keys, B38400);
    ::cfsetospeed(&keys, B38400);
    int master = -1;
    pid_ = ::forkpty(&master, nullptr, &keys, nullptr);
    must(pid_ >= 0, "forkpty");
    if (pid_ == 0) {
      // forkpty has already put the terminal at 0, 1 and 2; only standard error is moved to the
      // pipe.
      place(::fcntl(err_pipe[1], F_DUPFD_CLOEXEC, 10), 2);
      exec_program(argv_storage);
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // One descriptor serves both directions here, so code that closes either must check that the
    // two differ.
    input_fd_ = master;
    output_fd_ = master;
  } else {
    int in_pipe[2];
    int out_pipe[2];
    must(::pipe2(in_pipe, O_CLOEXEC) == 0, "pipe");
    must(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
    pid_ = ::fork();
    must(pid_ >= 0, "fork");
    if (pid_ == 0) {
      const int in_copy = ::fcntl(in_pipe[0], F_DUPFD_CLOEXEC, 10);
      const int out_copy = ::fcntl(out_pipe[1], F_DUPFD_CLOEXEC, 10);
      const int err_copy = ::fcntl(err_pipe[1], F_DUPFD_CLOEXEC, 10);
      place(in_copy, 0);
      place(out_copy, 1);
      place(err_copy, 2);
      exec_program(argv_storage);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    input_fd_ = in_pipe[1];
    output_fd_ = out_pipe[0];
  }
  ::close(err_pipe[1]);
  error_fd_ = err_pipe[0];
}

InteractiveRun::~InteractiveRun() {
  // A reaped child's number may already belong to another process, so the kill is sent only if
  // finish() has not collected the child.
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (input_fd_ >= 0) ::close(input_fd_);
  if (output_fd_ >= 0 && output_fd_ != input_fd_) ::close(output_fd_);
  if (error_fd_ >= 0) ::close(error_fd_);
}

void InteractiveRun::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(input_fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    // Anything but progress throws, including typing after end_input() has closed the pipe.
    must(put > 0, "write to the program");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void InteractiveRun::end_input() {
  // On a terminal, closing the input would close the output too, so this does nothing there.
  if (terminal_ || input_fd_ < 0) return;
  ::close(input_fd_);
  input_fd_ = -1;
}

// False means either that nothing came in time or that the output has ended; only the latter sets
// `output_fd_` to -1. True can also follow an interrupted read that added no bytes.
bool InteractiveRun::read_some_output(int timeout_ms) {
  if (output_fd_ < 0) return false;
  pollfd fd = {output_fd_, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&fd, 1, timeout_ms)) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return false;
  char chunk[65536];
  const ssize_t got = ::read(output_fd_, chunk, sizeof chunk);
  if (got > 0) {
    out_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  // The end of a pipe, or EIO once the terminal's last user has gone.
  if (got < 0 && errno == EINTR) return true;
  // On a terminal the descriptor stays open as the input side, and the destructor closes it.
  if (output_fd_ != input_fd_) ::close(output_fd_);
  output_fd_ = -1;
  return false;
}

// `length` counts from the start of the run, not from this call: with 40 bytes gathered, asking
// for 100 waits for 60 more. The result may be longer, or shorter if the limit passes or the
// output ends.
const std::string& InteractiveRun::output_until(std::size_t length,
                                                std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (out_.size() < length && output_fd_ >= 0) {
    const int left = remaining_ms(deadline);
    if (left == 0 || !read_some_output(left)) {
      // A remainder rounded down to 0 may still be just short of the deadline, so the clock
      // decides. Ended output stops the loop through its condition.
      if (Clock::now() >= deadline) break;
    }
  }
  return out_;
}

bool InteractiveRun::output_arrives_within(std::chrono::milliseconds wait) {
  const std::size_t before = out_.size();
  read_some_output(static_cast<int>(wait.count()));
  // Compares sizes because the return value of the read can be true without new bytes.
  return out_.size() > before;
}

// Leaves the input open, so a program on pipes that reads to the end of its input needs
// end_input() first.
ProgramRun InteractiveRun::finish(std::chrono::milliseconds limit) {
  ProgramRun run;
  const Clock::time_point deadline = Clock::now() + limit;
  while (output_fd_ >= 0 || error_fd_ >= 0) {
    pollfd fds[2] = {{output_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, run.timed_out ? -1 : remaining_ms(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      must(false, "poll");
    }
    if (ready == 0) {
      ::kill(pid_, SIGKILL);
      run.timed_out = true;
      continue;
    }
    if (fds[0].revents != 0) read_some_output(0);
    if (fds[1].revents != 0) {
      char chunk[4096];
      const ssize_t got = ::read(error_fd_, chunk, sizeof chunk);
      if (got > 0) {
        // Only the end or a real error closes the stream; an interrupted read is tried again in
        // the next round.
        err_.append(chunk, static_cast<std::size_t>(got));
      } else if (!(got < 0 && errno == EINTR)) {
        ::close(error_fd_);
        error_fd_ = -1;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  // Holds the output of the whole run, including what earlier calls had already gathered.
  run.out = out_;
  run.err = err_;
  record_end(status, run);
  return run;
}

}  // namespace offset_survey::testing
