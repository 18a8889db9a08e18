/*
 * Opens a run's output, gives the pass somewhere to write and puts the finished file into its
 * place. open() picks the route from the plan: standard output, a CSV file, a DXF drawing or a GIS
 * file; the last two share writer_ and gis_. commit() tells the routes apart by which of the
 * optional members open() filled, so it must follow a successful open(). Failures are said where
 * they are found and come back as a status.
 */
#include "batch/result_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/messages.h"
#include "formats/dxf/dxf_writer.h"
#include "formats/gis/gis_module.h"
#include "io/ascii.h"

namespace offset_survey::batch {

const char* replacement_refusal(const std::string& path, int book_fd, int alignment_fd) {
  const char* why = io::replacement_refused(path, book_fd);
  // The book's reason takes precedence; a negative descriptor means there is no alignment file to
  // compare with.
  if (why == nullptr && alignment_fd >= 0) {
    why = io::replacement_refused(path, alignment_fd, "it is the alignment file");
  }
  return why;
}

std::optional<int> ResultOutput::refused(const std::string& path, int book_fd,
                                         int alignment_fd) const {
  const char* why = replacement_refusal(path, book_fd, alignment_fd);
  if (why == nullptr) return std::nullopt;
  return cannot_run("--output: will not write over '" + escaped(path) + "': " + why);
}

std::optional<int> ResultOutput::cannot_write(int error) const {
  return cannot_run("--output: cannot write '" + escaped(options_.output) +
                    "': " + std::strerror(error));
}

// What a run writes stops quietly when its reader has gone (`... | head`): nobody is left
// to read a message about it.
int ResultOutput::csv_failure() {
  if (csv_file_) return *cannot_write(csv_file_->out().error());
  if (standard_output_.error() == EPIPE) return kCannotRun;
  return cannot_run(std::string("standard output: ") + std::strerror(standard_output_.error()));
}

std::optional<int> ResultOutput::gis_failed(const std::string& why) const {
  return cannot_run("--output: '" + escaped(options_.output) + "': " + printable(why));
}

std::optional<int> ResultOutput::open(int book_fd, int alignment_fd, double tolerance) {
  if (plan_.output == OutputKind::standard_output) return std::nullopt;
  // Asked before any file is made, so that a refused path is left untouched.
  if (const auto status = refused(options_.output, book_fd, alignment_fd)) return status;
  if (plan_.output == OutputKind::gis_file) return open_gis(tolerance);
  csv_file_.emplace(options_.output);
  if (csv_file_->error() != 0) return cannot_write(csv_file_->error());
  return std::nullopt;
}

// A drawing needs no GDAL: the module is not even loaded. A --crs that nothing else reads
// is neither checked nor kept, which the run says rather than drop it unseen.
std::optional<int> ResultOutput::open_dxf(double tolerance) {
  if (!options_.crs.empty() && plan_.book != BookKind::gis &&
      plan_.lines != LineKind::gis_alignment) {
    say("warning: --crs: a DXF drawing keeps no coordinate reference system; '" +
        escaped(options_.crs) + "' is not written");
  }
  // The scale in the request below, 0.001 / tolerance, is the metres in one unit of the book:
  // 0.001 / 0.001 = 1 for metres, and about 0.001 / 0.00328084 = 0.3048 for feet.
  dxf_file_.emplace(options_.output);
  if (dxf_file_->error() != 0) return cannot_write(dxf_file_->error());
  // `tolerance` is 1 mm in the book's unit.
  const formats::DxfRequest request{options_.output, 0.001 / tolerance, options_.perpendiculars};
  std::string error;
  writer_ = formats::open_dxf(dxf_file_->out(), request, error);
  if (!writer_) return gis_failed(error);
  gis_.emplace(*writer_, options_.perpendiculars, tolerance, options_.decimals,
               options_.station_format);
  return std::nullopt;
}

std::optional<int> ResultOutput::open_gis(double tolerance) {
  // Decided before the module is loaded, so that a drawing can be made where GDAL is not
  // installed.
  if (io::equals_ignoring_case(plan_.driver, "dxf")) return open_dxf(tolerance);
  std::string error;
  formats::GisModule* module = formats::load_gis_module(error);
  if (module == nullptr) return cannot_run("--output: " + error);
  gis_files_.emplace(options_.output);
  if (gis_files_->error() != 0) return cannot_write(gis_files_->error());
  if (plan_.driver == "ESRI Shapefile") {
    // These are spatial index files beside a shapefile. Ones left from an older file would index
    // shapes that are no longer there.
    gis_files_->remove_stale({".qix", ".sbn", ".sbx", ".QIX", ".SBN", ".SBX"});
  }
  // The driver is given the replacement's own file name, not the --output path, which changes only
  // at the commit.
  const formats::GisRequest request{gis_files_->file(), plan_.driver, options_.crs,
                                    options_.perpendiculars, tolerance};
  writer_ = module->open(request, error);
  if (!writer_) return gis_failed(error);
  gis_.emplace(*writer_, options_.perpendiculars, tolerance, options_.decimals,
               options_.station_format);
  return std::nullopt;
}

std::optional<int> ResultOutput::table_failure() const {
  // An empty error means the pass ended for a reason of its own, which it has already said.
  if (!writer_ || writer_->error().empty()) return std::nullopt;
  return gis_failed(writer_->error());
}

void ResultOutput::pass_on_warnings() const {
  for (const std::string& warning : writer_->warnings()) {
    say("--output: GDAL: " + printable(warning));
  }
}

std::optional<int> ResultOutput::commit(int book_fd, int alignment_fd) {
  if (csv_file_) {
    if (!csv_file_->commit()) return cannot_write(csv_file_->error());
    return std::nullopt;
  }
  // Neither a CSV file nor a writer: the results went to standard output, and there is nothing to
  // move.
  if (!writer_) return std::nullopt;
  // Must come before the steps below, which use gis_files_: a drawing has a writer too, but leaves
  // that member empty.
  if (dxf_file_) return commit_dxf();
  // The result is kept while the warnings are passed on, so that they are said whether or not the
  // close succeeded, and before its error.
  const bool closed = writer_->close();
  pass_on_warnings();
  if (!closed) return gis_failed(writer_->error());
  // A driver that kept its dataset elsewhere has left nothing to put in the file's place.
  if (::access(gis_files_->file().c_str(), F_OK) != 0) {
    return gis_failed(plan_.driver + " wrote no file: its results are lost");
  }
  // A GIS format may consist of several files, so each path to be replaced is checked against the
  // book and the alignment file, not just the one --output names.
  const bool moved = gis_files_->commit(
      [&](const std::string& path) { return replacement_refusal(path, book_fd, alignment_fd); });
  if (moved) return std::nullopt;
  // A refusal is looked at before the error number, because it has a reason in words and the name
  // of the file concerned.
  if (gis_files_->refusal() != nullptr) {
    return cannot_run("--output: will not write over '" + escaped(gis_files_->refused_name()) +
                      "': " + gis_files_->refusal());
  }
  if (gis_files_->error() == EISDIR) {
    return gis_failed(plan_.driver + " writes a folder, not a file");
  }
  return cannot_write(gis_files_->error());
}

std::optional<int> ResultOutput::commit_dxf() {
  // Closed first: a drawing that fails to close is not committed, and the older file keeps its
  // place.
  if (!writer_->close()) return gis_failed(writer_->error());
  if (!dxf_file_->commit()) return cannot_write(dxf_file_->error());
  return std::nullopt;
}

}  // namespace offset_survey::batch
