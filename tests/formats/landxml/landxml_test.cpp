// LandXML alignments read into plain values: each element kind, units, pntRef, namespaces,
// encodings, station equations, every error with its line, and the entity and size
// safeguards. The fixtures follow the shape of Civil 3D's and OpenRoads' exports, cut down.
#include "formats/landxml/landxml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

namespace offset_survey::formats::landxml_test {
namespace {

// A LandXML 1.2 file around `body` (what stands inside the root), its first body line on
// line 3.
std::string landxml(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n" +
         std::string(body) + "</LandXML>\n";
}

// One alignment "CL" around `geometry` (what stands inside CoordGeom), its first line on
// line 6.
std::string alignment(std::string_view geometry, std::string_view after = "") {
  return landxml(
      "<Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\"/></Units>\n"
      "<Alignments name=\"\">\n"
      "<Alignment name=\"CL\" length=\"100.\" staStart=\"1000.\">\n"
      "<CoordGeom>\n" +
      std::string(geometry) + "</CoordGeom>\n" + std::string(after) +
      "</Alignment>\n</Alignments>\n");
}

// The reference returned points into `reading`, so the reading must outlive it. Tests that use it
// for more than one statement keep the reading in a variable; those that pass a temporary finish
// with it in the same full expression.
const LandXmlAlignment& only_alignment(const LandXmlReading& reading) {
  // The streamed part is evaluated only when the check fails, that is when there is an error to
  // dereference.
  EXPECT_FALSE(reading.error) << reading.error->line << ": " << reading.error->message;
  EXPECT_EQ(reading.document.alignments.size(), 1U);
  // The checks above do not stop the test, so an empty list still gets here; at() then throws
  // where an index would be undefined behaviour.
  return reading.document.alignments.at(0);
}

// Coordinates are compared exactly, not within a tolerance: the text read and the literal in the
// test must come to the same double. A height in the file has no place in this comparison.
void expect_point(const LandXmlPoint& point, double x, double y, std::int64_t line) {
  EXPECT_EQ(point.x, x);
  EXPECT_EQ(point.y, y);
  EXPECT_EQ(point.line, line);
}

// Numbers with a bare trailing point such as "100." are read as whole values, and the third
// coordinate of the End is accepted beside the two that are checked.
TEST(LandXml, ReadsALineWithItsOwnStationAndLength) {
  const LandXmlReading reading = read_landxml(
      alignment("<Line dir=\"90.\" length=\"100.\" staStart=\"1000.\">\n"
                "<Start>5000. 2000.</Start>\n<End>5000.0 2100.0 12.5</End>\n</Line>\n"));
  const LandXmlAlignment& cl = only_alignment(reading);
  EXPECT_EQ(cl.name, "CL");
  EXPECT_EQ(cl.line, 5);
  EXPECT_EQ(cl.sta_start, 1000);
  EXPECT_EQ(cl.length, 100);
  ASSERT_EQ(cl.elements.size(), 1U);
  const LandXmlElement& element = cl.elements[0];
  EXPECT_EQ(element.line, 7);
  EXPECT_EQ(element.sta_start, 1000);
  EXPECT_EQ(element.length, 100);
  const auto* line = std::get_if<LandXmlLine>(&element.shape);
  ASSERT_NE(line, nullptr);
  expect_point(line->start, 5000, 2000, 8);
  expect_point(line->end, 5000, 2100, 9);
  EXPECT_EQ(reading.document.unit, LinearUnit::meter);
  EXPECT_EQ(reading.document.encoding, LandXmlEncoding::utf8);
}

// The lines expected below follow from the newlines in this text: the first Spiral is on 7 with
// its points on 8 and its end tag on 9, the first Curve on 10 with its points on 11, the second
// Curve on 12, the Feature on 13, the irregular lines on 14 and 16, and the last Spiral on 17.
TEST(LandXml, ReadsCurvesSpiralsAndIrregularLinesInOrder) {
  const LandXmlReading reading = read_landxml(alignment(
      "<Spiral length=\"40.\" radiusEnd=\"250.\" radiusStart=\"INF\" rot=\"cw\" "
      "spiType=\"clothoid\" theta=\"4.58\">\n"
      "<Start>0 0</Start><PI>0 26.68</PI><End>1.07 39.98</End>\n</Spiral>\n"
      "<Curve rot=\"ccw\" crvType=\"arc\" radius=\"250.\" length=\"31.4\" delta=\"7.2\">\n"
      "<Start>1 2</Start><Center>3 4</Center><End>5 6</End><PI>7 8</PI></Curve>\n"
      "<Curve rot=\"cw\"><Start>1 2</Start><Center>3 4</Center><End>5 6</End></Curve>\n"
      "<Feature name=\"x\"/>\n"
      "<IrregularLine><PntList2D>1 2 3 4\n5 6</PntList2D></IrregularLine>\n"
      "<IrregularLine><PntList3D>1 2 9 3 4 9</PntList3D></IrregularLine>\n"
      "<Spiral length=\"10\" radiusEnd=\"inf\" radiusStart=\"300\" rot=\"ccw\">"
      "<Start>0 0</Start><PI>0 5</PI><End>0 10</End></Spiral>\n"));
  const LandXmlAlignment& cl = only_alignment(reading);
  // CoordGeom has seven children here but gives six elements, because the Feature is passed over.
  // The indexes below therefore run one behind the children from the first IrregularLine on.
  ASSERT_EQ(cl.elements.size(), 6U);

  const auto& spiral = std::get<LandXmlSpiral>(cl.elements[0].shape);
  EXPECT_EQ(cl.elements[0].length, 40);
  EXPECT_EQ(cl.elements[0].sta_start, std::nullopt);
  EXPECT_EQ(spiral.rot, Rotation::cw);
  // "INF" stands for the end of a spiral with no curvature and is read as a real infinity. The
  // last spiral writes it as "inf", so its case does not matter, while "-INF" is refused as no
  // number in the fault cases further down.
  EXPECT_EQ(spiral.radius_start, INFINITY);
  EXPECT_EQ(spiral.radius_end, 250);
  expect_point(spiral.pi, 0, 26.68, 8);
  expect_point(spiral.end, 1.07, 39.98, 8);

  const auto& arc = std::get<LandXmlCurve>(cl.elements[1].shape);
  EXPECT_EQ(cl.elements[1].line, 10);
  EXPECT_EQ(arc.rot, Rotation::ccw);
  EXPECT_EQ(arc.radius, 250);
  // The length belongs to the element, whatever its shape, while rot, radius and the points belong
  // to the shape held in the variant.
  EXPECT_EQ(cl.elements[1].length, 31.4);
  expect_point(arc.center, 3, 4, 11);
  ASSERT_TRUE(arc.pi);
  expect_point(*arc.pi, 7, 8, 11);
  const auto& bare = std::get<LandXmlCurve>(cl.elements[2].shape);
  // A Curve may leave out its radius and its PI, and both then stay empty rather than becoming
  // zero, so a caller can tell an absent value from a written one. Its rot and Center are not
  // optional: the fault cases below refuse a Curve without either.
  EXPECT_EQ(bare.radius, std::nullopt);
  EXPECT_EQ(bare.pi, std::nullopt);

  // Feature, on line 13, describes and is no element.
  const auto& polyline = std::get<LandXmlIrregularLine>(cl.elements[3].shape);
  EXPECT_EQ(cl.elements[3].line, 14);
  ASSERT_EQ(polyline.points.size(), 3U);
  expect_point(polyline.points[2], 5, 6, 14);
  const auto& polyline3 = std::get<LandXmlIrregularLine>(cl.elements[4].shape);
  ASSERT_EQ(polyline3.points.size(), 2U);
  // In a PntList3D the values go by threes, so "1 2 9 3 4 9" is two points, and the 9 of each is a
  // height left out of the comparison.
  expect_point(polyline3.points[1], 3, 4, 16);

  const auto& exit = std::get<LandXmlSpiral>(cl.elements[5].shape);
  EXPECT_EQ(exit.rot, Rotation::ccw);
  EXPECT_EQ(exit.radius_start, 300);
  EXPECT_EQ(exit.radius_end, INFINITY);
}

// Numbers are the program's own reading of the text: the same text gives the same double.
TEST(LandXml, ReadsNumbersAsTheProgramDoes) {
  // The first point has blanks around it and a tab between its values, the second an exponent and
  // a fraction with no digit before its point; all of these are accepted.
  const LandXmlReading reading =
      read_landxml(alignment("<Line><Start> 0.1\t0.2 </Start><End>1e3 -.5</End></Line>\n"));
  const auto& line = std::get<LandXmlLine>(only_alignment(reading).elements[0].shape);
  // Exact equality is the point of this check: 0.1 has no exact double, so a reader that rounded
  // differently by even the last bit would fail here.
  EXPECT_EQ(line.start.x, 0.1);
  EXPECT_EQ(line.start.y, 0.2);
  EXPECT_EQ(line.end.x, 1000);
  EXPECT_EQ(line.end.y, -0.5);
}

TEST(LandXml, ReadsTheLinearUnit) {
  struct Case {
    std::string_view units;
    LinearUnit unit;
    double metres;
  };
  // The first case has no Units at all and is read in metres. That differs from a Metric without a
  // linearUnit, which the fault cases below refuse as a missing value.
  const Case cases[] = {
      {"", LinearUnit::meter, 1},
      {"<Units><Metric linearUnit=\"millimeter\"/></Units>", LinearUnit::millimeter, 0.001},
      {"<Units><Metric linearUnit=\"centimeter\"/></Units>", LinearUnit::centimeter, 0.01},
      {"<Units><Metric linearUnit=\"kilometer\"/></Units>", LinearUnit::kilometer, 1000},
      {"<Units><Imperial linearUnit=\"foot\"/></Units>", LinearUnit::foot, 0.3048},
      {"<Units><Imperial linearUnit=\"USSurveyFoot\"/></Units>", LinearUnit::us_survey_foot,
       1200.0 / 3937.0},
      {"<Units><Imperial linearUnit=\"inch\"/></Units>", LinearUnit::inch, 0.0254},
      {"<Units><Imperial linearUnit=\"mile\"/></Units>", LinearUnit::mile, 1609.344},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Each file needs a whole alignment around its unit, since a file with no Alignment is itself
    // refused and would never give a unit to check.
    const LandXmlReading reading = read_landxml(landxml(
        std::string(c.units) +
        "<Alignments><Alignment name=\"A\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
        "<End>1 0</End></Line></CoordGeom></Alignment></Alignments>"));
    ASSERT_FALSE(reading.error) << reading.error->message;
    EXPECT_EQ(reading.document.unit, c.unit);
    // The factor must be the very double of the quotient or literal in the table. For the US
    // survey foot that is 1200.0 / 3937.0, not a shortened decimal such as 0.3048006.
    EXPECT_EQ(metres_per(reading.document.unit), c.metres);
  }
}

// Points named once under CgPoints (nested groups too) stand in for pntRef; a point given
// by reference keeps the line of the element that refers to it.
TEST(LandXml, ResolvesPointReferences) {
  const LandXmlReading reading = read_landxml(
      landxml("<CgPoints>\n<CgPoint name=\"P1\">100 200 5</CgPoint>\n"
              "<CgPoints><CgPoint name=\"P2\" code=\"CL\">300 400</CgPoint></CgPoints>\n"
              "<CgPoint>9 9</CgPoint>\n</CgPoints>\n"
              "<Alignments><Alignment name=\"A\" staStart=\"0\"><CoordGeom><Line>\n"
              "<Start pntRef=\"P1\"/>\n<End pntRef=\"P2\"/>\n</Line></CoordGeom></Alignment>"
              "</Alignments>\n"));
  const auto& line = std::get<LandXmlLine>(only_alignment(reading).elements[0].shape);
  expect_point(line.start, 100, 200, 9);
  expect_point(line.end, 300, 400, 10);
}

// The namespace and any prefix of an element are not looked at; only its local name is.
TEST(LandXml, MatchesElementsByLocalName) {
  // The text already holds the root's end tag, so the files below that use it add only a start
  // tag. The prefixed file writes out its own body, because there every tag must carry the prefix
  // for the XML to be well formed.
  const std::string_view kBody =
      "<Alignments><Alignment name=\"A\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
      "<End>1 0</End></Line></CoordGeom></Alignment></Alignments></LandXML>";
  const std::string files[] = {
      "<LandXML>" + std::string(kBody),
      "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\">" + std::string(kBody),
      "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\">" + std::string(kBody),
      "<lx:LandXML xmlns:lx=\"http://www.landxml.org/schema/LandXML-1.2\"><lx:Alignments>"
      "<lx:Alignment name=\"A\" staStart=\"0\"><lx:CoordGeom><lx:Line><lx:Start>0 0</lx:Start>"
      "<lx:End>1 0</lx:End></lx:Line></lx:CoordGeom></lx:Alignment></lx:Alignments>"
      "</lx:LandXML>",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // The reading is a temporary that lives until the end of this statement, long enough for the
    // count to be taken from the reference into it.
    EXPECT_EQ(only_alignment(read_landxml(file)).elements.size(), 1U);
  }
}

TEST(LandXml, ReadsAnIso88591FileIntoUtf8Names) {
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the "e" of the name would be read as part of it. The \xFF in the second line's End is in
  // an attribute the reader has no use for; it is there so that the text grows in the conversion
  // just before a point whose line is checked.
  const LandXmlReading reading = read_landxml(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<LandXML>\n<Alignments>\n"
      "<Alignment name=\"Stra\xDF"
      "e \xE9\" staStart=\"0\"><CoordGeom>\n"
      "<Line><Start>0 0</Start><End>1 0</End></Line>\n"
      "<Line><Start>1 0</Start><End bad=\"\xFF\">2 0</End></Line>\n"
      "</CoordGeom></Alignment></Alignments></LandXML>");
  const LandXmlAlignment& named = only_alignment(reading);
  EXPECT_EQ(reading.document.encoding, LandXmlEncoding::iso_8859_1);
  // Each byte above 7F becomes two in UTF-8: DF turns into C3 9F and E9 into C3 A9. The literal is
  // split before the "e" for the same reason as in the input.
  EXPECT_EQ(named.name,
            "Stra\xC3\x9F"
            "e \xC3\xA9");
  // Lines count the same after the conversion, two bytes to a character or not.
  EXPECT_EQ(named.elements[1].line, 6);
  EXPECT_EQ(std::get<LandXmlLine>(named.elements[1].shape).end.line, 6);
}

TEST(LandXml, ReadsStationEquations) {
  const LandXmlReading reading = read_landxml(
      alignment("<Line><Start>0 0</Start><End>100 0</End></Line>\n",
                "<StaEquation staAhead=\"2000.\" staBack=\"1050.\" staInternal=\"1050.\" "
                "staIncrement=\"increasing\" desc=\"\"/>\n"
                "<StaEquation staAhead=\"2500\" staInternal=\"1080\"/>\n"));
  const LandXmlAlignment& cl = only_alignment(reading);
  ASSERT_EQ(cl.equations.size(), 2U);
  EXPECT_EQ(cl.equations[0].line, 9);
  EXPECT_EQ(cl.equations[0].sta_internal, 1050);
  EXPECT_EQ(cl.equations[0].sta_ahead, 2000);
  EXPECT_EQ(cl.equations[0].sta_back, 1050);
  EXPECT_EQ(cl.equations[1].line, 10);
  // staBack may be left out, and the equation then says so with an empty value instead of taking
  // it over from staInternal, which is 1080 here.
  EXPECT_EQ(cl.equations[1].sta_back, std::nullopt);
}

TEST(LandXml, ReadsEveryAlignmentOfEveryGroup) {
  const std::string_view kOne =
      "<CoordGeom><Line><Start>0 0</Start><End>1 0</End></Line></CoordGeom>";
  const LandXmlReading reading = read_landxml(
      landxml("<Alignments><Alignment name=\"A\" staStart=\"0\">" + std::string(kOne) +
              "</Alignment>\n<Alignment name=\"B\" staStart=\"5\">" + std::string(kOne) +
              "<Profile/></Alignment></Alignments>\n<Alignments><Alignment staStart=\"7\">" +
              std::string(kOne) + "</Alignment></Alignments>\n"));
  ASSERT_FALSE(reading.error);
  // The alignments of all groups end up in one list in the order of the file: A and B from the
  // first group, then the one from the second.
  ASSERT_EQ(reading.document.alignments.size(), 3U);
  EXPECT_EQ(reading.document.alignments[1].name, "B");
  EXPECT_EQ(reading.document.alignments[1].sta_start, 5);
  // An Alignment without a name is read with an empty one, whereas one without a staStart is
  // refused, as the fault cases below show.
  EXPECT_EQ(reading.document.alignments[2].name, "");
  EXPECT_EQ(reading.document.alignments[2].line, 5);
}

// Every fault a file can have, with the line it stands on. In `alignment`'s fixtures the
// first CoordGeom child is on line 7; in `landxml`'s, the first body line is line 3.
TEST(LandXml, ReportsEachFaultWithItsLine) {
  // Each case gives a file, the kind of its fault, the line, and a fragment the message must
  // contain, so the rest of the wording can change without touching the table.
  struct Case {
    std::string file;
    LandXmlProblem problem;
    std::int64_t line;
    std::string_view message;  // a part of the message
  };
  const std::string_view kLine = "<Line><Start>0 0</Start><End>1 0</End></Line>\n";
  const Case cases[] = {
      {"", LandXmlProblem::malformed_xml, 1, "malformed XML: "},
      {"<LandXML>\n<Alignments>\n</LandXML>\n", LandXmlProblem::malformed_xml, 3,
       "malformed XML: "},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<LandXML/>",
       LandXmlProblem::unsupported_encoding, 1, "\"windows-1252\""},
      {"<?xml version=\"1.0\"?>\n<Foo/>\n", LandXmlProblem::no_landxml_root, 2, "\"Foo\""},
      {landxml("<Alignments/>\n"), LandXmlProblem::no_alignment, 2, "no Alignment"},
      {alignment(""), LandXmlProblem::no_geometry, 5, "\"CL\""},
      {alignment("<Feature/>\n"), LandXmlProblem::no_geometry, 5, "\"CL\""},
      {alignment("<Chain>P1 P2</Chain>\n"), LandXmlProblem::unsupported_element, 7, "Chain"},
      {alignment(kLine,
                 "<Profile><ProfAlign name=\"p\">\n<PVI>12.5</PVI>\n</ProfAlign></Profile>\n"),
       LandXmlProblem::unreadable_point, 10, "PVI: \"12.5\" is not \"station elevation\""},
      {alignment(kLine,
                 "<Profile><ProfAlign name=\"p\">\n<ParaCurve>10 2</ParaCurve>\n"
                 "</ProfAlign></Profile>\n"),
       LandXmlProblem::missing_value, 10, "length"},
      {alignment(kLine,
                 "<Profile><ProfAlign name=\"p\">\n<CircCurve length=\"5\">10 2"
                 "</CircCurve>\n</ProfAlign></Profile>\n"),
       LandXmlProblem::missing_value, 10, "radius"},
      {alignment(kLine,
                 "<Profile><ProfAlign name=\"p\">\n<PVI>10 x</PVI>\n"
                 "</ProfAlign></Profile>\n"),
       LandXmlProblem::unreadable_number, 10, "elevation"},
      {alignment(kLine,
                 "<Profile><ProfAlign name=\"p\">\n<Spline>10 2</Spline>\n"
                 "</ProfAlign></Profile>\n"),
       LandXmlProblem::unsupported_element, 10, "Spline: a profile element that is not computed"},
      {alignment("<Arc/>\n"), LandXmlProblem::unsupported_element, 7, "Arc"},
      {alignment(std::string(kLine) +
                 "<Spiral length=\"40\" radiusEnd=\"250\" radiusStart=\"INF\" rot=\"cw\" "
                 "spiType=\"cubic\"><Start>0 0</Start><PI>0 5</PI><End>0 10</End></Spiral>\n"),
       LandXmlProblem::unsupported_element, 8, "spiType \"cubic\""},
      {alignment("<Curve rot=\"cw\" crvType=\"chord\"><Start>0 0</Start><Center>0 5</Center>"
                 "<End>5 5</End></Curve>\n"),
       LandXmlProblem::unsupported_element, 7, "crvType \"chord\""},
      {alignment(kLine,
                 "<StaEquation staAhead=\"1\" staInternal=\"2\" "
                 "staIncrement=\"decreasing\"/>\n"),
       LandXmlProblem::unsupported_element, 9, "staIncrement \"decreasing\""},
      {alignment("<Line>\n<End>1 0</End></Line>\n"), LandXmlProblem::missing_value, 7,
       "no Start point"},
      {alignment("<Curve rot=\"cw\"><Start>0 0</Start><End>5 5</End></Curve>\n"),
       LandXmlProblem::missing_value, 7, "no Center point"},
      {alignment("<Curve><Start>0 0</Start><Center>0 5</Center><End>5 5</End></Curve>\n"),
       LandXmlProblem::missing_value, 7, "no rot"},
      {alignment("<Curve rot=\"left\"><Start>0 0</Start><Center>0 5</Center><End>5 5</End>"
                 "</Curve>\n"),
       LandXmlProblem::unreadable_word, 7, "rot \"left\""},
      {alignment("<Spiral radiusEnd=\"250\" radiusStart=\"INF\" rot=\"cw\"><Start>0 0</Start>"
                 "<PI>0 5</PI><End>0 10</End></Spiral>\n"),
       LandXmlProblem::missing_value, 7, "no length"},
      {alignment("<Spiral length=\"4\" radiusEnd=\"250\" radiusStart=\"INF\" rot=\"cw\">"
                 "<Start>0 0</Start><End>0 10</End></Spiral>\n"),
       LandXmlProblem::missing_value, 7, "no PI point"},
      {alignment("<Spiral length=\"4\" radiusEnd=\"-INF\" radiusStart=\"INF\" rot=\"cw\">"
                 "<Start>0 0</Start><PI>0 5</PI><End>0 10</End></Spiral>\n"),
       LandXmlProblem::unreadable_number, 7, "radiusEnd \"-INF\" is not a number"},
      {alignment("<IrregularLine/>\n"), LandXmlProblem::missing_value, 7, "no PntList2D"},
      {alignment("<IrregularLine>\n<PntList2D>1 2</PntList2D></IrregularLine>\n"),
       LandXmlProblem::unreadable_point, 8, "fewer than two points"},
      {alignment("<IrregularLine>\n<PntList3D>1 2 3 4 5</PntList3D></IrregularLine>\n"),
       LandXmlProblem::unreadable_point, 8, "not complete"},
      {alignment("<IrregularLine>\n<PntList2D>1 2 3 x</PntList2D></IrregularLine>\n"),
       LandXmlProblem::unreadable_number, 8, "easting \"x\""},
      {alignment("<Line>\n<Start>1</Start><End>1 0</End></Line>\n"),
       LandXmlProblem::unreadable_point, 8, "\"1\" is not \"northing easting [height]\""},
      {alignment("<Line>\n<Start>1 2 3 4</Start><End>1 0</End></Line>\n"),
       LandXmlProblem::unreadable_point, 8, "\"1 2 3 4\""},
      {alignment("<Line>\n<Start></Start><End>1 0</End></Line>\n"),
       LandXmlProblem::unreadable_point, 8, "\"\""},
      {alignment("<Line><Start>0 0</Start>\n<End>1,5 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 8, "End: northing \"1,5\" is not a number"},
      {alignment("<Line><Start>0 0</Start>\n<End>1 0 h</End></Line>\n"),
       LandXmlProblem::unreadable_number, 8, "height \"h\""},
      {alignment("<Line><Start>0 0</Start>\n<End>1e309 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 8, "beyond the range of a double"},
      // The number reader gives an infinity, not an overflow, from an exponent of 5120 on.
      {alignment("<Line><Start>0 0</Start>\n<End>1e5120 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 8, "northing \"1e5120\" is beyond the range"},
      {alignment("<Line staStart=\"-1e5120\"><Start>0 0</Start><End>1 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 7, "staStart \"-1e5120\" is beyond the range"},
      // A number with no digit before its exponent is no zero in a file.
      {alignment("<Line><Start>0 0</Start>\n<End>. 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 8, "northing \".\""},
      {alignment("<Line><Start>0 0</Start>\n<End>E5 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 8, "northing \"E5\""},
      {alignment("<Curve rot=\"cw\" radius=\"\"><Start>0 0</Start><Center>0 5</Center>"
                 "<End>5 5</End></Curve>\n"),
       LandXmlProblem::unreadable_number, 7, "radius \"\" is not a number"},
      {alignment("<Line length=\"NaN\"><Start>0 0</Start><End>1 0</End></Line>\n"),
       LandXmlProblem::unreadable_number, 7, "length \"NaN\""},
      {landxml("<Alignments>\n<Alignment name=\"A\"><CoordGeom>" + std::string(kLine) +
               "</CoordGeom></Alignment></Alignments>\n"),
       LandXmlProblem::missing_value, 4, "Alignment: no staStart"},
      {alignment("<Line>\n<Start pntRef=\"P9\"/><End>1 0</End></Line>\n"),
       LandXmlProblem::unknown_point_name, 8, "pntRef \"P9\" names no CgPoint"},
      {landxml("<CgPoints><CgPoint name=\"P\">1 2</CgPoint><CgPoint name=\"P\">3 4</CgPoint>"
               "</CgPoints>\n<Alignments><Alignment name=\"A\" staStart=\"0\"><CoordGeom>\n"
               "<Line><Start pntRef=\"P\"/><End>1 0</End></Line></CoordGeom></Alignment>"
               "</Alignments>\n"),
       LandXmlProblem::ambiguous_point_name, 5, "more than one CgPoint"},
      // A referred point's own fault is reported where the point stands.
      {landxml("<CgPoints>\n<CgPoint name=\"P\">1 x</CgPoint>\n</CgPoints>\n"
               "<Alignments><Alignment name=\"A\" staStart=\"0\"><CoordGeom>\n"
               "<Line><Start pntRef=\"P\"/><End>1 0</End></Line></CoordGeom></Alignment>"
               "</Alignments>\n"),
       LandXmlProblem::unreadable_number, 4, "CgPoint: easting \"x\""},
      {landxml("<Units>\n<Metric linearUnit=\"furlong\"/></Units>\n"), LandXmlProblem::unknown_unit,
       4, "\"furlong\" is not a metric unit"},
      {landxml("<Units>\n<Imperial linearUnit=\"meter\"/></Units>\n"), LandXmlProblem::unknown_unit,
       4, "\"meter\" is not an imperial unit"},
      {landxml("<Units>\n<Metric areaUnit=\"squareMeter\"/></Units>\n"),
       LandXmlProblem::missing_value, 4, "no linearUnit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const LandXmlReading reading = read_landxml(c.file);
    // Stopping here keeps the lines below from dereferencing an empty error. It also ends the
    // whole test, so the cases after a file that is wrongly accepted are not run.
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(reading.error->problem, c.problem);
    EXPECT_EQ(reading.error->line, c.line);
    EXPECT_NE(reading.error->message.find(c.message), std::string::npos) << reading.error->message;
  }
}

// Lines are counted over CR LF and lone CR line ends as over LF.
// A long geometry, a line per element: read in parts of some 64 KiB, it must read as one
// document, with every line where it is in the file, points referred to from any part, and
// the faults the whole file has.
std::string long_alignment(int count, int fault_at, std::string_view fault) {
  std::string geometry;
  for (int i = 0; i < count; ++i) {
    geometry += i == fault_at ? std::string(fault)
                              : "<Line staStart=\"" + std::to_string(i * 10) + "\"><Start>5000 " +
                                    std::to_string(2000 + i * 10) + "</Start><End pntRef=\"P" +
                                    std::to_string(i % 3) + "\"/></Line>\n";
  }
  return alignment(geometry, "<StaEquation staInternal=\"1010\" staAhead=\"2000\"/>\n") +
         "<!-- the points after the alignments -->\n";
}

// The points go in just before the root's end tag, as a single line, so nothing ahead of them
// changes its line number. Every End in the geometry thus refers forward, to points that come
// after all the elements using them. Without this call the file has references to points it does
// not hold.
std::string with_points(std::string file) {
  const std::string points =
      "<CgPoints><CgPoint name=\"P0\">1 2</CgPoint><CgPoint name=\"P1\">3 4</CgPoint>"
      "<CgPoint name=\"P2\">5 6</CgPoint></CgPoints>\n";
  file.insert(file.rfind("</LandXML>"), points);
  return file;
}

TEST(LandXml, ReadsALongGeometryInPartsAsOneDocument) {
  constexpr int kCount = 5000;  // some 450 KB: several parts
  // No element is replaced, as -1 is never an index, so this is the long file without a fault.
  const LandXmlReading reading = read_landxml(with_points(long_alignment(kCount, -1, "")));
  const LandXmlAlignment& cl = only_alignment(reading);
  ASSERT_EQ(cl.elements.size(), static_cast<std::size_t>(kCount));
  // The first and last elements are sampled along with some between, so an element lost, repeated
  // or out of order where parts are joined would show as a wrong line or station.
  for (const int i : {0, 1, 700, 701, 2999, kCount - 1}) {
    const LandXmlElement& element = cl.elements[static_cast<std::size_t>(i)];
    EXPECT_EQ(element.line, 7 + i) << i;
    EXPECT_EQ(element.sta_start, i * 10) << i;
    const auto& line = std::get<LandXmlLine>(element.shape);
    expect_point(line.start, 5000, 2000 + i * 10, 7 + i);
    // The northings of P0, P1 and P2 are 1, 3 and 5, which is 1 + 2 * (i % 3). For i = 2999 the
    // remainder is 2, so the End must be at 5.
    EXPECT_EQ(line.end.x, 1 + 2 * (i % 3)) << i;
  }
  ASSERT_EQ(cl.equations.size(), 1U);
  EXPECT_EQ(cl.equations[0].line, 7 + kCount + 1);
}

// The profiles after the geometry, as InfraModel exports write them: circular curves signed
// either way, a ground line to skip, and a second profile with parabolas.
const std::string_view kProfiles =
    "<Profile staStart=\"1000.\">\n"
    "<ProfSurf name=\"ground\"><PntList2D>1000 8.1 1050 8.3</PntList2D></ProfSurf>\n"
    "<ProfAlign name=\"design\">\n"
    "<PVI>1000.000000 8.704000</PVI>\n"
    "<CircCurve length=\"99.929380\" radius=\"1000.000000\">1050.5 4.585</CircCurve>\n"
    "<CircCurve radius=\"-1000\">1080 5</CircCurve>\n"
    "<Feature code=\"x\"/>\n"
    "<PVI> 1100 6.5 </PVI>\n"
    "</ProfAlign>\n"
    "</Profile>\n"
    "<Profile><ProfAlign name=\"option B\">\n"
    "<PVI>1000 8</PVI><ParaCurve length=\"40\">1050 9</ParaCurve>\n"
    "<UnsymParaCurve lengthIn=\"10\" lengthOut=\"30\">1070 8</UnsymParaCurve>\n"
    "<PVI>1100 8</PVI></ProfAlign></Profile>\n";

// Only what all kinds of vertex share is checked here; lengths and radii depend on the kind and
// are checked by the caller.
void expect_vertex(const LandXmlProfileVertex& vertex, LandXmlVertexKind kind, double station,
                   double height, std::int64_t line) {
  EXPECT_EQ(vertex.kind, kind);
  EXPECT_EQ(vertex.station, station);
  EXPECT_EQ(vertex.height, height);
  EXPECT_EQ(vertex.line, line);
}

// `first_line` is the line in the file where the profile text begins, and every expected line is
// an offset from it, so the same checks serve a short file and a long one. The checks that stop on
// failure leave only this function, and the calling test goes on.
void expect_profiles(const LandXmlAlignment& cl, std::int64_t first_line) {
  // The text has two Profile elements but three things inside them; the ground surface gives no
  // profile, so only the two ProfAlign elements are counted. Each profile has the line of its
  // ProfAlign, two below the start for the first.
  ASSERT_EQ(cl.profiles.size(), 2U);
  const LandXmlProfile& design = cl.profiles[0];
  EXPECT_EQ(design.name, "design");
  EXPECT_EQ(design.line, first_line + 2);
  ASSERT_EQ(design.vertices.size(), 4U);
  expect_vertex(design.vertices[0], LandXmlVertexKind::pvi, 1000, 8.704, first_line + 3);
  expect_vertex(design.vertices[1], LandXmlVertexKind::circle, 1050.5, 4.585, first_line + 4);
  EXPECT_EQ(design.vertices[1].radius, 1000);
  EXPECT_EQ(design.vertices[1].arc_length, 99.92938);
  // The sign of a circular curve's radius is kept as written and not folded into a positive value.
  // The length of such a curve is optional, and this one has none, but its radius is required.
  EXPECT_EQ(design.vertices[2].radius, -1000);
  EXPECT_FALSE(design.vertices[2].arc_length);
  expect_vertex(design.vertices[3], LandXmlVertexKind::pvi, 1100, 6.5, first_line + 7);
  const LandXmlProfile& option = cl.profiles[1];
  EXPECT_EQ(option.name, "option B");
  // All three vertices between and around the curves count alike: the plain PVI at each end, the
  // parabola with one length, and the unsymmetrical one with a length on either side.
  ASSERT_EQ(option.vertices.size(), 4U);
  expect_vertex(option.vertices[1], LandXmlVertexKind::parabola, 1050, 9, first_line + 11);
  EXPECT_EQ(option.vertices[1].length, 40);
  expect_vertex(option.vertices[2], LandXmlVertexKind::asymmetric_parabola, 1070, 8,
                first_line + 12);
  EXPECT_EQ(option.vertices[2].length_in, 10);
  EXPECT_EQ(option.vertices[2].length_out, 30);
}

TEST(LandXml, ReadsEveryDesignProfileOfAnAlignment) {
  const std::string kLine = "<Line><Start>0 0</Start><End>100 0</End></Line>\n";
  expect_profiles(only_alignment(read_landxml(alignment(kLine, kProfiles))), 9);
  // Read in parts, the profiles are in the skeleton with the rest.
  constexpr int kCount = 5000;
  std::string long_file = with_points(long_alignment(kCount, -1, ""));
  long_file.insert(long_file.find("</Alignment>"), kProfiles);
  expect_profiles(only_alignment(read_landxml(long_file)), 7 + kCount + 2);
}

TEST(LandXml, ReportsTheFaultOfALongGeometryAsTheWholeFileHasIt) {
  constexpr int kCount = 5000;
  // An ASSERT cannot be used in a lambda that returns a value, so a file read without a fault is
  // noted by the EXPECT and gives an empty error, which the checks that follow can still read.
  const auto fault_of = [](const std::string& file) {
    const LandXmlReading reading = read_landxml(file);
    EXPECT_TRUE(reading.error);
    return reading.error ? *reading.error : LandXmlError{};
  };
  // A value deep in the geometry; a point referred to that no part or skeleton holds.
  LandXmlError fault = fault_of(with_points(
      long_alignment(kCount, 4321, "<Line><Start>5000 x</Start><End>1 2</End></Line>\n")));
  EXPECT_EQ(fault.line, 7 + 4321);
  EXPECT_NE(fault.message.find("\"x\" is not a number"), std::string::npos) << fault.message;
  fault = fault_of(long_alignment(kCount, -1, ""));
  EXPECT_EQ(fault.line, 7);
  EXPECT_NE(fault.message.find("P0"), std::string::npos) << fault.message;
  // Malformed XML late in the geometry is the file's fault, though a value before it is
  // wrong too and is read first: the whole file would not parse.
  std::string file = long_alignment(kCount, 4000, "<Line><Start>1 2</Start><End>1 2</Ed></Line>\n");
  file.replace(file.find("<Start>5000 2010</Start>"), 24, "<Start>5000 y</Start>");
  fault = fault_of(with_points(file));
  EXPECT_EQ(fault.problem, LandXmlProblem::malformed_xml);
  EXPECT_EQ(fault.line, 7 + 4000);
  // And in the skeleton, after the geometry.
  file = with_points(long_alignment(kCount, -1, ""));
  // The end tag, 11 characters long, is swapped for one that closes a different name. No newline
  // is touched, so it stays on the line with_points gave it: 7 + kCount + 4, after the CoordGeom
  // end tag, the equation and the two end tags of the alignment and its group.
  file.replace(file.rfind("</CgPoints>"), 11, "</CgPoint>");
  fault = fault_of(file);
  EXPECT_EQ(fault.problem, LandXmlProblem::malformed_xml);
  EXPECT_EQ(fault.line, 7 + kCount + 4);
}

TEST(LandXml, CountsLinesOverEveryLineEnd) {
  const LandXmlReading reading = read_landxml(
      "<LandXML>\r\n<Alignments>\r<Alignment name=\"A\" staStart=\"0\">\r\n"
      "<CoordGeom>\n<Line>\r\n<Start>x 0</Start></Line></CoordGeom></Alignment>"
      "</Alignments></LandXML>");
  ASSERT_TRUE(reading.error);
  EXPECT_EQ(reading.error->line, 6);
}

// A file whose declared entities were expanded could take any memory (nested internal
// entities) or read any file (an external SYSTEM entity); a DOCTYPE, where they are
// declared, is refused wherever it stands, before anything else is read.
TEST(LandXml, RefusesEntityDeclarations) {
  const std::string secret_path = ::testing::TempDir() + "landxml_secret.txt";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // any file that names the path is read.
  std::ofstream(secret_path) << "SECRET-CONTENT";
  const std::string files[] = {
      "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      "]>\n<LandXML><Alignments><Alignment name=\"&c;\" staStart=\"0\"><CoordGeom>"
      "<Line><Start>0 0</Start><End>1 0</End></Line></CoordGeom></Alignment></Alignments>"
      "</LandXML>",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n<!ENTITY xxe SYSTEM \"file://" + secret_path +
          "\">\n]>\n<LandXML><Alignments><Alignment name=\"&xxe;\" staStart=\"0\"><CoordGeom>"
          "<Line><Start>0 0</Start><End>1 0</End></Line></CoordGeom></Alignment></Alignments>"
          "</LandXML>",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML SYSTEM \"" + secret_path + "\">\n<LandXML/>",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const LandXmlReading reading = read_landxml(file);
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(reading.error->problem, LandXmlProblem::document_type);
    EXPECT_EQ(reading.error->line, 2);
    // The message must not carry the contents of the file named in the DOCTYPE; its path has the
    // word only in lower case, so it cannot trip this check.
    EXPECT_EQ(reading.error->message.find("SECRET"), std::string::npos);
  }
}

// The parser expands XML's predefined entities and character references, and nothing else:
// an entity that no DOCTYPE declared is kept as it is written.
TEST(LandXml, ExpandsOnlyPredefinedEntities) {
  // The name mixes a predefined entity, a decimal reference, a hexadecimal one and an undeclared
  // entity. The first three become "&", "é" and "A"; the last is neither expanded nor a fault.
  const LandXmlReading reading = read_landxml(landxml(
      "<Alignments><Alignment name=\"A &amp; B &#233;&#x41; &xxe;\" staStart=\"0\"><CoordGeom>"
      "<Line><Start>0 0</Start><End>1 0</End></Line></CoordGeom></Alignment></Alignments>\n"));
  EXPECT_EQ(only_alignment(reading).name,
            "A & B \xC3\xA9"
            "A &xxe;");
}

TEST(LandXml, RefusesAFileOverTheSizeLimitByItsSize) {
  EXPECT_FALSE(landxml_size_refusal(0));
  // The limit is inclusive: exactly 256 MiB, 268435456 bytes, is accepted, and one byte more is
  // refused.
  EXPECT_FALSE(landxml_size_refusal(std::uint64_t{256} * 1024 * 1024));
  const auto refusal = landxml_size_refusal(std::uint64_t{256} * 1024 * 1024 + 1);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->problem, LandXmlProblem::too_large);
  // The refusal rests on the size alone, with no text read, so there is no line to give and 0
  // stands in its place.
  EXPECT_EQ(refusal->line, 0);
  EXPECT_NE(refusal->message.find("268435457 bytes"), std::string::npos) << refusal->message;
  // The largest value the type holds must be refused as well, which would fail if the size were
  // narrowed or wrapped on its way to the comparison.
  EXPECT_TRUE(landxml_size_refusal(UINT64_MAX));
}

}  // namespace
}  // namespace offset_survey::formats::landxml_test
