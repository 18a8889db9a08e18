// The text of an XML file as its parser is given it: the encoding its declaration names,
// its bytes in UTF-8, and the line of any byte offset into those bytes. Line ends are LF,
// CR LF and a lone CR, as XML reads them; ISO-8859-1 maps every byte to one character, so a
// file's lines are the same before and after it is put into UTF-8.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_XML_SOURCE_H
#define OFFSET_SURVEY_FORMATS_LANDXML_XML_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace offset_survey::formats {

enum class DeclaredEncoding { utf8, iso_8859_1, other };

struct EncodingDeclaration {
  DeclaredEncoding encoding = DeclaredEncoding::utf8;  // UTF-8 where none is declared
  std::string name;                                    // as written; empty where none is
};

// The encoding named by the XML declaration at the start of `bytes` (after a UTF-8
// byte-order mark). A UTF-16 byte-order mark is "other", named "UTF-16".
//   "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>" -> iso_8859_1
//   "<LandXML/>" -> utf8, ""
EncodingDeclaration declared_encoding(std::string_view bytes);

// ISO-8859-1 bytes as UTF-8: each byte from 0x80 on becomes two. "\xE9" -> "\xC3\xA9"
std::string latin1_to_utf8(std::string_view bytes);

// The offset of the first byte that does not begin or continue a UTF-8 character (an
// overlong form, a surrogate and a code point past U+10FFFF are none), or npos where all do.
//   "caf\xC3\xA9" -> npos    "caf\xE9 au lait" -> 3
std::size_t first_invalid_utf8(std::string_view text);

// The lines of a text, to find the line an offset stands on.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);
  // The line of the byte at `offset`, from 1; an offset at or past the end, or a negative
  // one, gives the last line that has a byte.
  std::int64_t line_of(std::ptrdiff_t offset) const;
  // How many lines the text has: 1 for an empty one; a line end at the very end starts no
  // line.
  std::int64_t lines() const { return static_cast<std::int64_t>(line_starts_.size()); }

 private:
  std::vector<std::size_t> line_starts_;  // the offset each line begins at, ascending
};

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_XML_SOURCE_H
