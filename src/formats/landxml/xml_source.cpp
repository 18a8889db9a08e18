/*
 * Finds out how an XML file's bytes are encoded, checks or converts them to UTF-8, and maps byte
 * offsets to lines. The encoding found by declared_encoding tells a caller whether the bytes are
 * to be checked by first_invalid_utf8 or rewritten by latin1_to_utf8. LineIndex scans a text once
 * and keeps only where its lines start, so the offsets asked of it must be into that same text.
 */
#include "formats/landxml/xml_source.h"

#include <algorithm>

#include "io/ascii.h"

namespace offset_survey::formats {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool xml_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of pseudo-attribute `name` in the declaration's text, or nothing.
std::string_view pseudo_attribute(std::string_view declaration, std::string_view name) {
  for (std::size_t at = declaration.find(name); at != std::string_view::npos;
       at = declaration.find(name, at + 1)) {
    // The name must follow a blank, so that the tail of a longer name does not match; the search
    // then goes on from the next byte.
    if (at == 0 || !xml_blank(declaration[at - 1])) continue;
    std::size_t p = at + name.size();
    while (p < declaration.size() && xml_blank(declaration[p])) ++p;
    if (p == declaration.size() || declaration[p] != '=') continue;
    ++p;
    while (p < declaration.size() && xml_blank(declaration[p])) ++p;
    if (p == declaration.size() || (declaration[p] != '"' && declaration[p] != '\'')) continue;
    const std::size_t value_begin = p + 1;
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    const std::size_t value_end = declaration.find(declaration[p], value_begin);
    if (value_end == std::string_view::npos) return {};
    return declaration.substr(value_begin, value_end - value_begin);
  }
  return {};
}

}  // namespace

EncodingDeclaration declared_encoding(std::string_view bytes) {
  // Tested first because "<?xml" in UTF-16 has a zero byte beside each letter: the test for a
  // declaration would miss it and the answer would be UTF-8.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return {DeclaredEncoding::other, "UTF-16"};
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  // The size test guards bytes[5]. The blank after the name keeps "<?xml-stylesheet" from passing
  // as a declaration.
  if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !xml_blank(bytes[5])) return {};
  const std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return {};
  // The text starts at the blank after "<?xml", which pseudo_attribute needs in front of the first
  // name.
  const std::string_view name = pseudo_attribute(bytes.substr(5, end - 5), "encoding");
  if (name.empty()) return {};
  if (io::equals_ignoring_case(name, "utf-8")) return {DeclaredEncoding::utf8, std::string(name)};
  if (io::equals_ignoring_case(name, "iso-8859-1"))
    return {DeclaredEncoding::iso_8859_1, std::string(name)};
  return {DeclaredEncoding::other, std::string(name)};
}

std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // The bytes that follow a lead byte, and the range the second of them may take, which
    // shuts out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      more = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      more = 2;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      more = 3;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      // Reached by a continuation byte with no lead before it, by 0xC0 and 0xC1, which could only
      // begin overlong forms, and by 0xF5 and above.
      return i;
    }
    for (std::size_t k = 1; k <= more; ++k) {
      if (i + k >= text.size()) return i;
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Only the second byte has the narrowed range. The offset returned is the lead byte's, even
      // when a later byte is at fault or the text ends too soon.
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += more + 1;
  }
  return std::string_view::npos;
}

std::string latin1_to_utf8(std::string_view bytes) {
  std::string text;
  const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  text.reserve(bytes.size() +
               static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), high)));
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      // The top two bits go into the first byte and the low six into the second: 0xE9 gives 0xC0 |
      // 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

LineIndex::LineIndex(std::string_view text) {
  line_starts_.push_back(0);
  // Most files end their lines with LF alone: then memchr passes over a line many bytes at a
  // time. A file with a CR anywhere is walked byte by byte, for CR LF and a lone CR.
  if (text.find('\r') == std::string_view::npos) {
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
      // A line end on the last byte starts no line: "a\nb\n" has four bytes and gives the starts 0
      // and 2.
      if (i + 1 < text.size()) line_starts_.push_back(i + 1);
    }
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // Steps onto the LF of a CR LF, so that the pair ends one line and not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (i + 1 < text.size()) line_starts_.push_back(i + 1);
  }
}

std::int64_t LineIndex::line_of(std::ptrdiff_t offset) const {
  if (offset < 0) return lines();
  const auto after =
      std::upper_bound(line_starts_.begin(), line_starts_.end(), static_cast<std::size_t>(offset));
  return static_cast<std::int64_t>(after - line_starts_.begin());
}

}  // namespace offset_survey::formats
