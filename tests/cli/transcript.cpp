/*
 * Builds the dialogue's expected standard output by joining fixed texts in the order they are
 * written. Small builders return one stretch each, and whole, through_question and
 * before_point_result chain them into longer prefixes or the full output. Typed answers never
 * appear in the result, and nothing is kept between calls.
 */
#include "cli/transcript.h"

namespace offset_survey::testing::transcript {

namespace {

// Ends a line of text and, on its own, stands for a blank line.
const std::string kEnd = "\r\n";

std::string line(const std::string& text) { return text + kEnd; }

}  // namespace

// `last` is inclusive and must not exceed 5, the array's last index; a negative value gives an
// empty string.
std::string base_questions(int last) {
  const std::string questions[] = {
      line("Enter the X coordinate of point A: "),
      line("Enter the Y coordinate of point A: "),
      kEnd + line("Enter the X coordinate of point B: "),
      line("Enter the Y coordinate of point B: "),
      kEnd + line("Enter the measured length of the segment AB: "),
      kEnd + line("Enter the number of the point which are unknown: "),
  };
  std::string out;
  for (int i = 0; i <= last; ++i) out += questions[i];
  return out;
}

// Separate from base_questions because a program still waiting for the count has not written these
// lines.
std::string after_count() { return kEnd + kEnd; }

std::string point_questions(int n, int last) {
  const std::string number = std::to_string(n);
  const std::string questions[] = {
      line("Enter the measured length from the starting point A to point " + number +
           "' on the straight line: "),
      kEnd + line("Enter the measured length from the point " + number +
                  "' on the straight line to the point " + number + " on offset: "),
      kEnd + line("Specify which side of the straight line AB lies the search point " + number +
                  " <left/right>: "),
  };
  std::string out;
  for (int i = 0; i <= last; ++i) out += questions[i];
  return out;
}

std::string after_side() { return kEnd; }

std::string point_results(int n, const PointResult& result) {
  return kEnd + line("The coordinates of the search point " + std::to_string(n) + " on offset: ") +
         line("X= " + result.x + "m") + line("Y= " + result.y + "m") + kEnd + kEnd + kEnd;
}

// After a point's results, which end in three blank lines, these four make seven before the
// closing line.
std::string closing() { return kEnd + kEnd + kEnd + kEnd + line("*Press Enter to exit*"); }

std::string whole(const std::vector<PointResult>& results) {
  std::string out = base_questions() + after_count();
  int n = 0;
  for (const PointResult& result : results) {
    ++n;
    out += point_questions(n) + after_side() + point_results(n, result);
  }
  return out + closing();
}

// Question 8 becomes 8 - 6 = 2, the side question of point 1; anything above 8 would index past
// point_questions' array.
std::string through_question(int question) {
  if (question <= 5) return base_questions(question);
  return base_questions() + after_count() + point_questions(1, question - 6);
}

std::string before_point_result(const std::vector<PointResult>& earlier) {
  std::string out = base_questions() + after_count();
  int n = 0;
  for (const PointResult& result : earlier) {
    ++n;
    out += point_questions(n) + after_side() + point_results(n, result);
  }
  // With two earlier points n ends at 2, so the text stops after point 3's side answer.
  return out + point_questions(n + 1) + after_side();
}

}  // namespace offset_survey::testing::transcript
