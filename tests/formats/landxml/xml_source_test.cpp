// The text of an XML file: its declared encoding, its bytes put into UTF-8, and the line an
// offset stands on.
#include "formats/landxml/xml_source.h"

#include <gtest/gtest.h>

#include <string_view>

namespace offset_survey::formats::xml_source_test {
namespace {

TEST(XmlSource, ReadsTheDeclaredEncoding) {
  struct Case {
    std::string_view bytes;
    DeclaredEncoding encoding;
    std::string_view name;
  };
  const Case cases[] = {
      {"<LandXML/>", DeclaredEncoding::utf8, ""},
      {"<?xml version=\"1.0\"?><a/>", DeclaredEncoding::utf8, ""},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", DeclaredEncoding::utf8, "UTF-8"},
      {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>", DeclaredEncoding::utf8, "utf-8"},
      {"<?xml version=\"1.0\" encoding = \"ISO-8859-1\" ?>", DeclaredEncoding::iso_8859_1,
       "ISO-8859-1"},
      {"<?xml version=\"1.0\"\nencoding=\"iso-8859-1\"?>", DeclaredEncoding::iso_8859_1,
       "iso-8859-1"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", DeclaredEncoding::other,
       "windows-1252"},
      {"\xFF\xFE<\0?\0", DeclaredEncoding::other, "UTF-16"},
      // Not a declaration: "encoding" only as part of another name, or no declaration end.
      {"<?xml version=\"1.0\" xencoding=\"latin1\"?>", DeclaredEncoding::utf8, ""},
      {"<?xml version=\"1.0\" encoding=\"latin1\"", DeclaredEncoding::utf8, ""},
      {"<?xml-stylesheet encoding=\"latin1\"?>", DeclaredEncoding::utf8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const EncodingDeclaration declared = declared_encoding(c.bytes);
    EXPECT_EQ(declared.encoding, c.encoding);
    EXPECT_EQ(declared.name, c.name);
  }
}

TEST(XmlSource, PutsLatin1IntoUtf8) {
  EXPECT_EQ(latin1_to_utf8("Stra\xDF"
                           "e \xE9\x7F\x80\xFF"),
            "Stra\xC3\x9F"
            "e \xC3\xA9\x7F\xC2\x80\xC3\xBF");
}

TEST(XmlSource, FindsTheLineOfAnOffset) {
  const LineIndex lines("a\nb\r\nc\rd\n");
  //                     0 1 2 3 4 5 6 7 8
  EXPECT_EQ(lines.lines(), 4);
  const std::int64_t expected[] = {1, 1, 2, 2, 2, 3, 3, 4, 4};
  for (std::ptrdiff_t offset = 0; offset < 9; ++offset)
    EXPECT_EQ(lines.line_of(offset), expected[offset]) << offset;
  EXPECT_EQ(lines.line_of(9), 4);  // the end
  EXPECT_EQ(lines.line_of(-1), 4);
  EXPECT_EQ(LineIndex("").lines(), 1);
  EXPECT_EQ(LineIndex("x").lines(), 1);
  EXPECT_EQ(LineIndex("\n\n").lines(), 2);
  // Without a CR anywhere, the lines are found by another way: the same lines.
  const LineIndex unix_lines("a\nbc\n\nd");
  EXPECT_EQ(unix_lines.lines(), 4);
  EXPECT_EQ(unix_lines.line_of(2), 2);
  EXPECT_EQ(unix_lines.line_of(5), 3);
  EXPECT_EQ(unix_lines.line_of(6), 4);
}

}  // namespace
}  // namespace offset_survey::formats::xml_source_test
