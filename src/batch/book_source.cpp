/*
 * Opens the book as plain CSV or as a GIS layer, and turns a failure of either into a status with
 * its message. open() has to come before read(), which takes from the layer once there is one.
 * failure() comes after the last piece, since an empty piece can mean the end or an error.
 */
#include "batch/book_source.h"

#include <cstring>
#include <string>

#include "batch/messages.h"
#include "formats/gis/gis_module.h"

namespace offset_survey::batch {

std::optional<int> BookSource::open() {
  const std::string name = escaped(options_.input);
  // Checked first, so that a file error is reported without loading the GIS module.
  if (file_.error() != 0) {
    return cannot_run("cannot open '" + name + "': " + std::strerror(file_.error()));
  }
  if (!gis_) return std::nullopt;
  std::string error;
  formats::GisModule* module = formats::load_gis_module(error);
  if (module == nullptr) return cannot_run("'" + name + "': " + error);
  const formats::GisSource source{options_.input, options_.layer, options_.crs, options_.delimiter,
                                  options_.inverse};
  layer_ = module->read(source, error);
  if (!layer_) return cannot_run("'" + name + "': " + printable(error));
  return std::nullopt;
}

std::optional<int> BookSource::failure() const {
  const std::string name = escaped(options_.input);
  if (layer_ && !layer_->error().empty()) {
    return cannot_run("cannot read '" + name + "': " + printable(layer_->error()));
  }
  if (file_.error() != 0) {
    return cannot_run("cannot read '" + name + "': " + std::strerror(file_.error()));
  }
  return std::nullopt;
}

}  // namespace offset_survey::batch
