// Reading answers from arbitrary bytes.
//
// Input: byte 0 is the longest read the source hands out (0: as much as asked for), byte 1
// the error number its reads fail with once the bytes are out (0: the stream just ends),
// byte 2 picks the sequence of operations (0: the dialogue's order: five real answers, the
// count, then chainage, offset and side over and over); the rest is standard input.
//
// The reader is run beside a plain model of the rules that sees the whole input at once,
// so whatever the read lengths, both must agree on every word, every side, every byte
// consumed and every pending error. Each word also goes through the number conversions,
// checked against independent exact values.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "console/answer_reader.h"
#include "geometry/fp_env.h"
#include "memory_streams.h"
#include "number_checks.h"
#include "numbers/number_text.h"

namespace offset_survey::fuzz::answer_reader_target {

constexpr char kEndMark = 26;

bool is_blank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 32 && byte != 26;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// The rules, over the whole input at once. `at_end` is asked whenever the rules need the
// byte at the current position: that is when the stream's end (or its failure) is met.
class Model {
 public:
  Model(std::string_view input, int error_at_end) : input_(input), error_at_end_(error_at_end) {}

  std::string word(std::size_t max_length) {
    while (!at_end() && is_blank(input_[position_])) ++position_;
    std::string word;
    if (at_end() || input_[position_] == kEndMark) return word;
    while (word.size() < max_length && !at_end()) {
      const char c = input_[position_];
      if (c == kEndMark || is_blank(c)) break;
      word += c;
      ++position_;
    }
    return word;
  }

  // The answer is the line up to its line end, lone CRs left out, ended early by a byte 26
  // (which goes) or the end of the input; it says left when its trimmed text is "left" in
  // any case.
  Side side() {
    std::string answer;
    while (!at_end()) {
      const char c = input_[position_];
      if (c == '\n') break;
      ++position_;
      if (c == kEndMark) break;
      if (c != '\r') answer += c;
    }
    std::size_t first = 0;
    std::size_t last = answer.size();
    while (first < last && is_blank(answer[first])) ++first;
    while (last > first && is_blank(answer[last - 1])) --last;
    std::string trimmed;
    for (std::size_t i = first; i < last; ++i) trimmed += ascii_lower(answer[i]);
    return trimmed == "left" ? Side::left : Side::right;
  }

  void discard() {
    while (!at_end()) {
      const char c = input_[position_];
      if (c == kEndMark) return;
      ++position_;
      if (c == '\n') return;
    }
  }

  std::size_t position() const { return position_; }
  bool ended() const { return ended_; }
  IoError take_pending() {
    const IoError error = pending_;
    pending_ = IoError();
    return error;
  }

 private:
  bool at_end() {
    if (position_ < input_.size()) return false;
    if (!ended_) {
      ended_ = true;
      if (error_at_end_ == EBADF) {
        pending_ = IoError::program(IoError::kStandardInputNotReadable);
      } else if (error_at_end_ != 0) {
        pending_ = IoError::system(error_at_end_);
      }
    }
    return true;
  }

  std::string_view input_;
  int error_at_end_;
  std::size_t position_ = 0;
  bool ended_ = false;
  IoError pending_;
};

enum class Op { real_answer, integer_answer, side_answer, word64, word32, side, discard };

Op dialogue_order(std::size_t step) {
  if (step < 5) return Op::real_answer;
  if (step == 5) return Op::integer_answer;
  switch ((step - 6) % 3) {
    case 0:
    case 1: return Op::real_answer;
    default: return Op::side_answer;
  }
}

void check_word(std::string_view subject, std::string_view got, const std::string& expected,
                std::size_t cap, bool ended_before) {
  check(got.size() <= cap, "word: at most the cap", subject);
  for (const char c : got)
    check(!is_blank(c) && c != kEndMark, "word: no blank or end mark", subject);
  check(!ended_before || got.empty(), "word: empty once the input has ended", subject);
  check(got == expected, "word: as the rules give it", subject);
  if (got.empty()) return;
  if (cap == AnswerReader::kRealLength) check_real_number(got, read_real_number(got));
  if (cap == AnswerReader::kIntegerLength) check_integer_number(got, read_integer_number(got));
}

class Harness {
 public:
  Harness(std::string_view all, std::string_view input, unsigned longest_read, int error_at_end)
      : all_(all),
        source_(input, longest_read, error_at_end),
        reader_(&reader_slot().make(source_, pending_)),
        model_(input, error_at_end) {}
  ~Harness() { reader_slot().clear(); }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void step(Op op) {
    const bool ended_before = model_.ended();
    switch (op) {
      case Op::real_answer:
      case Op::word64: {
        const std::string expected = model_.word(AnswerReader::kRealLength);
        check_word(all_, reader_->read_word(AnswerReader::kRealLength), expected,
                   AnswerReader::kRealLength, ended_before);
        break;
      }
      case Op::integer_answer:
      case Op::word32: {
        const std::string expected = model_.word(AnswerReader::kIntegerLength);
        check_word(all_, reader_->read_word(AnswerReader::kIntegerLength), expected,
                   AnswerReader::kIntegerLength, ended_before);
        break;
      }
      case Op::side_answer:
      case Op::side: {
        const Side expected = model_.side();
        check(reader_->read_side() == expected, "side: as the rules give it", all_);
        break;
      }
      case Op::discard: break;
    }
    if (op != Op::word64 && op != Op::word32 && op != Op::side) {
      model_.discard();
      reader_->discard_line();
    }
    check(source_.delivered() - reader_->unconsumed() == model_.position(),
          "reader: consumed exactly the bytes the rules consume", all_);
    check(pending_.take() == model_.take_pending(), "reader: pending error as the rules set it",
          all_);
    check(source_.reads_after_end() == 0, "reader: no read after the end or a failure", all_);
  }

  bool ended() const { return model_.ended(); }

 private:
  static Slot<AnswerReader>& reader_slot() {
    static Slot<AnswerReader> slot;
    return slot;
  }

  std::string_view all_;
  SplitSource source_;
  PendingIoError pending_;
  AnswerReader* reader_;
  Model model_;
};

void one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const unsigned longest_read = size > 0 ? data[0] : 0;
  const int error_at_end = size > 1 ? data[1] : 0;
  const unsigned op_seed = size > 2 ? data[2] : 0;
  const std::string_view input = all.substr(std::min<std::size_t>(size, 3));

  fp::set_run_environment();
  Harness harness(all, input, longest_read, error_at_end);
  Pattern ops(op_seed);
  // In the dialogue's order every three steps consume at least one byte (a byte 26 waits
  // for the next side answer, which removes it), so this many steps use the input up.
  const std::size_t steps = 3 * input.size() + 16;
  for (std::size_t step = 0; step < steps; ++step) {
    harness.step(op_seed == 0 ? dialogue_order(step) : static_cast<Op>(ops.next() % 7));
  }
  check(op_seed != 0 || harness.ended(), "reader: the dialogue's order uses the input up", all);
  // A side answer and its discarding always consume a byte until the end.
  for (std::size_t i = 0; i <= input.size() && !harness.ended(); ++i) harness.step(Op::side_answer);
  check(harness.ended(), "reader: side answers use the input up", all);
  // Once the input has ended nothing waits and every word is empty.
  for (const Op op : {Op::real_answer, Op::integer_answer, Op::side_answer, Op::word64, Op::word32,
                      Op::side, Op::discard}) {
    harness.step(op);
  }
}

}  // namespace offset_survey::fuzz::answer_reader_target

#ifndef OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  offset_survey::fuzz::answer_reader_target::one_input(data, size);
  return 0;
}
#endif
