// The pending I/O error: set by a failed read or write, or by an answer that is not a
// valid number, and consumed by the I/O check that follows the statement.
#ifndef OFFSET_SURVEY_CONSOLE_IO_ERROR_H
#define OFFSET_SURVEY_CONSOLE_IO_ERROR_H

#include <span>
#include <string_view>

namespace offset_survey {

// An input/output failure: none, one of the program's own codes, or a system error number.
// The two kinds are kept apart because their numbers overlap (EIO is 5, and 5 is also the
// code whose message is "File access denied").
class IoError {
 public:
  static constexpr int kStandardInputNotReadable = 104;
  static constexpr int kNoStandardOutput = 105;
  static constexpr int kInvalidNumericInput = 106;

  constexpr IoError() = default;
  static constexpr IoError program(int code) { return IoError(code, false); }
  static constexpr IoError system(int error_number) { return IoError(error_number, true); }

  constexpr bool failed() const { return number_ != 0; }
  constexpr int number() const { return number_; }
  constexpr bool from_system() const { return from_system_; }

  // The report's message, e.g. "Invalid numeric input", "File not found", "I/O error 32".
  // Writes into `out` (24 bytes are always enough) and returns the text written.
  std::string_view message(std::span<char, 24> out) const;

  friend constexpr bool operator==(IoError, IoError) = default;

 private:
  constexpr IoError(int number, bool from_system) : number_(number), from_system_(from_system) {}

  int number_ = 0;  // 0 = none
  bool from_system_ = false;
};

// The one pending code of a run, shared by the reading and the writing side. A later
// failure replaces a code still pending; `take` returns it and clears it.
class PendingIoError {
 public:
  void set(IoError error) { error_ = error; }
  IoError take() {
    const IoError error = error_;
    error_ = IoError();
    return error;
  }

 private:
  IoError error_;
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_CONSOLE_IO_ERROR_H
