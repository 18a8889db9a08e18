// Standard input from a regular file is left just past the last byte the dialogue
// consumed after a normal end, so the next command reading the same file goes on there.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace offset_survey::testing::seekable_input_test {
namespace {

const std::string kDialogue = "1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n";

// Runs the program with `stdin_fd` as standard input and its output thrown away; the
// caller keeps its own descriptor for the same open file, so it sees the offset the
// program left. Returns the exit status.
int run_on(int stdin_fd) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(stdin_fd, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(OFFSET_SURVEY_BINARY, OFFSET_SURVEY_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& bytes) {
    fd_ = ::mkstemp(path_);
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~TemporaryFile() {
    ::close(fd_);
    ::unlink(path_);
  }
  int fd() const { return fd_; }

 private:
  char path_[32] = "/tmp/offset-survey-inputXXXXXX";
  int fd_ = -1;
};

TEST(SeekableInput, ARegularFileIsLeftJustPastTheLastLineConsumed) {
  struct Case {
    std::string consumed;
    std::string rest;
  };
  const Case cases[] = {
      {kDialogue, "next command's input\n"},
      {kDialogue.substr(0, kDialogue.size() - 1) + "Enter line with text\r\n", "rest\n"},
      {"0\n0\n0\n0\n1\n0\n\n", std::string(200000, 'r')},  // beyond one read's worth
      {kDialogue, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.consumed);
    TemporaryFile file(c.consumed + c.rest);
    EXPECT_EQ(run_on(file.fd()), 0);
    EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), static_cast<off_t>(c.consumed.size()));
  }
}

TEST(SeekableInput, AFailedRunLeavesTheOffsetWhereTheReadsLeftIt) {
  const std::string input = "1000\n1,5\nmore\n";
  TemporaryFile file(input);
  EXPECT_EQ(run_on(file.fd()), 1);
  EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), static_cast<off_t>(input.size()));
}

TEST(SeekableInput, APipeCannotBeRewound) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const std::string input = kDialogue + "rest\n";
  ASSERT_EQ(::write(pipe_fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(pipe_fds[1]);
  EXPECT_EQ(run_on(pipe_fds[0]), 0);
  // The program read everything the pipe held in one read; nothing is left for the next.
  char left_over[16];
  EXPECT_EQ(::read(pipe_fds[0], left_over, sizeof left_over), 0);
  ::close(pipe_fds[0]);
}

}  // namespace
}  // namespace offset_survey::testing::seekable_input_test
