// What the field-book program says on standard error: each message a line of its own,
// after the results written before it.
#ifndef OFFSET_SURVEY_BATCH_MESSAGES_H
#define OFFSET_SURVEY_BATCH_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "io/buffered_writer.h"

namespace offset_survey::batch {

inline constexpr std::string_view kProgram = "offset-survey-batch";

// The exit statuses: every row computed; some row reported; the run could not be made.
inline constexpr int kComplete = 0;
inline constexpr int kRowsFailed = 1;
inline constexpr int kCannotRun = 2;

// Text from the book or the command line as a message shows it: control bytes written
// \xhh, a backslash or a quote with a backslash before it, so that no byte can act on the
// terminal or start a line of its own. "a'b\n" -> "a\'b\x0a"
std::string escaped(std::string_view text);

// A message made of text from a file, as a message shows it: control bytes written \xhh, so
// that no byte can act on the terminal or start a line of its own; quotes and backslashes
// stay as they are. "line 3:\x1b[2J" -> "line 3:\x1b[2J" with the escape written out
std::string printable(std::string_view text);

// A field as a message shows it: escaped, in single quotes, cut after 64 bytes, and "..."
// before the closing quote where it was cut here or by the splitter (`cut`).
// "12,5" -> "'12,5'"
std::string quoted(std::string_view field, bool cut);

// "offset-survey-batch: text", straight to standard error: for what is said before or
// after a pass, when no results are held.
void say(std::string_view text);

// Says `text` on standard error and gives the status of a run that cannot be made.
int cannot_run(std::string_view text);

class Messages {
 public:
  // `input_name` names the book in each line's "FILE:LINE: "; the results held in `results`
  // are written before each message.
  Messages(std::string input_name, io::BufferedWriter& results)
      : input_name_(std::move(input_name)), results_(results) {}
  // Collects the messages, each with its line end, into `text` instead: for tests.
  Messages(std::string input_name, io::BufferedWriter& results, std::string& text)
      : input_name_(std::move(input_name)), results_(results), collected_(&text) {}
  // "FILE:LINE: text"
  void at_line(std::int64_t line, std::string_view text);
  // "offset-survey-batch: text"
  void program(std::string_view text);
  // The text of the last "FILE:LINE: text" if it was said of `line`, else empty: what a
  // row that was refused was told.
  std::string_view said_at(std::int64_t line) const {
    return line == last_line_ ? std::string_view(last_text_) : std::string_view();
  }

 private:
  void write(std::string line);
  std::string input_name_;
  io::BufferedWriter& results_;
  std::string* collected_ = nullptr;
  std::int64_t last_line_ = -1;
  std::string last_text_;
};

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_MESSAGES_H
