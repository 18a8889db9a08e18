/*
 * Turns the value of --alignment into alignments, by one of two routes that meet in said(). A text
 * file goes through whole_file(), which bounds its size while reading, and on to the parser; a GIS
 * source skips the byte reading and goes to the module's reader. Either way the reading holds the
 * alignments or an error, and said() writes out the error or the warnings before it lets the
 * alignments through. An empty optional therefore means that the reason has already been written.
 */
#include "batch/alignment_source.h"

#include <cstdint>
#include <cstring>
#include <variant>

#include "batch/messages.h"
#include "formats/gis/gis_alignment.h"
#include "formats/gis/gis_module.h"
#include "formats/landxml/landxml.h"
#include "io/descriptors.h"
#include "io/file_status.h"

namespace offset_survey::batch {

std::optional<std::string> whole_file(io::FileInput& input, const std::string& path,
                                      std::string_view option) {
  const std::string place = std::string(option) + ": '" + escaped(path) + "': ";
  std::string bytes;
  // A regular file tells its size: one over the limit is refused before any of it is read,
  // with that size; one within it is room enough, with no growing by doubling, which would
  // hold twice the file.
  if (const auto size = io::regular_file_size(input.fd())) {
    if (const auto refused = formats::landxml_size_refusal(*size)) {
      say(place + refused->message);
      return std::nullopt;
    }
    bytes.reserve(static_cast<std::size_t>(*size));
  }
  // An empty piece ends the loop at the end of the input and on a failed read alike, so
  // input.error() has to be asked afterwards; without that a broken read would pass for a short
  // file.
  for (std::string_view piece = input.read(); !piece.empty(); piece = input.read()) {
    // A pipe or a device tells no size: all that is known is that it holds more.
    if (formats::landxml_size_refusal(bytes.size() + piece.size())) {
      say(place + "the file has more than " + std::to_string(formats::kMaxLandXmlBytes) +
          " bytes, the most read");
      return std::nullopt;
    }
    bytes.append(piece);
  }
  if (input.error() != 0) {
    say(std::string(option) + ": cannot read '" + escaped(path) +
        "': " + std::strerror(input.error()));
    return std::nullopt;
  }
  return bytes;
}

namespace {}  // namespace

std::optional<formats::AlignmentFile> said(formats::AlignmentReading reading,
                                           const std::string& path) {
  // The error case leaves here, because std::get below throws std::bad_variant_access on a reading
  // that holds no file.
  if (const auto* error = std::get_if<formats::AlignmentFileError>(&reading)) {
    io::write_message(alignment_place(path, error->line) + printable(error->message) + '\n');
    return std::nullopt;
  }
  auto& file = std::get<formats::AlignmentFile>(reading);
  for (const formats::AlignmentWarning& warning : file.warnings) {
    io::write_message(alignment_place(path, warning.line) +
                      "warning: " + printable(warning.message) + '\n');
  }
  // `file` is a reference into `reading`, which a plain return would copy, warnings and all.
  return std::move(file);
}

std::string alignment_place(const std::string& path, std::int64_t line) {
  std::string place = escaped(path) + ":";
  // A fault without a line of its own comes with 0, and its place is then "road.xml: ".
  if (line > 0) place += std::to_string(line) + ":";
  return place + " ";
}

std::optional<formats::AlignmentFile> load_alignment_file(io::FileInput& input,
                                                          const std::string& path, char delimiter) {
  auto bytes = whole_file(input, path, "--alignment");
  if (!bytes) return std::nullopt;
  return said(formats::read_alignment_file(std::move(*bytes), delimiter), path);
}

std::optional<formats::AlignmentFile> load_gis_alignments(const formats::GisLineSource& source) {
  std::string error;
  formats::GisModule* module = formats::load_gis_module(error);
  if (module == nullptr) {
    say("--alignment: '" + escaped(source.path) + "': " + error);
    return std::nullopt;
  }
  return said(formats::read_gis_alignments(module->read_lines(source)), source.path);
}

}  // namespace offset_survey::batch
