// Design profiles as files give them: a LandXML alignment's ProfAligns built and checked, each
// fault with its vertex's line, and a CSV of vertices read as the field book reads its rows.
#include "formats/design_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "formats/alignment_readings.h"

namespace offset_survey::testing::design_profile_test {
namespace {

using formats::AlignmentFileError;
using formats::GivenProfile;

// A LandXML alignment 500 m north, its one ProfAlign's vertices on lines 5 on.
std::string landxml(const std::string& vertices) {
  return "<LandXML><Alignments><Alignment name=\"r\" staStart=\"0\"><CoordGeom>\n"
         "<Line><Start>0 0</Start><End>500 0</End></Line>\n"
         "</CoordGeom><Profile>\n"
         "<ProfAlign name=\"d\">\n" +
         vertices + "</ProfAlign></Profile></Alignment></Alignments></LandXML>\n";
}

// A ProfAlign's vertices with the exact line and message their refusal must give.
struct Fault {
  const char* what;
  std::string vertices;
  std::int64_t line;
  std::string message;
};

TEST(DesignProfile, AFaultyProfileIsRefusedWithItsVertexsLine) {
  const Fault faults[] = {
      {"one vertex", "<PVI>0 100</PVI>\n", 4,
       "ProfAlign \"d\": a profile needs two vertices or more"},
      {"stations that go back", "<PVI>0 100</PVI>\n<PVI>200 104</PVI>\n<PVI>150 100</PVI>\n", 7,
       "ProfAlign \"d\": PVI at station 150: not after the vertex before it (station 200)"},
      {"a curve at the first vertex",
       "<ParaCurve length=\"10\">0 100</ParaCurve>\n<PVI>200 104</PVI>\n", 5,
       "ProfAlign \"d\": ParaCurve at station 0: the first and the last vertex carry no curve"},
      {"a parabola of no length",
       "<PVI>0 100</PVI>\n<ParaCurve length=\"0\">200 104</ParaCurve>\n<PVI>400 100</PVI>\n", 6,
       "ProfAlign \"d\": ParaCurve at station 200: a curve's length or radius must be more than "
       "0"},
      {"an asymmetric parabola past the vertex after it",
       "<PVI>0 100</PVI>\n<UnsymParaCurve lengthIn=\"50\" lengthOut=\"250\">200 104"
       "</UnsymParaCurve>\n<PVI>400 100</PVI>\n",
       6,
       "ProfAlign \"d\": UnsymParaCurve at station 200: its curve runs from 150.000000 to "
       "450.000000, past the vertex at station 400"},
      {"a circle too large for its grades",
       "<PVI>0 100</PVI>\n<CircCurve radius=\"20000\">200 104</CircCurve>\n<PVI>400 100</PVI>\n", 6,
       "ProfAlign \"d\": CircCurve at station 200: its curve runs from -199.920024 to "
       "599.920024, past the vertex at station 0"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    const auto reading = formats::read_alignment_file(landxml(fault.vertices), ',');
    const auto* error = std::get_if<AlignmentFileError>(&reading);
    // The pointer is null when the profile was accepted, so the test must end here before it is
    // read.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, fault.line);
    EXPECT_EQ(error->message, fault.message);
  }
}

// Header names match whatever their case and the blanks around them, "station" serves for the
// chainage, and the unknown column "note" is passed over.
TEST(DesignProfile, ACsvOfVerticesIsReadAsTheBookIsRead) {
  const auto reading = formats::read_profile_csv(
      " Station ,HEIGHT,Radius,note\n\n0,100,,a\n200,104,\"-2000\",b\n400,1e2,,c\n", ',');
  const auto* given = std::get_if<GivenProfile>(&reading);
  ASSERT_NE(given, nullptr);
  ASSERT_EQ(given->vertices.size(), 3u);
  EXPECT_EQ(given->vertices[1].line, 4);
  // A radius makes the vertex a circle and keeps its sign; an empty one, as in the first vertex,
  // means no curve.
  EXPECT_EQ(given->vertices[1].vertex.curve, VerticalCurve::circle);
  EXPECT_EQ(given->vertices[1].vertex.radius, -2000);
  EXPECT_EQ(given->vertices[2].vertex.height, 100);
  EXPECT_EQ(given->vertices[0].vertex.curve, VerticalCurve::none);
}

TEST(DesignProfile, ACsvThatIsNoProfileSaysWhereAndWhy) {
  const struct {
    const char* csv;
    std::int64_t line;
    const char* message;
  } faults[] = {
      {"", 1, "no header: the file is empty"},
      {"chainage,level\n", 1, "no column 'height' in the header"},
      {"height,station,chainage\n", 1, "the column 'chainage' appears twice"},
      {"chainage,height\n0,100\n10,\n", 3, "height: empty"},
      {"chainage,height\n0,1e999\n", 2, "height: beyond the double range"},
      {"chainage,height\n0,100,5\n", 2, "3 fields where the header has 2"},
      {"chainage,height\n0,\"100\n", 2, "the input ends inside a quoted field"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.csv);
    const auto reading = formats::read_profile_csv(fault.csv, ',');
    const auto* error = std::get_if<AlignmentFileError>(&reading);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, fault.line);
    EXPECT_EQ(error->message, fault.message);
  }
}

// One call tells the three kinds of file apart by their content, and its result differs: a CSV
// comes back as vertices still to be built, a LandXML file as an alignment file already built, and
// a DXF drawing as an error.
TEST(DesignProfile, AProfileFileIsLandXmlOrACsvButNoDrawing) {
  EXPECT_TRUE(std::holds_alternative<GivenProfile>(
      formats::read_profile_file("chainage,height\n0,1\n9,2\n", ',')));
  // A header alone is a profile of no vertex, refused as one when it is built.
  const auto empty = formats::read_profile_file("chainage,height\n", ',');
  ASSERT_TRUE(std::holds_alternative<GivenProfile>(empty));
  std::vector<formats::AlignmentWarning> warnings;
  const auto built = formats::build_design_profile(
      std::get<GivenProfile>(empty), formats::landxml::Tolerance(formats::LinearUnit::meter),
      warnings);
  ASSERT_TRUE(std::holds_alternative<AlignmentFileError>(built));
  EXPECT_EQ(std::get<AlignmentFileError>(built).line, 1);
  EXPECT_EQ(std::get<AlignmentFileError>(built).message,
            "profile: a profile needs two vertices or more");
  EXPECT_TRUE(std::holds_alternative<formats::AlignmentFile>(
      formats::read_profile_file(landxml("<PVI>0 1</PVI><PVI>9 2</PVI>\n"), ',')));
  // A well-formed drawing with an empty ENTITIES section: it is refused for being a DXF, not for a
  // fault in its groups.
  const auto dxf = formats::read_profile_file("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", ',');
  ASSERT_TRUE(std::holds_alternative<AlignmentFileError>(dxf));
  EXPECT_EQ(std::get<AlignmentFileError>(dxf).message, "a DXF drawing holds no design profile");
}

}  // namespace
}  // namespace offset_survey::testing::design_profile_test
