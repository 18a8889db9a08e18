// CSV fields on output, as the splitter reads them back: a field that holds the delimiter,
// a quote, LF or CR goes in quotes with its quotes doubled; any other field as it is.
// ("a,b", ',') -> "\"a,b\"", ("5\" pipe", ';') -> "\"5\"\" pipe\"", ("12.5", ',') -> "12.5"
#ifndef OFFSET_SURVEY_FORMATS_CSV_CSV_FIELDS_H
#define OFFSET_SURVEY_FORMATS_CSV_CSV_FIELDS_H

#include <string_view>

#include "io/buffered_writer.h"

namespace offset_survey::formats {

void put_csv_field(io::BufferedWriter& out, std::string_view field, char delimiter);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_CSV_CSV_FIELDS_H
