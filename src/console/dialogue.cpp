/*
 * Runs the whole question-and-answer session: the base line and the point count, then for each
 * point its measurements, the computation and the printed coordinates, and at the end a wait for
 * Enter. The steps return true to go on, so the && chains in run stop at the first one that fails,
 * and run then hands back failure_. A refused answer is left in pending_, as the reader leaves a
 * failed read there; io_check takes it at the end of the step and turns it into failure_ with a
 * code address.
 */
#include "console/dialogue.h"

#include "geometry/offset_point.h"
#include "numbers/number_text.h"
#include "numbers/result_format.h"

namespace offset_survey {

namespace {

constexpr unsigned kMostPoints = 255;

}  // namespace

std::optional<Failure> Dialogue::run() {
  BaseLine base;
  unsigned point_count = 0;
  // && keeps each prompt ahead of its answer. If input ends early, the remaining numbers read as
  // 0, so the count is 0 and no point is asked for.
  const bool base_line_read =
      line("Enter the X coordinate of point A: ") && read_real(base.xA) &&
      line("Enter the Y coordinate of point A: ") && read_real(base.yA) && blank_lines(1) &&
      line("Enter the X coordinate of point B: ") && read_real(base.xB) &&
      line("Enter the Y coordinate of point B: ") && read_real(base.yB) && blank_lines(1) &&
      line("Enter the measured length of the segment AB: ") && read_real(base.measuredLengthAB) &&
      blank_lines(1) && line("Enter the number of the point which are unknown: ") &&
      read_count(point_count) && blank_lines(2);
  if (!base_line_read) return failure_;

  for (unsigned point_number = 1; point_number <= point_count; ++point_number) {
    double chainage = 0;
    double offset = 0;
    Side side = Side::right;
    const bool point_read =
        numbered_line("Enter the measured length from the starting point A to point ", point_number,
                      "' on the straight line: ") &&
        read_real(chainage) && blank_lines(1) &&
        numbered_line("Enter the measured length from the point ", point_number,
                      "' on the straight line to the point ", " on offset: ") &&
        read_real(offset) && blank_lines(1) &&
        numbered_line("Specify which side of the straight line AB lies the search point ",
                      point_number, " <left/right>: ") &&
        read_side(side) && blank_lines(1);
    if (!point_read) return failure_;

    // A trap here ends the run before any line of this point's result is written.
    const OffsetResult result = compute_offset_point(base, chainage, offset, side);
    if (result.trap) return failure_from_trap(*result.trap);

    const bool point_written =
        blank_lines(1) &&
        numbered_line("The coordinates of the search point ", point_number, " on offset: ") &&
        result_line("X= ", result.point.xP) && result_line("Y= ", result.point.yP) &&
        blank_lines(3);
    if (!point_written) return failure_;
  }

  if (blank_lines(4) && line("*Press Enter to exit*") && wait_for_enter() && finish()) {
    return std::nullopt;
  }
  return failure_;
}

// Must stay out of line: the return address names the call in run only while this function has a
// frame of its own. The same holds for the steps below.
[[gnu::noinline]] bool Dialogue::line(std::string_view text) {
  out_.text(text);
  out_.line_end();
  return io_check(__builtin_return_address(0));
}

[[gnu::noinline]] bool Dialogue::numbered_line(std::string_view before, unsigned n,
                                               std::string_view after) {
  out_.text(before);
  out_.whole_number(n);
  out_.text(after);
  out_.line_end();
  return io_check(__builtin_return_address(0));
}

// Writes n twice: for point 2, "...from the point 2' on the straight line to the point 2 on
// offset: ".
[[gnu::noinline]] bool Dialogue::numbered_line(std::string_view before, unsigned n,
                                               std::string_view middle, std::string_view after) {
  out_.text(before);
  out_.whole_number(n);
  out_.text(middle);
  out_.whole_number(n);
  out_.text(after);
  out_.line_end();
  return io_check(__builtin_return_address(0));
}

// Checks after each line, so a failure stops the remaining ones; a count of 0 succeeds without
// writing.
[[gnu::noinline]] bool Dialogue::blank_lines(int count) {
  for (int i = 0; i < count; ++i) {
    out_.line_end();
    if (!io_check(__builtin_return_address(0))) return false;
  }
  return true;
}

[[gnu::noinline]] bool Dialogue::result_line(std::string_view label, double value) {
  out_.text(label);
  out_.text(format_result(value).view());
  out_.text("m");
  out_.line_end();
  return io_check(__builtin_return_address(0));
}

// Takes one word and drops the rest of its line: "12.5 7" gives 12.5. An invalid word still has
// its line consumed before io_check reports it, whereas a trap sets failure_ directly.
[[gnu::noinline]] bool Dialogue::read_real(double& value) {
  value = 0;  // an end mark answers 0
  if (const std::string_view word = in_.read_word(AnswerReader::kRealLength); !word.empty()) {
    const RealValue real = read_real_number(word);
    if (real.trap) {
      // Beyond the double range: the run ends here, before the rest of the line is read.
      failure_ = failure_from_trap(*real.trap);
      return false;
    }
    if (real.valid) {
      value = real.value;
    } else {
      pending_.set(IoError::program(IoError::kInvalidNumericInput));
    }
  }
  in_.discard_line();
  return io_check(__builtin_return_address(0));
}

[[gnu::noinline]] bool Dialogue::read_count(unsigned& point_count) {
  point_count = 0;  // an end mark answers 0
  if (const std::string_view word = in_.read_word(AnswerReader::kIntegerLength); !word.empty()) {
    // A count outside 0..255 is refused rather than cut to its low eight bits, which would
    // silently drop points (300 would run 44).
    const auto count = read_integer_number(word);
    if (count && *count >= 0 && static_cast<unsigned>(*count) <= kMostPoints) {
      point_count = static_cast<unsigned>(*count);
    } else {
      pending_.set(IoError::program(IoError::kInvalidNumericInput));
    }
  }
  // Removes the line end too; left in place after a count of 0, it would satisfy wait_for_enter at
  // once.
  in_.discard_line();
  return io_check(__builtin_return_address(0));
}

// No answer is refused: whatever does not say left counts as right. The reader stops before the
// LF, so discard_line has to take it.
[[gnu::noinline]] bool Dialogue::read_side(Side& side) {
  side = in_.read_side();
  in_.discard_line();
  return io_check(__builtin_return_address(0));
}

// Anything typed before Enter is thrown away; an end mark also ends the wait.
[[gnu::noinline]] bool Dialogue::wait_for_enter() {
  in_.discard_line();
  return io_check(__builtin_return_address(0));
}

[[gnu::noinline]] bool Dialogue::finish() {
  // A refused last write would silently lose the tail of the output: it fails the run.
  out_.flush();
  return io_check(__builtin_return_address(0));
}

// `where` comes from the calling step, because a return address taken here would point into that
// step instead of into run.
bool Dialogue::io_check(const void* where) {
  const IoError error = pending_.take();
  if (!error.failed()) return true;
  failure_ = Failure{FailureKind::input_output, error, where};
  return false;
}

}  // namespace offset_survey
