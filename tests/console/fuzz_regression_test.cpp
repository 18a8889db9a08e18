// The dialogue's fuzz targets' properties over every input committed under fuzz/corpus.
#include <gtest/gtest.h>

#define OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
#define OFFSET_SURVEY_FUZZ_CHECKS_THROW
#include "../../fuzz/answer_reader_fuzz.cpp"
#include "../../fuzz/dialogue_fuzz.cpp"
#include "../../fuzz/result_format_fuzz.cpp"
#include "fuzz_corpus.h"

namespace offset_survey::fuzz::fuzz_regression_test {
namespace {

// Each fuzz target keeps its one_input in a namespace of its own, so the three sources can be
// included into this one translation unit and called directly. The two macros must be defined
// before those includes to affect them.
TEST(FuzzRegression, EveryCommittedInputKeepsTheTargetsProperties) {
  expect_corpus_keeps_properties({"answer_reader", answer_reader_target::one_input});
  expect_corpus_keeps_properties({"result_format", result_format_target::one_input});
  expect_corpus_keeps_properties({"dialogue", dialogue_target::one_input});
}

}  // namespace
}  // namespace offset_survey::fuzz::fuzz_regression_test
