// The scan for CoordGeom contents: where the children are, past every kind of markup that
// could hide a '<' or a '>', and nothing where it cannot be sure.
#include "formats/landxml/geometry_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::formats::geometry_scan_test {
namespace {

// The content of each CoordGeom, and its children, as text.
struct Seen {
  std::string content;
  std::vector<std::string> children;
};

std::vector<Seen> seen(std::string_view text) {
  const auto found = scan_geometry(text);
  EXPECT_TRUE(found.has_value()) << text;
  std::vector<Seen> out;
  if (!found) return out;
  for (const GeometryContent& geometry : *found) {
    EXPECT_EQ(text[geometry.name - 1], '<');  // the start tag's name follows its '<'
    Seen one{std::string(text.substr(geometry.begin, geometry.end - geometry.begin)), {}};
    std::size_t from = geometry.begin;
    for (const std::size_t end : geometry.child_ends) {
      one.children.emplace_back(text.substr(from, end - from));
      from = end;
    }
    EXPECT_LE(from, geometry.end);
    out.push_back(one);
  }
  return out;
}

TEST(GeometryScan, FindsTheChildrenOfEachCoordGeom) {
  const auto found = seen(
      "<?xml version='1.0'?>\n<LandXML><Alignments><Alignment>"
      "<CoordGeom><Line a='>'/>\n<Curve b=\"</x>\"><Start>1 2</Start></Curve></CoordGeom>"
      "</Alignment><Alignment><lx:CoordGeom>\n<Spiral/>\n</lx:CoordGeom><CoordGeom/>"
      "</Alignment></Alignments></LandXML>");
  ASSERT_EQ(found.size(), 2U);
  EXPECT_EQ(found[0].children,
            (std::vector<std::string>{"<Line a='>'/>",
                                      "\n<Curve b=\"</x>\"><Start>1 2</Start></Curve>"}));
  EXPECT_EQ(found[1].content, "\n<Spiral/>\n");
  EXPECT_EQ(found[1].children, (std::vector<std::string>{"\n<Spiral/>"}));
}

TEST(GeometryScan, PassesCommentsSectionsAndInstructions) {
  const auto found = seen(
      "<a><!-- <CoordGeom> --><CoordGeom><![CDATA[</CoordGeom>]]><?pi </b> ?>"
      "<Line><!-- </Line> --></Line></CoordGeom></a>");
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].children.size(), 1U);
  EXPECT_EQ(found[0].content, "<![CDATA[</CoordGeom>]]><?pi </b> ?><Line><!-- </Line> --></Line>");
}

TEST(GeometryScan, GivesNothingWhereItCannotBeSure) {
  for (const std::string_view text : {
           "<!DOCTYPE a><a/>",                                       // a document type
           "<a><CoordGeom><CoordGeom></CoordGeom></CoordGeom></a>",  // one within another
           "<a><!-- open",                                           // a comment left open
           "<a><![CDATA[ open</a>",                                  // a section left open
           "<a b='open></a>",                                        // a value left open
           "<a><b</a>",                                              // a tag left open
           "<a></a></a>",                                            // more ends than starts
           "<a><CoordGeom>",                                         // elements left open
       }) {
    EXPECT_FALSE(scan_geometry(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace offset_survey::formats::geometry_scan_test
