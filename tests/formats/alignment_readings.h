// An alignment file's reading in the tests: the file it built, expected to have built, and a
// point along one of its alignments, expected to be on it.
#ifndef OFFSET_SURVEY_TESTS_FORMATS_ALIGNMENT_READINGS_H
#define OFFSET_SURVEY_TESTS_FORMATS_ALIGNMENT_READINGS_H

#include <gtest/gtest.h>

#include <variant>

#include "formats/alignment_file.h"

namespace offset_survey::testing {

// The file of a reading that built; an empty one, and a failure naming the fault, otherwise.
inline const formats::AlignmentFile& built(const formats::AlignmentReading& reading) {
  static const formats::AlignmentFile kNone;
  const auto* fault = std::get_if<formats::AlignmentFileError>(&reading);
  EXPECT_EQ(fault, nullptr) << fault->line << ": " << fault->message;
  return fault == nullptr ? std::get<formats::AlignmentFile>(reading) : kNone;
}
// The reading must outlive the references into it.
const formats::AlignmentFile& built(formats::AlignmentReading&&) = delete;

// The only alignment of a file that builds, with no warnings.
inline const formats::AlignmentDefinition& only_alignment(
    const formats::AlignmentReading& reading) {
  const formats::AlignmentFile& file = built(reading);
  EXPECT_TRUE(file.warnings.empty()) << file.warnings.front().message;
  EXPECT_EQ(file.alignments.size(), 1U);
  return file.alignments.at(0);
}
const formats::AlignmentDefinition& only_alignment(formats::AlignmentReading&&) = delete;

// The point at `distance` along the alignment, on it.
inline PlanPoint at(const Alignment& alignment, Ext distance) {
  const auto point = alignment.position(distance, 0);
  EXPECT_TRUE(point.has_value());
  return point.value_or(PlanPoint{});
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_FORMATS_ALIGNMENT_READINGS_H
