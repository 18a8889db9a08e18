// The design profiles of real LandXML exports against an independent computation at 30
// significant digits: real_profiles_reference.py (mpmath) reads the same files with Python's
// own XML parser and writes their heights and joints, which CTest runs first. Each file must
// be read with nothing refused, each alignment with the profiles and names the script found;
// every height must be the reference's within 1e-6 of the file's unit, and at every joint of
// a curve (its ends, and where a parabola's halves meet) the height must run on without a
// step and the grade on both sides be the one both pieces share, within 1e-9.
//
// The table is the one CMake names, of the files kept beside the tests; the environment's
// OFFSET_SURVEY_REAL_PROFILE_CASES names another, for files that may only be tried locally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/fp_env.h"
#include "geometry/reference_lines.h"

namespace offset_survey::formats::real_profiles_reference_test {
namespace {

constexpr Ext kHeightTolerance = 1e-6L;
constexpr Ext kJointTolerance = 1e-9L;

struct Point {
  Ext station = 0;
  Ext value = 0;  // a height, or a joint's grade
};

struct ProfileCase {
  std::size_t alignment = 0;
  std::size_t index = 0;
  std::string name;
  std::vector<Point> heights;
  std::vector<Point> joints;
};

struct FileCase {
  std::string path;
  std::vector<std::size_t> profile_counts;  // by alignment
  std::vector<ProfileCase> profiles;
};

Ext number(const std::string& word) { return std::strtold(word.c_str(), nullptr); }

// The rest of a line after its first word and the blank after it: a path or a name.
std::string rest(const tests::ReferenceLine& line) {
  return line.text.substr(std::min(line.text.size(), line.words[0].size() + 1));
}

std::vector<FileCase> read_cases(const char* path) {
  std::vector<FileCase> files;
  for (const tests::ReferenceLine& line : tests::read_reference_lines(path)) {
    const std::vector<std::string>& w = line.words;
    if (w.empty()) continue;
    if (w[0] == "file") files.push_back({rest(line), {}, {}});
    if (files.empty()) continue;
    FileCase& file = files.back();
    if (w[0] == "alignment") file.profile_counts.push_back(std::stoul(w[2]));
    if (w[0] == "profile")
      file.profiles.push_back({std::stoul(w[1]), std::stoul(w[2]), {}, {}, {}});
    if (file.profiles.empty()) continue;
    ProfileCase& profile = file.profiles.back();
    if (w[0] == "name") profile.name = rest(line);
    // A vertex's station is the double the file's text reads as, as the program reads it.
    if (w[0] == "h") profile.heights.push_back({std::strtod(w[1].c_str(), nullptr), number(w[2])});
    if (w[0] == "j") profile.joints.push_back({number(w[1]), number(w[2])});
  }
  return files;
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Worst {
  Ext height = 0;
  Ext step = 0;
  Ext grade = 0;
};

void compare(const ProfileCase& expected, const DesignProfile& profile, Worst& worst) {
  EXPECT_EQ(profile.name, expected.name);
  const VerticalProfile& heights = profile.profile;
  for (const Point& point : expected.heights) {
    const auto height = heights.height_at(point.station);
    ASSERT_TRUE(height.has_value()) << "station " << static_cast<double>(point.station);
    worst.height = std::max(worst.height, std::fabs(*height - point.value));
  }
  for (const Point& joint : expected.joints) {
    // At the joint and just before it: the piece after and the piece before. Exporters end a
    // curve at the first or the last vertex, where the 30-digit joint may lie a rounding
    // outside the profile; there it is the profile's end, with one piece.
    const Ext station = std::clamp(joint.station, heights.first_station(), heights.last_station());
    const Ext before = std::max(std::nextafter(station, -HUGE_VALL), heights.first_station());
    const auto at = heights.height_at(station);
    const auto below = heights.height_at(before);
    ASSERT_TRUE(at && below) << "joint " << static_cast<double>(joint.station);
    worst.step = std::max(worst.step, std::fabs(*at - *below));
    for (const Ext x : {station, before})
      worst.grade = std::max(worst.grade, std::fabs(*heights.grade_at(x) - joint.value));
  }
}

void compare(const FileCase& expected, Worst& worst) {
  SCOPED_TRACE(expected.path);
  const AlignmentReading reading = read_alignment_file(bytes_of(expected.path), ',');
  const auto* fault = std::get_if<AlignmentFileError>(&reading);
  ASSERT_EQ(fault, nullptr) << fault->line << ": " << fault->message;
  const AlignmentFile& file = std::get<AlignmentFile>(reading);
  for (const AlignmentWarning& warning : file.warnings)
    std::printf("%s:%lld: %s\n", expected.path.c_str(), static_cast<long long>(warning.line),
                warning.message.c_str());
  ASSERT_EQ(file.alignments.size(), expected.profile_counts.size());
  for (std::size_t a = 0; a < file.alignments.size(); ++a)
    EXPECT_EQ(file.alignments[a].profiles.size(), expected.profile_counts[a]) << "alignment " << a;
  for (const ProfileCase& profile : expected.profiles) {
    SCOPED_TRACE("profile \"" + profile.name + "\"");
    const auto& profiles = file.alignments.at(profile.alignment).profiles;
    ASSERT_LT(profile.index, profiles.size());
    compare(profile, profiles[profile.index], worst);
  }
}

TEST(RealProfiles, HeightsAreTheReferencesAndCurvesRunOnAtTheirJoints) {
  fp::set_run_environment();
  const char* other = std::getenv("OFFSET_SURVEY_REAL_PROFILE_CASES");
  const std::vector<FileCase> files =
      read_cases(other != nullptr ? other : OFFSET_SURVEY_REAL_PROFILE_CASES);
  ASSERT_FALSE(files.empty());
  Worst worst;
  for (const FileCase& file : files) compare(file, worst);
  std::printf("largest differences: height %.3Lg, step %.3Lg, grade %.3Lg\n", worst.height,
              worst.step, worst.grade);
  EXPECT_LE(worst.height, kHeightTolerance);
  EXPECT_LE(worst.step, kJointTolerance);
  EXPECT_LE(worst.grade, kJointTolerance);
}

}  // namespace
}  // namespace offset_survey::formats::real_profiles_reference_test
