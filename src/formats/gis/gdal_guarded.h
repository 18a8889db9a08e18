// The module's reader and writer as the program sees them: each call of theirs made where
// no exception can leave it. An exception (memory running out, most likely) becomes the
// call's failure, with error() saying what it was, for no exception may cross into the
// program, which was built apart from the module and may be built without them in mind.
#ifndef OFFSET_SURVEY_FORMATS_GIS_GDAL_GUARDED_H
#define OFFSET_SURVEY_FORMATS_GIS_GDAL_GUARDED_H

#include <memory>

#include "formats/gis/gis_writer.h"

namespace offset_survey::formats::gis {

std::unique_ptr<GisWriter> guarded(std::unique_ptr<GisWriter> writer);
std::unique_ptr<GisReader> guarded(std::unique_ptr<GisReader> reader);

}  // namespace offset_survey::formats::gis

#endif  // OFFSET_SURVEY_FORMATS_GIS_GDAL_GUARDED_H
