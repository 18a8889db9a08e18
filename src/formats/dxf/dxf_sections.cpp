/*
 * Writes a drawing as a stream of code and value pairs, all of them through put_group. put_head
 * emits the header and tables and opens the entities section, which put_tail closes, so entities
 * have to be written between the two calls. The extent and the layer list precede the entities in
 * the output, so both must be complete before put_head runs.
 */
#include "formats/dxf/dxf_sections.h"

#include <algorithm>
#include <cstdlib>

#include "numbers/result_format.h"

namespace offset_survey::formats::dxf {

namespace {

void put_point(io::BufferedWriter& out, const char* name, const double (&at)[3]) {
  put_group(out, 9, name);
  put_number(out, 10, at[0]);
  put_number(out, 20, at[1]);
  put_number(out, 30, at[2]);
}

void put_header(io::BufferedWriter& out, const DxfExtent& extent, double mark, double text) {
  put_group(out, 0, "SECTION");
  put_group(out, 2, "HEADER");
  put_group(out, 9, "$ACADVER");
  put_group(out, 1, "AC1009");
  put_group(out, 9, "$DWGCODEPAGE");
  put_group(out, 3, "ANSI_1252");
  put_point(out, "$EXTMIN", extent.low);
  put_point(out, "$EXTMAX", extent.high);
  // Each POINT drawn as a cross of `mark` units rather than a dot no print shows.
  put_group(out, 9, "$PDMODE");
  put_group(out, 70, "3");
  put_group(out, 9, "$PDSIZE");
  put_number(out, 40, mark);
  put_group(out, 9, "$TEXTSIZE");
  put_number(out, 40, text);
  put_group(out, 0, "ENDSEC");
}

void put_table_start(io::BufferedWriter& out, const char* name, std::size_t entries) {
  put_group(out, 0, "TABLE");
  put_group(out, 2, name);
  put_group(out, 70, std::to_string(entries));
}

void put_layer(io::BufferedWriter& out, std::string_view name, int colour) {
  put_group(out, 0, "LAYER");
  put_group(out, 2, name);
  put_group(out, 70, "0");
  put_group(out, 62, std::to_string(colour));
  put_group(out, 6, "CONTINUOUS");
}

// The line type table comes first, as each layer row refers to CONTINUOUS by name.
void put_tables(io::BufferedWriter& out, std::span<const DxfLayer> layers) {
  put_group(out, 0, "SECTION");
  put_group(out, 2, "TABLES");
  put_table_start(out, "LTYPE", 1);
  put_group(out, 0, "LTYPE");
  put_group(out, 2, "CONTINUOUS");
  put_group(out, 70, "0");
  put_group(out, 3, "Solid line");
  put_group(out, 72, "65");
  put_group(out, 73, "0");
  put_group(out, 40, "0.0");
  put_group(out, 0, "ENDTAB");
  // One more than `layers` holds, for layer 0 written ahead of them: two layers give a count of 3.
  put_table_start(out, "LAYER", layers.size() + 1);
  put_layer(out, "0", 7);
  for (const DxfLayer& layer : layers) put_layer(out, layer.name, layer.colour);
  put_group(out, 0, "ENDTAB");
  put_table_start(out, "STYLE", 1);
  put_group(out, 0, "STYLE");
  put_group(out, 2, "STANDARD");
  put_group(out, 70, "0");
  put_group(out, 40, "0.0");  // no fixed height: each text has its own
  put_group(out, 41, "1.0");
  put_group(out, 50, "0.0");
  put_group(out, 71, "0");
  put_group(out, 42, "2.5");
  put_group(out, 3, "txt");
  put_group(out, 4, "");
  put_group(out, 0, "ENDTAB");
  put_group(out, 0, "ENDSEC");
}

}  // namespace

// Codes are 0 to 1071: three digits right-aligned, or four.
void put_group(io::BufferedWriter& out, int code, std::string_view value) {
  char text[5] = {' ', ' ', ' ', ' ', '\n'};
  // Digits fill the buffer from the right, and code 0 still gets its one digit because the loop
  // body runs before the test. For 1071 the loop stops after 071, and the 1 left over goes into
  // the first place.
  std::size_t first = 3;
  do {
    text[first--] = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code != 0 && first > 0);
  if (code != 0) text[0] = static_cast<char>('0' + code);
  const std::size_t start = text[0] == ' ' ? 1 : 0;
  out.put(std::string_view(text + start, 5 - start));
  out.put(value);
  out.put('\n');
}

void put_number(io::BufferedWriter& out, int code, double value) {
  put_group(out, code, fixed_digits(format_shortest(value).view()));
}

std::string fixed_digits(std::string_view shortest) {
  const auto e = shortest.find('e');
  if (e == std::string_view::npos) return std::string(shortest);
  const int exponent = std::atoi(std::string(shortest.substr(e + 1)).c_str());
  // Past 30 either way the text keeps its exponent, which bounds the zeros added below.
  if (exponent > 30 || exponent < -30) return std::string(shortest);
  std::string text;
  std::string_view mantissa = shortest.substr(0, e);
  if (mantissa.starts_with('-')) {
    text += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  int point = static_cast<int>(mantissa.size());  // digits before the point
  for (const char c : mantissa) {
    if (c == '.') {
      point = static_cast<int>(digits.size());
    } else {
      digits += c;
    }
  }
  // The shifted point falls before, after or among the digits. For -1.25e-05 it is 1 - 5 = -4, so
  // four zeros precede 125; for 5e+06 it is 7 with one digit, so six zeros follow; for 1.234e+02
  // it is 3, giving 123.4.
  point += exponent;
  if (point <= 0) return text + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  const auto size = static_cast<int>(digits.size());
  if (point >= size)
    return text + digits + std::string(static_cast<std::size_t>(point - size), '0');
  return text + digits.substr(0, static_cast<std::size_t>(point)) + '.' +
         digits.substr(static_cast<std::size_t>(point));
}

// The first point replaces the initial zeros, which would otherwise stretch the extent to the
// origin. `empty` is cleared only after both axes, or the first north would be compared with 0.
void DxfExtent::add(double east, double north) {
  const double at[2] = {east, north};
  for (int i = 0; i < 2; ++i) {
    low[i] = empty ? at[i] : std::min(low[i], at[i]);
    high[i] = empty ? at[i] : std::max(high[i], at[i]);
  }
  empty = false;
}

// Heights have a flag of their own because a point may come without one; if none has a height,
// both limits stay 0.
void DxfExtent::add_height(double z) {
  low[2] = heights ? std::min(low[2], z) : z;
  high[2] = heights ? std::max(high[2], z) : z;
  heights = true;
}

void put_head(io::BufferedWriter& out, const DxfExtent& extent, std::span<const DxfLayer> layers,
              double mark, double text) {
  put_header(out, extent, mark, text);
  put_tables(out, layers);
  put_group(out, 0, "SECTION");
  put_group(out, 2, "ENTITIES");
}

void put_tail(io::BufferedWriter& out) {
  put_group(out, 0, "ENDSEC");
  put_group(out, 0, "EOF");
}

}  // namespace offset_survey::formats::dxf
