// Runs of the real field-book program for the end-to-end tests: a book in, standard output,
// standard error and exit status compared, a table of books at a time.
#ifndef OFFSET_SURVEY_TESTS_BATCH_BOOK_RUNS_H
#define OFFSET_SURVEY_TESTS_BATCH_BOOK_RUNS_H

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/program_run.h"

namespace offset_survey::testing {

struct Book {
  const char* what;
  std::vector<std::string> arguments;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

inline ProgramRun run_batch(std::vector<std::string> arguments, std::string input = {}) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = std::move(arguments);
  options.input_pieces = {std::move(input)};
  return run_program(options);
}

// For RunOptions::before_exec: the files the program writes may grow to `bytes` at most, a
// write beyond failing with EFBIG ("File too large") as one on a full disk fails, not
// killing the program with SIGXFSZ.
inline std::function<void()> file_size_limit(rlim_t bytes) {
  return [bytes] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// A run whose files may grow to `bytes` at most (file_size_limit), as on a disk that fills.
inline ProgramRun run_batch_within(rlim_t bytes, std::vector<std::string> arguments,
                                   std::string input) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = std::move(arguments);
  options.input_pieces = {std::move(input)};
  options.before_exec = file_size_limit(bytes);
  return run_program(options);
}

// Each book run with `first` before its own arguments.
inline void expect_books(const std::vector<Book>& books,
                         const std::vector<std::string>& first = {}) {
  for (const Book& book : books) {
    SCOPED_TRACE(book.what);
    std::vector<std::string> arguments = first;
    arguments.insert(arguments.end(), book.arguments.begin(), book.arguments.end());
    const ProgramRun run = run_batch(arguments, book.input);
    EXPECT_EQ(run.out, book.out);
    EXPECT_EQ(run.err, book.err);
    EXPECT_EQ(run.status, book.status);
  }
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_BATCH_BOOK_RUNS_H
