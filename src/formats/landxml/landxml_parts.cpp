/*
 * Cuts the listed contents out of a text, parses what is left as a skeleton, and later parses each
 * content in slices through one reused document. The constructor builds the skeleton text and the
 * tables of its cuts, from which offset_of leads a node back to its place in the whole text. Each
 * new part overwrites part_text_, part_ and part_begin_, so a node handed to a callback is valid
 * only until the next part is parsed. rest_parses belongs after the reading, since it goes by what
 * read_ and unparsable_ have recorded.
 */
#include "formats/landxml/landxml_parts.h"

#include <algorithm>
#include <utility>

namespace offset_survey::formats::landxml {
namespace {

// Large enough that a part's parse costs little beyond its bytes, small enough that its tree
// is a few hundred kilobytes.
constexpr std::size_t kPartBytes = std::size_t{64} * 1024;

}  // namespace

std::unique_ptr<LandXmlParts> LandXmlParts::open(std::string_view text) {
  auto contents = scan_geometry(text);
  if (!contents || contents->empty()) return nullptr;
  std::unique_ptr<LandXmlParts> parts(new LandXmlParts(text, std::move(*contents)));
  std::string& skeleton = parts->skeleton_text_;
  // The tree points into skeleton_text_, which the parse also alters, so the string must stay
  // unmoved as long as skeleton_ lives. That is why the object is made on the heap first and
  // parsed there.
  if (!parts->skeleton_.load_buffer_inplace(skeleton.data(), skeleton.size(), kParseOptions,
                                            pugi::encoding_utf8)) {
    return nullptr;
  }
  return parts;
}

// The contents must be in text order and must not overlap. With 100 bytes and contents at 20 to 50
// and 60 to 90, the skeleton has 40 bytes, cut_at_ is {20, 30} and cut_before_ is {30, 60}.
LandXmlParts::LandXmlParts(std::string_view text, std::vector<GeometryContent> contents)
    : text_(text), contents_(std::move(contents)), read_(contents_.size(), false) {
  std::size_t left_out = 0;
  for (const GeometryContent& content : contents_) left_out += content.end - content.begin;
  skeleton_text_.reserve(text.size() - left_out);
  std::size_t from = 0;
  left_out = 0;
  for (const GeometryContent& content : contents_) {
    skeleton_text_.append(text.substr(from, content.begin - from));
    left_out += content.end - content.begin;
    cut_at_.push_back(skeleton_text_.size());
    cut_before_.push_back(left_out);
    from = content.end;
  }
  skeleton_text_.append(text.substr(from));
}

std::ptrdiff_t LandXmlParts::offset_of(pugi::xml_node node) const {
  const std::ptrdiff_t offset = node.offset_debug();
  if (offset < 0) return offset;
  if (node.root() != skeleton_) return offset + static_cast<std::ptrdiff_t>(part_begin_);
  // The last cut at or before the offset tells how much to add back. With cuts at {20, 30} and
  // {30, 60} left out, offset 25 becomes 55; offset 20 lies just after the first cut and becomes
  // 50.
  const auto after =
      std::upper_bound(cut_at_.begin(), cut_at_.end(), static_cast<std::size_t>(offset));
  if (after == cut_at_.begin()) return offset;
  const auto cut = static_cast<std::size_t>(after - cut_at_.begin()) - 1;
  return offset + static_cast<std::ptrdiff_t>(cut_before_[cut]);
}

const GeometryContent* LandXmlParts::content_of(pugi::xml_node geometry) const {
  const std::ptrdiff_t offset = offset_of(geometry);
  // The binary search relies on contents_ being ordered by name, the offset that pugixml reports
  // for the element.
  const auto found = std::lower_bound(contents_.begin(), contents_.end(), offset,
                                      [](const GeometryContent& content, std::ptrdiff_t at) {
                                        return static_cast<std::ptrdiff_t>(content.name) < at;
                                      });
  if (found == contents_.end() || static_cast<std::ptrdiff_t>(found->name) != offset) {
    return nullptr;  // an empty CoordGeom, <CoordGeom/>
  }
  return &*found;
}

std::size_t LandXmlParts::child_count(pugi::xml_node geometry) const {
  const GeometryContent* content = content_of(geometry);
  return content == nullptr ? 0 : content->child_ends.size();
}

bool LandXmlParts::for_each_child(pugi::xml_node geometry,
                                  const std::function<bool(pugi::xml_node)>& each) {
  const GeometryContent* content = content_of(geometry);
  // A false result may come from the callback or from a failed parse; unparsable_ keeps the second
  // case for rest_parses.
  return content == nullptr || parse_content(*content, &each);
}

bool LandXmlParts::rest_parses() {
  for (const GeometryContent& content : contents_) {
    // The index comes from the element's address, so `content` must refer into contents_ and not
    // to a copy. A content whose callback stopped early is parsed again from its beginning.
    if (!read_[static_cast<std::size_t>(&content - contents_.data())] &&
        !parse_content(content, nullptr)) {
      return false;
    }
  }
  return !unparsable_;
}

bool LandXmlParts::parse_part(std::size_t begin, std::size_t end) {
  part_begin_ = begin;
  part_text_.assign(text_.substr(begin, end - begin));
  // parse_fragment lets a part without any element, such as bare white space, load instead of
  // failing.
  return static_cast<bool>(part_.load_buffer_inplace(part_text_.data(), part_text_.size(),
                                                     kParseOptions | pugi::parse_fragment,
                                                     pugi::encoding_utf8));
}

// The content in parts of whole elements, each up to kPartBytes or one element; the last
// takes what follows the last element.
bool LandXmlParts::parse_content(const GeometryContent& content,
                                 const std::function<bool(pugi::xml_node)>* each) {
  std::size_t begin = content.begin;
  std::size_t child = 0;
  for (;;) {
    std::size_t end = begin;
    // The first element is taken whatever its size. The size is tested before each further one, so
    // elements of 40 KiB go two to a part.
    while (child < content.child_ends.size() && (end == begin || end - begin < kPartBytes)) {
      end = content.child_ends[child++];
    }
    // Stretching the last part to the content's end gets trailing text and comments parsed too,
    // and lets the loop finish.
    if (child == content.child_ends.size()) end = content.end;
    if (!parse_part(begin, end)) {
      unparsable_ = true;
      return false;
    }
    if (each != nullptr) {
      for (const pugi::xml_node node : part_.children())
        if (!(*each)(node)) return false;
    }
    if (end == content.end) {
      read_[static_cast<std::size_t>(&content - contents_.data())] = true;
      return true;
    }
    begin = end;
  }
}

}  // namespace offset_survey::formats::landxml
