// The field-book program against the dialogue, run as black boxes on the same texts: both
// read numbers by the same rules and compute with the same arithmetic, so every x and y of a
// book must be the dialogue's X and Y to the last digit. Base lines and points come from a
// fixed-seed generator, survey-like and wild, with each number written in one of the forms
// the dialogue accepts. A second property runs the field-book program both ways: the inverse
// of a point, fed to the forward computation, gives the point back within a few units in
// the last place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"

namespace offset_survey::testing::dialogue_agreement_test {
namespace {

// Draws from the generator's raw 64-bit output, whose sequence the standard fixes for a
// given seed, so that the cases are the same with every standard library.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, 1).
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  double uniform(double low, double high) { return low + (high - low) * unit(); }
  // 0 .. count - 1.
  int below(int count) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(count)); }
  bool chance(double p) { return unit() < p; }
  // A magnitude spread evenly over the decades from 10^low to 10^high, with a random sign
  // when `signed_value`.
  double decades(double low, double high, bool signed_value) {
    const double magnitude = std::pow(10.0, uniform(low, high));
    return signed_value && chance(0.5) ? -magnitude : magnitude;
  }

 private:
  std::mt19937_64 engine_;
};

std::string printed(const char* format, int precision, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// A text the dialogue reads as a number near `value`, in one of the forms a surveyor or a
// script might type: "12.5", "1.25e1", "1.25E+01", ".5", "-3", "+3", "5.", or a long string
// of digits up to the 64 bytes a number may have. Each form is read the same way by both
// programs; which double the text stands for is theirs to work out, not the test's.
std::string number_text(double value, Draw& draw) {
  const double magnitude = std::fabs(value);
  for (;;) {
    std::string text;
    switch (draw.below(7)) {
      case 0:  // fixed, 0 to 6 decimals
        text = printed("%.*f", draw.below(7), value);
        break;
      case 1:  // exponent, either letter, sometimes without the exponent's sign or zeros
        text = printed(draw.chance(0.5) ? "%.*e" : "%.*E", draw.below(17), value);
        if (draw.chance(0.5)) {
          const std::size_t e = text.find_first_of("eE");
          if (text[e + 1] == '+') text.erase(e + 1, 1);
          while (text.size() > e + 2 && text[e + 1] == '0') text.erase(e + 1, 1);
        }
        break;
      case 2:  // no digit before the point
        text = printed("%.*f", 1 + draw.below(12), value);
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
        break;
      case 3:  // a whole number, sometimes with a plus sign
        text = printed("%.*f", 0, value);
        if (text[0] != '-' && draw.chance(0.5)) text.insert(0, "+");
        break;
      case 4:  // a point and no digit after it
        text = printed("%.*f", 0, value) + ".";
        break;
      case 5: {  // as many decimals as fit in 64 bytes
        const std::string whole = printed("%.*f", 0, value);
        if (whole.size() >= 63) continue;
        text = printed("%.*f", static_cast<int>(63 - whole.size()), value);
        break;
      }
      default: {  // leading zeros up to 64 bytes
        text = printed("%.*f", draw.below(9), value);
        const std::size_t sign = text[0] == '-' ? 1 : 0;
        if (text.size() < 64) text.insert(sign, 64 - text.size(), '0');
        break;
      }
    }
    // Very large values make %f texts too long for a number; the exponent form is always short.
    if (text.size() <= 64) return text;
    if (magnitude > 1e40) return printed("%.*e", 6, value);
  }
}

// False for a text that reads as zero whatever its exponent: no digit 1 to 9 before it.
bool has_nonzero_digit(std::string_view text) {
  const std::string_view digits = text.substr(0, text.find_first_of("eE"));
  return digits.find_first_of("123456789") != std::string_view::npos;
}

const std::vector<std::string> kSides = {"left",  "Left",  "LEFT", "lEfT", "right",
                                         "Right", "RIGHT", "r",    "R"};

struct Point {
  std::string chainage;
  std::string offset;
  std::string side;
};

struct Base {
  std::string xA, yA, xB, yB, length;
  std::vector<Point> points;
};

// A base line as surveyors have them: coordinates of a national grid, in metres with up to
// millimetres, a line of tens to a couple of thousand metres measured to within 1:2000, and
// points along it a few tens of metres off.
Base survey_base(Draw& draw, int count) {
  const double xA = draw.uniform(1e3, 7e6);
  const double yA = draw.uniform(1e3, 7e6);
  const double length = draw.uniform(10, 2000);
  const double bearing = draw.uniform(0, 2 * std::numbers::pi);
  const double xB = xA + length * std::cos(bearing);
  const double yB = yA + length * std::sin(bearing);
  const double measured = length * (1 + draw.uniform(-5e-4, 5e-4));
  Base base{number_text(xA, draw), number_text(yA, draw),       number_text(xB, draw),
            number_text(yB, draw), number_text(measured, draw), {}};
  for (int i = 0; i < count; ++i) {
    base.points.push_back({number_text(draw.uniform(-0.1 * length, 1.2 * length), draw),
                           number_text(draw.uniform(0, 60), draw),
                           kSides[static_cast<std::size_t>(draw.below(9))]});
  }
  return base;
}

// Anything the arithmetic can take without overflow: coordinates and chainages from 10^-8 to
// 10^20 of either sign, offsets of that size, results up to about 10^43 (written in exponent
// form from 2^120 on), a measured length that has little to do with the coordinates', zeros.
// Lengths and offsets are not negative: the field-book program refuses those (the side says
// where a point lies), where the dialogue mirrors the point.
Base wild_base(Draw& draw, int count) {
  const auto coordinate = [&] { return draw.chance(0.05) ? 0.0 : draw.decades(-8, 20, true); };
  Base base{number_text(coordinate(), draw),
            number_text(coordinate(), draw),
            number_text(coordinate(), draw),
            number_text(coordinate(), draw),
            "",
            {}};
  // The measured length must not be 0, or read as 0: that is an error in both programs.
  do {
    base.length = number_text(draw.decades(-3, 12, false), draw);
  } while (!has_nonzero_digit(base.length));
  for (int i = 0; i < count; ++i) {
    const auto distance = [&](bool sign) {
      return draw.chance(0.05) ? 0.0 : draw.decades(-8, 20, sign);
    };
    base.points.push_back({number_text(distance(true), draw), number_text(distance(false), draw),
                           kSides[static_cast<std::size_t>(draw.below(9))]});
  }
  return base;
}

// The answers of one dialogue run, one to a line (LF or CR LF), the final Enter included.
std::string dialogue_input(const Base& base, const char* line_end) {
  std::string input;
  for (const std::string& answer : {base.xA, base.yA, base.xB, base.yB, base.length}) {
    input += answer + line_end;
  }
  input += std::to_string(base.points.size()) + line_end;
  for (const Point& point : base.points) {
    input += point.chainage + line_end + point.offset + line_end + point.side + line_end;
  }
  return input + line_end;
}

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The dialogue's results, in order: each "X= " or "Y= " line's value without the padding
// and the unit.
std::vector<std::string> dialogue_results(const std::string& out) {
  std::vector<std::string> results;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find("\r\n", start);
    if (end == std::string::npos) end = out.size();
    const std::string_view line(out.data() + start, end - start);
    if ((line.rfind("X= ", 0) == 0 || line.rfind("Y= ", 0) == 0) && line.back() == 'm') {
      results.emplace_back(trim_spaces(line.substr(3, line.size() - 4)));
    }
    start = end + 2;
  }
  return results;
}

std::vector<std::string> split(std::string_view line, char delimiter) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(delimiter, start);
    fields.emplace_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// The data rows of a CSV output (no quoted fields: the test writes none), split into fields.
std::vector<std::vector<std::string>> csv_rows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  std::string line;
  bool header = true;
  while (std::getline(lines, line)) {
    if (!header) rows.push_back(split(line, ','));
    header = false;
  }
  return rows;
}

ProgramRun run_dialogue(const std::string& input) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BINARY;
  options.input_pieces = {input};
  return run_program(options);
}

// A run that computed every row: status 0, and standard error at most the warnings about
// measured lengths that disagree with the coordinates, which the wild base lines provoke.
::testing::AssertionResult computed_every_row(const ProgramRun& run) {
  if (run.status != 0) {
    return ::testing::AssertionFailure() << "status " << run.status << ", stderr: " << run.err;
  }
  for (const std::string& line : split(run.err, '\n')) {
    if (!line.empty() && line.find(": warning: base line ") == std::string::npos) {
      return ::testing::AssertionFailure() << "stderr: " << line;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<Base> generated_bases() {
  Draw draw(20261215);
  std::vector<Base> bases;
  for (int i = 0; i < 6; ++i) bases.push_back(survey_base(draw, 20 + draw.below(60)));
  for (int i = 0; i < 6; ++i) bases.push_back(wild_base(draw, 20 + draw.below(60)));
  // One full dialogue: the most points a run can have.
  bases.push_back(draw.chance(0.5) ? survey_base(draw, 255) : wild_base(draw, 255));
  return bases;
}

std::string describe(const Base& base, const Point& point) {
  return "A=(" + base.xA + ", " + base.yA + ") B=(" + base.xB + ", " + base.yB + ") length " +
         base.length + ", chainage " + point.chainage + ", offset " + point.offset + ", side " +
         point.side;
}

TEST(DialogueAgreement, EveryBookResultIsTheDialoguesResult) {
  const std::vector<Base> bases = generated_bases();
  // Every base line's rows once more in one book, each row carrying its own base line.
  std::string all_rows = "xa,ya,xb,yb,length,chainage,offset,side\r\n";
  std::vector<std::string> all_expected;
  std::vector<std::string> all_described;

  for (std::size_t b = 0; b < bases.size(); ++b) {
    const Base& base = bases[b];
    SCOPED_TRACE("base line " + std::to_string(b));
    const ProgramRun dialogue = run_dialogue(dialogue_input(base, b % 2 == 0 ? "\n" : "\r\n"));
    ASSERT_EQ(dialogue.status, 0) << dialogue.err;
    const std::vector<std::string> expected = dialogue_results(dialogue.out);
    ASSERT_EQ(expected.size(), 2 * base.points.size()) << dialogue.out;

    std::string book = "point,chainage,offset,side\n";
    for (std::size_t i = 0; i < base.points.size(); ++i) {
      const Point& point = base.points[i];
      book += std::to_string(i + 1) + "," + point.chainage + "," + point.offset + "," + point.side +
              "\n";
      all_rows += base.xA + "," + base.yA + "," + base.xB + "," + base.yB + "," + base.length +
                  "," + point.chainage + "," + point.offset + "," + point.side + "\r\n";
      all_described.push_back(describe(base, point));
    }
    all_expected.insert(all_expected.end(), expected.begin(), expected.end());

    const ProgramRun batch = run_batch(
        {"--base=" + base.xA + "," + base.yA + "," + base.xB + "," + base.yB + "," + base.length},
        book);
    ASSERT_TRUE(computed_every_row(batch));
    const auto rows = csv_rows(batch.out);
    ASSERT_EQ(rows.size(), base.points.size()) << batch.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), 6u) << batch.out;
      EXPECT_EQ(rows[i][4], expected[2 * i]) << "x of " << describe(base, base.points[i]);
      EXPECT_EQ(rows[i][5], expected[2 * i + 1]) << "y of " << describe(base, base.points[i]);
    }
  }

  const ProgramRun batch = run_batch({}, all_rows);
  ASSERT_TRUE(computed_every_row(batch));
  const auto rows = csv_rows(batch.out);
  ASSERT_EQ(2 * rows.size(), all_expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 10u) << batch.out;
    EXPECT_EQ(rows[i][8], all_expected[2 * i]) << "x of " << all_described[i];
    EXPECT_EQ(rows[i][9], all_expected[2 * i + 1]) << "y of " << all_described[i];
  }
}

// A base line and points around it, as doubles; the texts are the shortest ones, which read
// back to the same doubles.
struct Survey {
  double xA, yA, xB, yB;
  double length;  // 0: none given, the coordinates' own length
  std::vector<std::pair<double, double>> points;
};

Survey random_survey(Draw& draw, bool wild) {
  Survey survey{};
  if (wild) {
    const auto coordinate = [&] { return draw.chance(0.05) ? 0.0 : draw.decades(-6, 15, true); };
    survey.xA = coordinate();
    survey.yA = coordinate();
    do {
      survey.xB = coordinate();
      survey.yB = coordinate();
    } while (survey.xB == survey.xA && survey.yB == survey.yA);
    if (draw.chance(0.7)) survey.length = draw.decades(-3, 12, false);
  } else {
    survey.xA = draw.uniform(1e3, 7e6);
    survey.yA = draw.uniform(1e3, 7e6);
    const double length = draw.uniform(10, 2000);
    const double bearing = draw.uniform(0, 2 * std::numbers::pi);
    survey.xB = survey.xA + length * std::cos(bearing);
    survey.yB = survey.yA + length * std::sin(bearing);
    if (draw.chance(0.7)) survey.length = length * (1 + draw.uniform(-5e-4, 5e-4));
  }
  const double reach = std::max({std::fabs(survey.xA), std::fabs(survey.yA), std::fabs(survey.xB),
                                 std::fabs(survey.yB), 1.0});
  for (int i = 0; i < 40; ++i) {
    if (wild) {
      // Near the line and far from it, at every scale up to the coordinates' own.
      const double spread = reach * std::pow(10.0, draw.uniform(-12, 0));
      survey.points.emplace_back(survey.xA + draw.uniform(-spread, spread),
                                 survey.yA + draw.uniform(-spread, spread));
    } else {
      survey.points.emplace_back(survey.xA + draw.uniform(-2500, 2500),
                                 survey.yA + draw.uniform(-2500, 2500));
    }
  }
  return survey;
}

std::string exact_text(double value) {
  // Seventeen significant digits: the program reads them back to the double they were made
  // from, or to a neighbour when its extended-precision reading rounds twice; either way
  // within the allowance below.
  return printed("%.*g", 17, value);
}

TEST(RoundTrip, InverseThenForwardGivesThePointBack) {
  Draw draw(1215);
  for (int s = 0; s < 12; ++s) {
    const Survey survey = random_survey(draw, s % 2 == 1);
    std::string base = "--base=" + exact_text(survey.xA) + "," + exact_text(survey.yA) + "," +
                       exact_text(survey.xB) + "," + exact_text(survey.yB);
    if (survey.length != 0) base += "," + exact_text(survey.length);
    SCOPED_TRACE(base);

    std::string points = "x,y\n";
    for (const auto& [x, y] : survey.points) points += exact_text(x) + "," + exact_text(y) + "\n";
    const ProgramRun inverse = run_batch({"--inverse", "--shortest", base}, points);
    ASSERT_TRUE(computed_every_row(inverse));
    const auto staked = csv_rows(inverse.out);
    ASSERT_EQ(staked.size(), survey.points.size()) << inverse.out;

    std::string book = "chainage,offset,side\n";
    for (const auto& row : staked) {
      ASSERT_EQ(row.size(), 5u) << inverse.out;
      book += row[2] + "," + row[3] + "," + row[4] + "\n";
    }
    const ProgramRun forward = run_batch({"--shortest", base}, book);
    ASSERT_TRUE(computed_every_row(forward));
    const auto found = csv_rows(forward.out);
    ASSERT_EQ(found.size(), survey.points.size()) << forward.out;

    for (std::size_t i = 0; i < found.size(); ++i) {
      const auto [x, y] = survey.points[i];
      ASSERT_EQ(found[i].size(), 5u) << forward.out;
      const double x_back = std::strtod(found[i][3].c_str(), nullptr);
      const double y_back = std::strtod(found[i][4].c_str(), nullptr);
      // The errors of both directions are rounding errors of sums whose terms are as large
      // as the coordinates involved, so they are measured in units in the last place of the
      // largest of them.
      const double scale =
          std::max({std::fabs(survey.xA), std::fabs(survey.yA), std::fabs(survey.xB),
                    std::fabs(survey.yB), std::fabs(x), std::fabs(y)});
      const double ulp = scale * 0x1p-52;
      const double allowed = 4 * ulp;
      EXPECT_LE(std::fabs(x_back - x), allowed)
          << "x " << exact_text(x) << " came back as " << found[i][3] << " ("
          << std::fabs(x_back - x) / ulp << " ulp), via chainage " << found[i][0] << ", offset "
          << found[i][1] << ", " << found[i][2];
      EXPECT_LE(std::fabs(y_back - y), allowed)
          << "y " << exact_text(y) << " came back as " << found[i][4] << " ("
          << std::fabs(y_back - y) / ulp << " ulp), via chainage " << found[i][0] << ", offset "
          << found[i][1] << ", " << found[i][2];
    }
  }
}

}  // namespace
}  // namespace offset_survey::testing::dialogue_agreement_test
