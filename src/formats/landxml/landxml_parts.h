// A LandXML text read in parts, so that the tree of a long alignment is never held whole:
// its skeleton (all of it but what its CoordGeom elements hold) as one document, and each
// CoordGeom's children as documents of some 64 KiB of text at a time, one after the other.
// Every node's offset in the file is known, for the lines of messages.
//
// Reading in parts gives what reading the whole text gives, or it must not be used: where
// the text cannot be split (geometry_scan.h), or a part does not parse, the caller parses
// the whole text, which then says what is wrong. Part of the LandXML reader
// (formats/landxml/landxml.h); not for use on its own.
#ifndef OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_PARTS_H
#define OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_PARTS_H

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/landxml/geometry_scan.h"
#include "formats/landxml/landxml_values.h"

namespace offset_survey::formats::landxml {

// The options both ways of reading parse with: the default ones expand only the predefined
// entities and character references; parse_doctype keeps a DOCTYPE as a node, only so that
// it can be refused; parse_embed_pcdata keeps an element's text in the element, not in a
// node of its own, which saves a node for each point.
inline constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_doctype | pugi::parse_embed_pcdata;

class LandXmlParts final : public NodeOffsets {
 public:
  // Nothing where the text cannot be read in parts: the scan gives nothing, there is no
  // geometry to split off, or the skeleton does not parse.
  static std::unique_ptr<LandXmlParts> open(std::string_view text);

  const pugi::xml_document& skeleton() const { return skeleton_; }

  // How many elements the CoordGeom `geometry` (a node of the skeleton) holds.
  std::size_t child_count(pugi::xml_node geometry) const;

  // Calls `each` with every top-level node `geometry` holds, in order, until `each` returns
  // false; false where it did, or where a part did not parse.
  bool for_each_child(pugi::xml_node geometry, const std::function<bool(pugi::xml_node)>& each);

  // Whether every content not read to its end parses: the whole text would fail on one
  // that does not.
  bool rest_parses();

  std::ptrdiff_t offset_of(pugi::xml_node node) const override;

 private:
  LandXmlParts(std::string_view text, std::vector<GeometryContent> contents);
  const GeometryContent* content_of(pugi::xml_node geometry) const;
  bool parse_part(std::size_t begin, std::size_t end);
  bool parse_content(const GeometryContent& content,
                     const std::function<bool(pugi::xml_node)>* each);

  std::string_view text_;
  std::vector<GeometryContent> contents_;
  std::vector<bool> read_;  // which contents have been parsed to their end
  std::string skeleton_text_;
  // Where skeleton_text_ leaves a content out: its offset there, and how much of the text
  // is left out before that offset and at it.
  std::vector<std::size_t> cut_at_;
  std::vector<std::size_t> cut_before_;
  pugi::xml_document skeleton_;
  std::string part_text_;
  pugi::xml_document part_;
  std::size_t part_begin_ = 0;
  bool unparsable_ = false;
};

}  // namespace offset_survey::formats::landxml

#endif  // OFFSET_SURVEY_FORMATS_LANDXML_LANDXML_PARTS_H
