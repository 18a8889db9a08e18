/*
 * Scans a field once to choose the form, then writes it straight to the output in pieces, with no
 * quoted copy built.
 */
#include "formats/csv/csv_fields.h"

namespace offset_survey::formats {

namespace {

bool needs_quotes(std::string_view field, char delimiter) {
  for (const char c : field) {
    if (c == delimiter || c == '"' || c == '\n' || c == '\r') return true;
  }
  return false;
}

}  // namespace

void put_csv_field(io::BufferedWriter& out, std::string_view field, char delimiter) {
  if (!needs_quotes(field, delimiter)) {
    out.put(field);
    return;
  }
  out.put('"');
  for (;;) {
    const auto quote = field.find('"');
    // At npos this is the whole rest, so the tail goes out before the break.
    out.put(field.substr(0, quote));
    if (quote == std::string_view::npos) break;
    out.put("\"\"");
    field.remove_prefix(quote + 1);
  }
  out.put('"');
}

}  // namespace offset_survey::formats
