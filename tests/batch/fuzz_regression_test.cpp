// The field-book fuzz targets' properties over every input committed under fuzz/corpus.
#include <gtest/gtest.h>

#define OFFSET_SURVEY_FUZZ_NO_ENTRY_POINT
#define OFFSET_SURVEY_FUZZ_CHECKS_THROW
// The targets' own sources, built here without their entry points.
// NOLINTBEGIN(bugprone-suspicious-include)
#include "../../fuzz/batch_book_fuzz.cpp"
#include "../../fuzz/csv_rows_fuzz.cpp"
#include "../../fuzz/dxf_alignment_fuzz.cpp"
#include "../../fuzz/gis_lines_fuzz.cpp"
#include "../../fuzz/landxml_fuzz.cpp"
// NOLINTEND(bugprone-suspicious-include)
#include "fuzz_corpus.h"

namespace offset_survey::fuzz::fuzz_regression_test {
namespace {

TEST(BatchFuzzRegression, EveryCommittedInputKeepsTheTargetsProperties) {
  expect_corpus_keeps_properties({"csv_rows", csv_rows_target::one_input});
  expect_corpus_keeps_properties({"batch_book", batch_book_target::one_input});
  expect_corpus_keeps_properties({"landxml", landxml_target::one_input});
  expect_corpus_keeps_properties({"dxf_alignment", dxf_alignment_target::one_input});
  expect_corpus_keeps_properties({"gis_lines", gis_lines_target::one_input});
}

}  // namespace
}  // namespace offset_survey::fuzz::fuzz_regression_test
