// The file of --alignment: read whole (up to the LandXML limit, 256 MiB), built into its
// alignments, and its warnings said; or a GIS file's layer of lines, through the GDAL
// module. A file that cannot be used is said as
// "FILE:LINE: what" and the run cannot be made.
#ifndef OFFSET_SURVEY_BATCH_ALIGNMENT_SOURCE_H
#define OFFSET_SURVEY_BATCH_ALIGNMENT_SOURCE_H

#include <optional>
#include <string>

#include "formats/alignment_file.h"
#include "formats/gis/gis_writer.h"
#include "io/file_input.h"

namespace offset_survey::batch {

// The alignments of the file `input` reads (opened from `path`), or none where the file
// cannot be used, said on standard error. `delimiter` is the book's, for a CSV polyline.
std::optional<formats::AlignmentFile> load_alignment_file(io::FileInput& input,
                                                          const std::string& path, char delimiter);

// The alignments of a GIS file's layer of lines, read by the GDAL module, or none where
// they cannot be used, said on standard error as a file's are.
std::optional<formats::AlignmentFile> load_gis_alignments(const formats::GisLineSource& source);

// "road.xml:12: " and the like: a place in the alignment file for a message.
std::string alignment_place(const std::string& path, std::int64_t line);

// The whole file, or none where it is larger than a LandXML file may be or cannot be read,
// said as `option`'s: a regular file by its size before it is read, a pipe or a device, which
// tells none, as it is read.
std::optional<std::string> whole_file(io::FileInput& input, const std::string& path,
                                      std::string_view option);

// The reading's alignments with their warnings said, each at its place in `path`, or none
// with its error said.
std::optional<formats::AlignmentFile> said(formats::AlignmentReading reading,
                                           const std::string& path);

}  // namespace offset_survey::batch

#endif  // OFFSET_SURVEY_BATCH_ALIGNMENT_SOURCE_H
