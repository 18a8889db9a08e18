// The GDAL module (gis_writer.h), loaded on first use from beside this program: from the
// folder of its own executable (a build tree), or where the package installs it relative
// to that folder. Never from a search path or an environment variable: what the program
// runs is what was installed with it.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GIS_MODULE_H
#define OFFSET_SURVEY_FORMATS_GIS_GIS_MODULE_H

#include <string>

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats {

// The module, loaded once and kept for the rest of the run; null with `error` saying why
// where it is not there (a build without GDAL) or cannot be loaded.
GisModule* load_gis_module(std::string& error);

}  // namespace offset_survey::formats

#endif  // OFFSET_SURVEY_FORMATS_GIS_GIS_MODULE_H
