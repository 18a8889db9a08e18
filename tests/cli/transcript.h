// The bytes the dialogue writes, built from its fixed texts, so that a test can state a
// whole expected standard output, or the part of it written before a given question.
#ifndef OFFSET_SURVEY_TESTS_CLI_TRANSCRIPT_H
#define OFFSET_SURVEY_TESTS_CLI_TRANSCRIPT_H

#include <string>
#include <vector>

namespace offset_survey::testing {

// A point's two result texts as written after "X= " and "Y= ", e.g. {"1076.00", "2068.00"}.
struct PointResult {
  std::string x;
  std::string y;
};

namespace transcript {

// The base-line questions with their blank lines, through question `last`:
// 0 xA, 1 yA, 2 xB, 3 yB, 4 measured length, 5 count.
std::string base_questions(int last = 5);
// The two blank lines that follow the count's answer.
std::string after_count();
// Point n's questions with the blank lines between them, through question `last`:
// 0 chainage, 1 offset, 2 side.
std::string point_questions(int n, int last = 2);
// The blank line after the side answer: all that is written before the point is computed.
std::string after_side();
// Point n's result block: blank line, heading, "X= ...m", "Y= ...m", three blank lines.
std::string point_results(int n, const PointResult& result);
// Four blank lines and "*Press Enter to exit*" with its line end.
std::string closing();

// A whole run that computed these points.
std::string whole(const std::vector<PointResult>& results);

// Everything written while the program waits for the answer to `question` of the first
// point: 0 to 5 as in base_questions, then 6 chainage, 7 offset and 8 side of point 1.
std::string through_question(int question);

// Everything written before point n = earlier.size() + 1 is computed, after the points
// before it gave `earlier`: the state in which a failure of point n's computation leaves
// standard output.
std::string before_point_result(const std::vector<PointResult>& earlier = {});

}  // namespace transcript

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_CLI_TRANSCRIPT_H
