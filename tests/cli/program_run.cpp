#include "cli/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace offset_survey::testing {

namespace {

void must(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Moves `fd` to `target` in the child; -1 closes `target`.
void place(int fd, int target) {
  if (fd < 0) {
    ::close(target);
  } else if (fd != target) {
    ::dup2(fd, target);
    ::close(fd);
  }
}

}  // namespace

ProgramRun run_program(std::string_view input) {
  RunOptions options;
  options.input_pieces.emplace_back(input);
  return run_program(options);
}

ProgramRun run_program(const RunOptions& options) {
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  const bool feed = !options.close_stdin && options.stdin_path.empty();
  const bool capture_out = !options.close_stdout && options.stdout_path.empty();
  if (feed) must(::pipe2(in_pipe, O_CLOEXEC) == 0, "pipe");
  if (capture_out) must(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
  must(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");

  int stdin_fd = feed ? in_pipe[0] : -1;
  if (!options.stdin_path.empty()) stdin_fd = ::open(options.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
  int stdout_fd = capture_out ? out_pipe[1] : -1;
  if (!options.stdout_path.empty()) {
    stdout_fd = ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }

  std::vector<std::string> argv_storage = {OFFSET_SURVEY_BINARY};
  argv_storage.insert(argv_storage.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  must(pid >= 0, "fork");
  if (pid == 0) {
    // The placement order matters: descriptors may already sit at 0, 1 or 2.
    const int in_copy = stdin_fd >= 0 ? ::fcntl(stdin_fd, F_DUPFD_CLOEXEC, 10) : -1;
    const int out_copy = stdout_fd >= 0 ? ::fcntl(stdout_fd, F_DUPFD_CLOEXEC, 10) : -1;
    const int err_copy = ::fcntl(err_pipe[1], F_DUPFD_CLOEXEC, 10);
    place(in_copy, 0);
    place(out_copy, 1);
    place(err_copy, 2);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (stdin_fd >= 0) ::close(stdin_fd);
  if (stdout_fd >= 0) ::close(stdout_fd);
  ::close(err_pipe[1]);

  // Feed the pieces while draining both outputs, so that no pipe fills up and blocks.
  ProgramRun run;
  std::size_t piece = 0;
  std::size_t written = 0;
  int in_fd = feed ? in_pipe[1] : -1;
  const int out_fd = capture_out ? out_pipe[0] : -1;
  int open_outputs = (capture_out ? 1 : 0) + 1;
  bool out_open = capture_out;
  bool err_open = true;
  ::signal(SIGPIPE, SIG_IGN);
  while (open_outputs > 0 || in_fd >= 0) {
    if (in_fd >= 0 && piece == options.input_pieces.size()) {
      ::close(in_fd);
      in_fd = -1;
      continue;
    }
    pollfd fds[3] = {{out_open ? out_fd : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {in_fd, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      must(false, "poll");
    }
    char chunk[65536];
    if (fds[0].revents != 0) {
      const ssize_t got = ::read(out_fd, chunk, sizeof chunk);
      if (got > 0) run.out.append(chunk, static_cast<std::size_t>(got));
      else { out_open = false; --open_outputs; ::close(out_fd); }
    }
    if (fds[1].revents != 0) {
      const ssize_t got = ::read(err_pipe[0], chunk, sizeof chunk);
      if (got > 0) run.err.append(chunk, static_cast<std::size_t>(got));
      else { err_open = false; --open_outputs; ::close(err_pipe[0]); }
    }
    if (in_fd >= 0 && fds[2].revents != 0) {
      const std::string& bytes = options.input_pieces[piece];
      const ssize_t put = bytes.empty() ? 0 : ::write(in_fd, bytes.data() + written, bytes.size() - written);
      if (put < 0) {  // the program is gone: nothing more to feed
        ::close(in_fd);
        in_fd = -1;
        continue;
      }
      written += static_cast<std::size_t>(put);
      if (written == bytes.size()) {
        ++piece;
        written = 0;
        if (piece < options.input_pieces.size()) ::usleep(50'000);
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

bool is_report(std::string_view err, std::string_view class_name, std::string_view message) {
  const std::string head = "Exception " + std::string(class_name) + " in module offset-survey at ";
  const std::string tail = ".\r\n" + std::string(message) + ".\r\n\r\n";
  if (err.size() != head.size() + 8 + tail.size()) return false;
  if (err.substr(0, head.size()) != head || err.substr(head.size() + 8) != tail) return false;
  const std::string_view location = err.substr(head.size(), 8);
  return location.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

}  // namespace offset_survey::testing
