// Appending bytes to a ResultText, for the digit writers of this folder only. Every put
// asserts that it stays inside the text's bytes: each writer's bound on its longest text is
// a derivation, and the assertion is where a wrong one shows.
#ifndef OFFSET_SURVEY_NUMBERS_RESULT_WRITER_H
#define OFFSET_SURVEY_NUMBERS_RESULT_WRITER_H

#include <cassert>
#include <cstring>
#include <string_view>

#include "numbers/result_format.h"

namespace offset_survey {

class ResultWriter {
 public:
  explicit ResultWriter(ResultText& text) : text_(text) {}
  ResultWriter(const ResultWriter&) = delete;
  ResultWriter& operator=(const ResultWriter&) = delete;

  void put(char c) {
    assert(text_.size < text_.bytes.size());
    text_.bytes[text_.size++] = c;
  }
  void put(std::string_view s) {
    assert(s.size() <= text_.bytes.size() - text_.size);
    std::memcpy(text_.bytes.data() + text_.size, s.data(), s.size());
    text_.size += s.size();
  }

 private:
  ResultText& text_;
};

// `text` as it is, unpadded: the words written for infinities and NaN.
inline ResultText copied_text(std::string_view text) {
  ResultText result;
  ResultWriter(result).put(text);
  return result;
}

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_NUMBERS_RESULT_WRITER_H
