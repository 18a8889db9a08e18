// Built only where the build checks assertions (OFFSET_SURVEY_ASSERTIONS, which the sanitize
// preset sets): they must be live in this file, or it does not compile, and in the libraries,
// compiled apart, whose own assertions these tests set off. An NDEBUG brought back by the
// order of the flags or by a build type cannot go unnoticed.
#ifdef NDEBUG
#error "OFFSET_SURVEY_ASSERTIONS is on, yet NDEBUG is defined: assertions are not checked"
#endif

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "numbers/result_format.h"
#include "numbers/result_writer.h"

namespace offset_survey::live_assertions_test {
namespace {

TEST(LiveAssertionsDeathTest, StopACallOutsideALibrarysDomain) {
  // At most 15 decimals: a precondition asserted inside the numbers library.
  EXPECT_DEATH(format_fixed(1.0, 16), "decimals");
}

TEST(LiveAssertionsDeathTest, StopAWriterAtTheEndOfItsText) {
  ResultText text;
  ResultWriter out(text);
  out.put(std::string(text.bytes.size() - 1, '0'));
  out.put('1');
  EXPECT_EQ(text.size, text.bytes.size());  // the last byte fits
  EXPECT_DEATH(out.put('2'), "text_.size < text_.bytes.size");
  EXPECT_DEATH(out.put(std::string_view("2")), "s.size.. <= text_.bytes.size");
}

}  // namespace
}  // namespace offset_survey::live_assertions_test
