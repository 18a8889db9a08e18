// Names and texts as a DXF R12 drawing holds them. The file's code page is ANSI_1252
// (formats/dxf/dxf_writer.h): a character of Latin-1 is its one byte there, any other of
// a text is written as AutoCAD writes it, \U+ and four hexadecimal digits, which GDAL and
// the CAD programs turn back into the character.
#ifndef OFFSET_SURVEY_FORMATS_DXF_DXF_NAMES_H
#define OFFSET_SURVEY_FORMATS_DXF_DXF_NAMES_H

#include <string>
#include <string_view>

namespace offset_survey::formats::dxf {

// A text entity's value from UTF-8: a control character (a line break would end the value)
// becomes a space, a byte that is not UTF-8 a question mark, a character beyond U+FFFF too;
// a caret, which DXF reads as the start of a control character, is written "^ ".
//   "Mühle" -> "M\xFChle"   "Łódź" -> "\U+0141\xF3d\U+017A"   "a\nb" -> "a b"   "^" -> "^ "
std::string dxf_text(std::string_view utf8);

// A layer's name from UTF-8: every character a layer's name cannot hold (< > / \ " : ; ?
// * | = ` and the control characters), every one beyond Latin-1 and the caret are an
// underscore; blanks at either end are left out, and an empty name is "_".
//   "Mill Road" -> "Mill Road"   "A/B: east" -> "A_B_ east"   "Łódź" -> "_\xF3d_"
std::string layer_name(std::string_view utf8);

}  // namespace offset_survey::formats::dxf

#endif  // OFFSET_SURVEY_FORMATS_DXF_DXF_NAMES_H
