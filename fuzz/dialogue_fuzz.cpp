// The whole dialogue, computation included, on arbitrary standard input.
//
// Input: byte 0 picks what standard output is (0 or 3: a file or pipe, 1: a character
// device, 2: missing); byte 1 is the error number the reads fail with once the bytes are
// out (0: the stream just ends); byte 2 the longest read (0: as much as asked for); byte 3
// the write that standard output refuses (0: none; n: the n-th), byte 4 the error number it
// refuses it with (0: ENOSPC); the rest is standard input.
//
// Checked: everything written is the dialogue's own lines in order, each ending in CR LF,
// at most 255 points numbered from 1, results in the result format; a run without failure
// ends with "*Press Enter to exit*" and its line end; a failure is one the program knows,
// with its report's message; writes follow the output buffer's rules (128-byte writes to a
// file, one line per write to a device, questions on a device before the answer is read);
// and the same input gives the same output whatever the read lengths and the kind of
// standard output.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "console/answer_reader.h"
#include "console/dialogue.h"
#include "console/error_report.h"
#include "console/output_buffer.h"
#include "geometry/fp_env.h"
#include "memory_streams.h"
#include "result_checks.h"

namespace offset_survey::fuzz::dialogue_target {

constexpr unsigned kMostPoints = 255;

std::string point_text(std::string_view before, unsigned n, std::string_view after) {
  return std::string(before) + std::to_string(n) + std::string(after);
}

// Every question ends in ": ", and so does the heading of a point's results, which is not one.
bool is_question(std::string_view line) {
  constexpr std::string_view kHeading = "The coordinates of the search point ";
  return line == "*Press Enter to exit*" ||
         (line.size() >= 2 && line.substr(line.size() - 2) == ": " &&
          line.substr(0, kHeading.size()) != kHeading);
}

// The last whole line of `stream` without its line end; empty when it does not end in one.
std::string_view last_line(std::string_view stream) {
  if (stream.size() < 2 || stream.substr(stream.size() - 2) != "\r\n") return {};
  const std::string_view body = stream.substr(0, stream.size() - 2);
  const std::size_t previous = body.rfind("\r\n");
  return previous == std::string_view::npos ? body : body.substr(previous + 2);
}

// Checks that `stream` is the dialogue's output, whole (`complete`) or cut after a line.
void check_transcript(std::string_view stream, bool complete, std::string_view subject) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == '\r') {
      check(i + 1 < stream.size() && stream[i + 1] == '\n', "output: a CR only before LF", subject);
    } else if (stream[i] == '\n') {
      check(i > 0 && stream[i - 1] == '\r', "output: every line ends in CR LF", subject);
      lines.push_back(stream.substr(begin, i - 1 - begin));
      begin = i + 1;
    }
  }
  check(begin == stream.size(), "output: nothing after the last line end", subject);

  std::size_t at = 0;
  // False when the lines ran out (allowed only for a run cut short); a mismatch fails.
  const auto expect = [&](std::string_view wanted) {
    if (at == lines.size()) return false;
    check(lines[at] == wanted, "output: the dialogue's lines in order", subject);
    ++at;
    return true;
  };
  const auto expect_result = [&](std::string_view label) {
    if (at == lines.size()) return false;
    const std::string_view line = lines[at++];
    check(line.size() > 4 && line.substr(0, 3) == label && line.back() == 'm' &&
              is_result_text(line.substr(3, line.size() - 4)),
          "output: result lines in the result format", subject);
    return true;
  };

  bool whole = false;
  const bool base = expect("Enter the X coordinate of point A: ") &&
                    expect("Enter the Y coordinate of point A: ") && expect("") &&
                    expect("Enter the X coordinate of point B: ") &&
                    expect("Enter the Y coordinate of point B: ") && expect("") &&
                    expect("Enter the measured length of the segment AB: ") && expect("") &&
                    expect("Enter the number of the point which are unknown: ") && expect("") &&
                    expect("");
  if (base) {
    for (unsigned n = 1;; ++n) {
      const std::string chainage =
          point_text("Enter the measured length from the starting point A to point ", n,
                     "' on the straight line: ");
      if (at < lines.size() && lines[at] == chainage) {
        check(n <= kMostPoints, "output: at most 255 points", subject);
        const bool point =
            expect(chainage) && expect("") &&
            expect(point_text(
                "Enter the measured length from the point ", n,
                point_text("' on the straight line to the point ", n, " on offset: "))) &&
            expect("") &&
            expect(point_text("Specify which side of the straight line AB lies the search point ",
                              n, " <left/right>: ")) &&
            expect("") && expect("") &&
            expect(point_text("The coordinates of the search point ", n, " on offset: ")) &&
            expect_result("X= ") && expect_result("Y= ") && expect("") && expect("") && expect("");
        if (!point) break;
        continue;
      }
      whole =
          expect("") && expect("") && expect("") && expect("") && expect("*Press Enter to exit*");
      check(at == lines.size(), "output: nothing after the closing line", subject);
      break;
    }
  }
  check(!complete || whole, "output: a run without failure writes the whole dialogue", subject);
}

std::string expected_message(const IoError& io) {
  if (!io.from_system()) {
    return io.number() == IoError::kInvalidNumericInput
               ? "Invalid numeric input"
               : "I/O error " + std::to_string(io.number());
  }
  switch (io.number()) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM: return "File access denied";
    default: return "I/O error " + std::to_string(io.number());
  }
}

struct Settings {
  io::SinkKind sink = io::SinkKind::other;
  int read_error = 0;
  unsigned longest_read = 0;
  unsigned refused_write = 0;
  int write_error = ENOSPC;
};

struct Outcome {
  std::optional<Failure> failure;
  std::string attempted;
  std::string accepted;
  std::vector<std::string> writes;
  int reads = 0;
};

// One run as the program makes it: the dialogue, then for a failure the held output written
// before the report, a refusal of that write taking the failure's place.
Outcome run_dialogue(std::string_view input, const Settings& settings, std::string_view subject) {
  fp::set_run_environment();
  SplitSource source(input, settings.longest_read, settings.read_error);
  RecordingSink sink(settings.sink, settings.refused_write, settings.write_error);
  PendingIoError pending;
  OutputBuffer out(sink, pending);
  static Slot<AnswerReader> reader_slot;
  AnswerReader* const reader = &reader_slot.make(source, pending);

  source.before_read = [&] {
    // Reading never writes, and on a device each question is out before its answer is read.
    const std::string& so_far = sink.attempted();
    if (settings.sink == io::SinkKind::character_device) {
      check(is_question(last_line(so_far)),
            "writing: on a device the question is out before the answer is read", subject);
    } else {
      check(so_far.size() % OutputBuffer::kCapacity == 0,
            "writing: elsewhere only full 128-byte buffers go out before the end", subject);
    }
  };

  Outcome outcome;
  outcome.failure = Dialogue(*reader, out, pending).run();
  if (outcome.failure) {
    (void)pending.take();
    out.flush();
    if (const IoError error = pending.take(); error.failed()) {
      outcome.failure = Failure{FailureKind::input_output, error, outcome.failure->where};
    }
  }
  check(pending.take() == IoError(), "run: nothing left pending at its end", subject);
  check(sink.probes() <= 1, "writing: standard output is asked once what it is", subject);
  check(source.reads_after_end() == 0, "reading: no read after the end or a failure", subject);
  outcome.attempted = sink.attempted();
  outcome.accepted = sink.accepted();
  outcome.writes = sink.writes();
  outcome.reads = source.reads();
  return outcome;
}

void check_writes(const Outcome& outcome, io::SinkKind kind, std::string_view subject) {
  for (std::size_t i = 0; i < outcome.writes.size(); ++i) {
    const std::string& write = outcome.writes[i];
    check(!write.empty() && write.size() <= OutputBuffer::kCapacity,
          "writing: 1 to 128 bytes a write", subject);
    if (kind == io::SinkKind::character_device) {
      check(write.find('\n') == write.size() - 1 && write.size() >= 2 &&
                write[write.size() - 2] == '\r',
            "writing: on a device one line per write", subject);
    } else {
      check(i + 1 == outcome.writes.size() || write.size() == OutputBuffer::kCapacity,
            "writing: elsewhere 128-byte writes but the last", subject);
    }
  }
}

void check_failure(const Failure& failure, const Settings& settings, bool write_refused,
                   std::string_view subject) {
  const ReportText report = format_report(failure, "offset-survey", image_offset(failure.where));
  const std::string_view text = report.view();
  std::string message;
  switch (failure.kind) {
    case FailureKind::input_output: {
      const IoError io = failure.io;
      const bool known = (!io.from_system() && io.number() == IoError::kInvalidNumericInput) ||
                         (!io.from_system() && io.number() == IoError::kStandardInputNotReadable &&
                          settings.read_error == EBADF) ||
                         (!io.from_system() && io.number() == IoError::kNoStandardOutput &&
                          settings.sink == io::SinkKind::unavailable) ||
                         (io.from_system() && io.number() == settings.read_error &&
                          settings.read_error != EBADF) ||
                         (io.from_system() && write_refused && io.number() == settings.write_error);
      check(known, "failure: an input/output code this run can give", subject);
      message = expected_message(io);
      break;
    }
    case FailureKind::zero_divide: message = "Floating point division by zero"; break;
    case FailureKind::invalid_operation: message = "Invalid floating point operation"; break;
    case FailureKind::overflow: message = "Floating point overflow"; break;
    case FailureKind::out_of_memory: fail("failure: memory never runs out", subject);
  }
  const std::string head =
      "Exception " + std::string(class_name(failure.kind)) + " in module offset-survey at ";
  const std::string tail = ".\r\n" + message + ".\r\n\r\n";
  check(text.size() == head.size() + 8 + tail.size() && text.substr(0, head.size()) == head &&
            text.substr(head.size() + 8) == tail,
        "failure: the report's text", subject);
  for (const char c : text.substr(head.size(), 8)) {
    check((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'), "failure: eight upper-case hex digits",
          subject);
  }
}

bool same_failure(const std::optional<Failure>& a, const std::optional<Failure>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->kind == b->kind && a->io == b->io);
}

void one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const auto header = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
  Settings settings;
  switch (header(0) % 4) {
    case 1: settings.sink = io::SinkKind::character_device; break;
    case 2: settings.sink = io::SinkKind::unavailable; break;
    default: settings.sink = io::SinkKind::other; break;
  }
  settings.read_error = static_cast<int>(header(1));
  settings.longest_read = header(2);
  settings.refused_write = header(3);
  settings.write_error = header(4) == 0 ? ENOSPC : static_cast<int>(header(4));
  const std::string_view input = all.substr(std::min<std::size_t>(size, 5));

  const Outcome outcome = run_dialogue(input, settings, all);
  const bool write_refused =
      settings.refused_write != 0 && settings.refused_write <= outcome.writes.size();
  check_writes(outcome, settings.sink, all);
  if (outcome.failure) check_failure(*outcome.failure, settings, write_refused, all);
  check_transcript(outcome.attempted, !outcome.failure, all);
  if (write_refused) {
    check(outcome.failure && outcome.failure->kind == FailureKind::input_output &&
              outcome.failure->io == IoError::system(settings.write_error),
          "failure: a refused write ends the run with its error", all);
  } else {
    check(outcome.accepted == outcome.attempted, "writing: nothing lost", all);
  }

  if (settings.sink == io::SinkKind::unavailable) {
    check(outcome.failure && outcome.failure->kind == FailureKind::input_output &&
              outcome.failure->io == IoError::program(IoError::kNoStandardOutput) &&
              outcome.writes.empty() && outcome.reads == 0,
          "failure: no standard output ends the run at the first question", all);
    return;
  }

  // The same input read in one piece into a file: the same output and the same end.
  Settings plain = settings;
  plain.sink = io::SinkKind::other;
  plain.longest_read = 0;
  plain.refused_write = 0;
  const Outcome reference = run_dialogue(input, plain, all);
  if (write_refused) {
    check(reference.attempted.compare(0, outcome.attempted.size(), outcome.attempted) == 0,
          "determinism: a refused write cuts the same output short", all);
  } else {
    check(outcome.attempted == reference.attempted,
          "determinism: the same output whatever the reads and the device", all);
    check(same_failure(outcome.failure, reference.failure),
          "determinism: the same end whatever the reads and the device", all);
  }
}

}  // namespace offset_survey::fuzz::dialogue_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::dialogue_target::one_input(data, size);
  return 0;
}
#endif
