// Standard input and output that fail, through the real binary: closed descriptors, a full
// device, a pipe nobody reads, a directory, reads that fail part-way, and writes refused
// part-way and at the very end. Each run must end with the report for the system's error
// and exit status 1, having written exactly what it could before the failure.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "cli/program_run.h"
#include "cli/transcript.h"

namespace offset_survey::testing::fault_injection_test {
namespace {

constexpr const char* kInOut = "EInOutError";
const std::string kWorkedExample = "1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n";
const std::string kFirstAnswers = "1000\n2000\n1300\n";  // then the read for yB fails

std::string whole_worked_example() { return transcript::whole({{"1076.00", "2068.00"}}); }

// A file of the test's own, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path_(::testing::TempDir() + "offset-survey-" + std::to_string(::getpid()) + "-" + name) {}
  ~TempFile() { ::unlink(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// A descriptor of the test's own, closed at the end; the child gets it by dup2.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Puts the test's descriptor `fd` at `target` in the child.
std::function<void()> placed_at(int fd, int target) {
  return [fd, target] { ::dup2(fd, target); };
}

// A pseudo-terminal master that holds `bytes` as input and whose other side has closed:
// reading it gives the bytes, then EIO for good.
int hung_up_terminal_holding(const std::string& bytes) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);  // the bytes pass unchanged
  ::tcsetattr(slave, TCSANOW, &raw);
  if (::write(slave, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  // The bytes cross to the master side asynchronously: wait until all are there.
  for (int tries = 0; tries < 1000; ++tries) {
    int queued = 0;
    if (::ioctl(master, FIONREAD, &queued) == 0 && queued == static_cast<int>(bytes.size())) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::close(slave);
  return master;
}

struct FailureCase {
  const char* what;
  RunOptions options;
  std::string out;      // standard output as the test sees it
  std::string message;  // the report's message
};

void expect_report(const FailureCase& c) {
  SCOPED_TRACE(c.what);
  EXPECT_TRUE(ended_with_report(run_program(c.options), c.out, kInOut, c.message));
}

TEST(FaultInjection, StandardInputThatCannotBeRead) {
  TempFile write_only("write-only-input");
  Descriptor write_only_fd(::open(write_only.path().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_GE(write_only_fd.get(), 0);

  // The first question is written, then the first read fails.
  FailureCase cases[] = {
      {"descriptor 0 closed", {}, transcript::through_question(0), "I/O error 104"},
      {"descriptor 0 open for writing only", {}, transcript::through_question(0), "I/O error 104"},
      {"a directory", {}, transcript::through_question(0), "I/O error 21"},
  };
  cases[0].options.close_stdin = true;
  cases[1].options.close_stdin = true;
  cases[1].options.before_exec = placed_at(write_only_fd.get(), 0);
  cases[2].options.stdin_path = ::testing::TempDir();
  for (const FailureCase& c : cases) expect_report(c);
}

// The read for the fourth answer fails after three answers were read: the questions up to
// it are written, then the report; no answer read so far is lost or repeated.
TEST(FaultInjection, ReadFailsPartWay) {
  // A terminal whose other side has gone: EIO, reported by its own number, not as "File
  // access denied" (code 5 of the program's own numbering).
  Descriptor terminal(hung_up_terminal_holding(kFirstAnswers));
  ASSERT_GE(terminal.get(), 0);

  // A non-blocking pipe whose writer is still there but has nothing more to say: EAGAIN.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  Descriptor pipe_in(ends[0]);
  Descriptor pipe_out(ends[1]);
  ASSERT_EQ(::write(pipe_out.get(), kFirstAnswers.data(), kFirstAnswers.size()),
            static_cast<ssize_t>(kFirstAnswers.size()));

  FailureCase cases[] = {
      {"terminal hung up", {}, transcript::through_question(3), "I/O error 5"},
      {"non-blocking pipe ran dry", {}, transcript::through_question(3), "I/O error 11"},
  };
  cases[0].options.close_stdin = true;
  cases[0].options.before_exec = placed_at(terminal.get(), 0);
  cases[1].options.close_stdin = true;
  const int read_end = pipe_in.get();
  cases[1].options.before_exec = [read_end] {
    ::dup2(read_end, 0);
    ::fcntl(0, F_SETFL, O_NONBLOCK);
  };
  for (const FailureCase& c : cases) expect_report(c);
}

// Standard output fails at its first write (or cannot be set up at all): nothing reaches
// it, and the report says why.
TEST(FaultInjection, StandardOutputThatTakesNothing) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  Descriptor unread(ends[1]);
  ::close(ends[0]);  // the reader is gone before the program starts

  TempFile read_only("read-only-output");
  { std::ofstream create(read_only.path()); }
  Descriptor read_only_fd(::open(read_only.path().c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(read_only_fd.get(), 0);

  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  Descriptor hung_up(slave);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ::close(master);  // the terminal hangs up: its writes fail with EIO

  FailureCase cases[] = {
      {"descriptor 1 closed", {}, "", "I/O error 105"},
      {"/dev/full", {}, "", "I/O error 28"},
      {"a pipe whose reader has gone", {}, "", "I/O error 32"},
      {"descriptor 1 open for reading only", {}, "", "I/O error 9"},
      {"a terminal that hung up", {}, "", "I/O error 5"},
  };
  for (FailureCase& c : cases) {
    c.options.input_pieces = {kWorkedExample};
    c.options.close_stdout = true;
  }
  cases[1].options.close_stdout = false;
  cases[1].options.stdout_path = "/dev/full";
  cases[2].options.before_exec = placed_at(unread.get(), 1);
  cases[3].options.before_exec = placed_at(read_only_fd.get(), 1);
  cases[4].options.before_exec = placed_at(hung_up.get(), 1);
  for (const FailureCase& c : cases) {
    expect_report(c);
  }
  EXPECT_EQ(read_only.contents(), "");
}

// A file that may grow to `limit` bytes: a write past it fails with EFBIG, the signal that
// would end the program instead being ignored (as a shell's `ulimit -f` with SIGXFSZ
// trapped), and a write across it is taken in part.
std::function<void()> file_size_limit(rlim_t limit) {
  return [limit] {
    const rlimit fsize = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fsize);
    ::signal(SIGXFSZ, SIG_IGN);
  };
}

// Redirected output goes out in 128-byte writes and, at the normal end, one last shorter
// write. Whatever the system took before it refused is in the file, byte for byte.
TEST(FaultInjection, WritesRefusedByAFileSizeLimit) {
  const std::string whole = whole_worked_example();
  const std::size_t full_buffers = whole.size() / 128 * 128;
  ASSERT_NE(whole.size() % 128, 0u) << "the run must end with a short write";

  struct Case {
    const char* what;
    std::size_t limit;
  };
  const Case cases[] = {
      // Every 128-byte write is taken; the last one, at the normal end, is refused: the run
      // fails instead of losing the tail of its output silently.
      {"the last write at the normal end", full_buffers},
      // The second write is taken in part (72 of 128 bytes); completing it fails.
      {"a write across the limit", 200},
      // Nothing at all is taken.
      {"the first write", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile out("limited-output");
    RunOptions options;
    options.input_pieces = {kWorkedExample};
    options.stdout_path = out.path();
    options.before_exec = file_size_limit(c.limit);
    EXPECT_TRUE(ended_with_report(run_program(options), "", kInOut, "I/O error 27"));
    EXPECT_EQ(out.contents(), whole.substr(0, c.limit));
  }
}

// The same limit just large enough: the run ends normally and the file holds everything.
TEST(FaultInjection, FileSizeLimitThatIsNotReachedChangesNothing) {
  const std::string whole = whole_worked_example();
  TempFile out("output-within-limit");
  RunOptions options;
  options.input_pieces = {kWorkedExample};
  options.stdout_path = out.path();
  options.before_exec = file_size_limit(whole.size());
  EXPECT_TRUE(ended_normally(run_program(options), ""));
  EXPECT_EQ(out.contents(), whole);
}

}  // namespace
}  // namespace offset_survey::testing::fault_injection_test
