// Why by hand: pugixml, the XML library here, builds a tree and has no streaming interface,
// and the scan needs only where elements begin and end, not their content. It finds each
// '<' with memchr and reads just enough after it to pass the markup that begins there.
#include "formats/landxml/geometry_scan.h"

namespace offset_survey::formats {
namespace {

constexpr std::string_view kNameEnds = " \t\r\n/>";

bool is_coord_geom(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return (colon == std::string_view::npos ? name : name.substr(colon + 1)) == "CoordGeom";
}

// The offset just after `close`, searched from `from`; npos where it is not there.
std::size_t after(std::string_view text, std::size_t from, std::string_view close) {
  const std::size_t at = text.find(close, from);
  return at == std::string_view::npos ? at : at + close.size();
}

// A start or empty-element tag from its '<' at `at`: where it ends (just after its '>'),
// and whether it is empty ("/>"). Quoted attribute values may hold '>' and '/'.
struct Tag {
  std::size_t end = std::string_view::npos;
  bool empty = false;
};

Tag start_tag(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return {};
    } else if (c == '>') {
      return {i + 1, text[i - 1] == '/'};
    } else if (c == '<') {
      return {};
    }
  }
  return {};
}

class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}

  std::optional<std::vector<GeometryContent>> run() {
    std::size_t at = text_.find('<');
    while (at != std::string_view::npos) {
      const std::size_t next = markup(at);
      if (next == std::string_view::npos) return std::nullopt;
      at = text_.find('<', next);
    }
    if (depth_ != 0 || open_) return std::nullopt;
    return std::move(found_);
  }

 private:
  // Passes the markup that begins at `at`; where it ends, or npos where the scan gives up.
  std::size_t markup(std::size_t at) {
    const std::string_view rest = text_.substr(at);
    if (rest.starts_with("<!--")) return after(text_, at + 4, "-->");
    if (rest.starts_with("<![CDATA[")) return after(text_, at + 9, "]]>");
    if (rest.starts_with("<?")) return after(text_, at + 2, "?>");
    if (rest.starts_with("<!")) return std::string_view::npos;  // a DOCTYPE, or worse
    if (rest.starts_with("</")) return end_tag(at);
    return start(at);
  }

  std::size_t start(std::size_t at) {
    const Tag tag = start_tag(text_, at);
    if (tag.end == std::string_view::npos) return tag.end;
    const std::size_t name_end = text_.find_first_of(kNameEnds, at + 1);
    const std::string_view name = text_.substr(at + 1, name_end - at - 1);
    if (tag.empty) {
      if (open_ && depth_ == inside_) found_.back().child_ends.push_back(tag.end);
      return tag.end;
    }
    if (is_coord_geom(name)) {
      if (open_) return std::string_view::npos;
      open_ = true;
      inside_ = depth_ + 1;
      found_.push_back({at + 1, tag.end, 0, {}});
    }
    ++depth_;
    return tag.end;
  }

  std::size_t end_tag(std::size_t at) {
    const std::size_t end = after(text_, at + 2, ">");
    if (end == std::string_view::npos || depth_ == 0) return std::string_view::npos;
    --depth_;
    if (open_ && depth_ == inside_) found_.back().child_ends.push_back(end);
    if (open_ && depth_ + 1 == inside_) {
      open_ = false;
      found_.back().end = at;
    }
    return end;
  }

  std::string_view text_;
  std::size_t depth_ = 0;   // elements open
  std::size_t inside_ = 0;  // the depth of the open CoordGeom's content
  bool open_ = false;
  std::vector<GeometryContent> found_;
};

}  // namespace

std::optional<std::vector<GeometryContent>> scan_geometry(std::string_view text) {
  return Scan(text).run();
}

}  // namespace offset_survey::formats
