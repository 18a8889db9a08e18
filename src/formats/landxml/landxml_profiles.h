// The design profiles of a LandXML alignment read into plain values: each ProfAlign of each
// Profile, with its vertices. ProfSurf (the ground, not the design) and Feature are skipped.
// Part of the LandXML reader (formats/landxml/landxml.h); not for use on its own.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_PROFILES_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_PROFILES_H

#include <pugixml.hpp>

#include "formats/landxml/landxml.h"
#include "formats/landxml/landxml_values.h"

namespace offset_survey::formats::landxml {

// The profiles under `alignment` into `out.profiles`; false on a fault, which `values` keeps.
bool read_profiles(ValueReader& values, pugi::xml_node alignment, LandXmlAlignment& out);

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_PROFILES_H
