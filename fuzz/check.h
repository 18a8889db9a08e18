// How a fuzz check fails: it names the broken property and the input that broke it, then
// aborts, which libFuzzer records as a crash with the input saved. Built into the ordinary
// tests (OFFSET_SURVEY_FUZZ_CHECKS_THROW), it throws PropertyBroken instead, so that a test
// can name the input and go on.
#ifndef OFFSET_SURVEY_FUZZ_CHECK_H
#define OFFSET_SURVEY_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace offset_survey::fuzz {

struct PropertyBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const char* property, std::string_view subject) {
  std::string text = "property broken: " + std::string(property) + "\nsubject (" +
                     std::to_string(subject.size()) + " bytes): \"";
  for (const char c : subject) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && byte != '"' && byte != '\\') {
      text += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  text += "\"";
#ifdef OFFSET_SURVEY_FUZZ_CHECKS_THROW
  throw PropertyBroken(text);
#else
  std::fprintf(stderr, "%s\n", text.c_str());
  std::abort();
#endif
}

inline void check(bool holds, const char* property, std::string_view subject) {
  if (!holds) fail(property, subject);
}

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_CHECK_H
