// What a user meets with an alignment file the program cannot read as it stands, through the
// real binary: each kind is named, with what to do, and the run stops before any row; a DXF
// drawing cut short is refused with its line, not read as far as it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::alignment_file_kinds_cli_test {
namespace {

using namespace std::string_literals;

struct Refused {
  const char* what;
  std::string bytes;
  std::string message;  // after "<path>:"
};

// A DXF drawing of one LINE, its lines ended by `end`.
std::string dxf_line(const std::string& end) {
  std::string text;
  for (const char* line :
       {"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8", "road",   "10", "0",
        "20", "0",       "11", "100",      "21", "0",    "0", "ENDSEC", "0",  "EOF"})
    text += std::string(line) + end;
  return text;
}

// "<a/>" with each character two bytes, low byte first or last.
std::string utf16(const std::string& text, bool little) {
  std::string out;
  for (const char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

TEST(AlignmentFileKinds, EachKindThatCannotBeReadIsNamedWithWhatToDo) {
  const std::string xml = "<?xml version=\"1.0\"?>\n<LandXML/>\n";
  const std::vector<Refused> cases = {
      {"UTF-16 LE with its mark", "\xFF\xFE"s + utf16(xml, true),
       " a UTF-16 file (its byte-order mark says so): save it as UTF-8\n"},
      {"UTF-16 BE with its mark", "\xFE\xFF"s + utf16(xml, false),
       " a UTF-16 file (its byte-order mark says so): save it as UTF-8\n"},
      {"UTF-16 LE without a mark", utf16(xml, true),
       " a UTF-16 file (its first bytes say so): save it as UTF-8\n"},
      {"UTF-32 LE with its mark", "\xFF\xFE\0\0<\0\0\0"s,
       " a UTF-32 file (its byte-order mark says so): save it as UTF-8\n"},
      {"binary DXF", "AutoCAD Binary DXF\r\n\x1a\0\0\0"s,
       " a binary DXF drawing: save it as an ASCII DXF\n"},
      {"DXF with CR line ends", dxf_line("\r"),
       " a DXF drawing whose lines end in CR alone: save it with LF or CR LF line ends\n"},
  };
  TempFolder folder;
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.what);
    const std::string path = folder / "road";
    write_file(path, refused.bytes);
    const ProgramRun got = run_batch({"--alignment=" + path}, "chainage,offset,side\n10,0,left\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, path + ":" + refused.message);
    EXPECT_EQ(got.status, 2);
  }
}

// The same drawing with LF or CR LF line ends is read, so the CR check takes only CR alone.
TEST(AlignmentFileKinds, ADxfWithLfOrCrLfLineEndsIsRead) {
  TempFolder folder;
  for (const std::string end : {"\n", "\r\n"}) {
    const std::string path = folder / "road.dxf";
    write_file(path, dxf_line(end));
    const ProgramRun got = run_batch({"--alignment=" + path}, "chainage,offset,side\n10,0,left\n");
    EXPECT_EQ(got.out, "chainage,offset,side,x,y\n10,0,left,0.00,10.00\n");
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
  }
}

// A drawing cut short within its ENTITIES, before its EOF, or within a polyline whose group 90
// counts more vertices than follow; each gave a road before, from what there was.
TEST(AlignmentFileKinds, ADxfCutShortIsRefusedWithItsLine) {
  const std::string whole = dxf_line("\n");
  const std::string polyline =
      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nroad\n90\n3\n"
      "10\n0\n20\n0\n10\n100\n20\n0\n0\nENDSEC\n0\nEOF\n";
  const std::vector<Refused> cases = {
      {"within ENTITIES", whole.substr(0, whole.find("0\nENDSEC")),
       "16: the file ends within the section begun at line 2, with no ENDSEC: it is cut short\n"},
      {"before EOF", whole.substr(0, whole.find("0\nEOF")),
       "18: the file ends with no EOF: it is cut short\n"},
      {"fewer vertices than group 90", polyline,
       "10: LWPOLYLINE: group 90 gives 3 vertices, but the polyline has 2: the file may be cut "
       "short\n"},
  };
  TempFolder folder;
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.what);
    const std::string path = folder / "road.dxf";
    write_file(path, refused.bytes);
    const ProgramRun got = run_batch({"--alignment=" + path}, "chainage,offset,side\n10,0,left\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, path + ":" + refused.message);
    EXPECT_EQ(got.status, 2);
  }
}

// A Latin-1 name in a file read as UTF-8, declared so or for want of a declaration, is an
// error with its line; declared ISO-8859-1, the same bytes are read. It passed through raw.
TEST(AlignmentFileKinds, LatinOneBytesInAUtf8FileAreAnErrorWithTheirLine) {
  const auto landxml = [](const std::string& declaration) {
    return declaration +
           "\n<LandXML>\n<Alignments>\n<Alignment name=\"caf\xE9\" staStart=\"0\">\n"
           "<CoordGeom>\n<Line><Start>0 0</Start><End>100 0</End></Line>\n</CoordGeom>\n"
           "</Alignment>\n</Alignments>\n</LandXML>\n";
  };
  const std::string refused =
      ":4: a byte that is not UTF-8 (0xE9), in a file read as UTF-8: save it as UTF-8, or "
      "declare its encoding, e.g. encoding=\"ISO-8859-1\"\n";
  TempFolder folder;
  const std::string book = "chainage,offset,side\n10,0,left\n";
  for (const std::string declaration : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""}) {
    SCOPED_TRACE(declaration);
    const std::string path = folder / "road.xml";
    write_file(path, landxml(declaration));
    const ProgramRun got = run_batch({"--alignment=" + path}, book);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, path + refused);
    EXPECT_EQ(got.status, 2);
  }
  const std::string path = folder / "latin.xml";
  write_file(path, landxml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
  const ProgramRun got = run_batch({"--alignment=" + path}, book);
  EXPECT_EQ(got.out, "chainage,offset,side,x,y\n10,0,left,10.00,0.00\n");
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

}  // namespace
}  // namespace offset_survey::testing::alignment_file_kinds_cli_test
