// Notation: x is the northing and y the easting, as in the book; sx, sy are SVG user units
// (pixels), sx to the right and sy down. A plan point (x, y) is drawn at
//   sx = left + (y - y_min)·scale,  sy = top + (x_max - x)·scale,
// so north is up and both axes have the same scale. t is a position on a base line as a
// fraction of AB from A: the foot of a point's perpendicular is A + t·(B - A).
// The drawing's arithmetic is in Ext, so that no difference of two finite coordinates can
// overflow; it is only a picture, so it needs no checked arithmetic.
#include "batch/sketch.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "batch/options.h"
#include "geometry/extended.h"

namespace offset_survey::batch {

namespace {

// The larger of the plan's two extents is drawn this long.
constexpr Ext kPlotSize = 800;
// Around the plan: room for the ids, the letters A and B and the dashed extensions' ends.
constexpr Ext kMargin = 50;
constexpr Ext kHeader = 60;  // the title and the north arrow above
constexpr Ext kFooter = 50;  // the scale bar below
constexpr Ext kMinWidth = 480;
// The ticks divide the longest base line into at most this many parts.
constexpr double kMostTicks = 15;
// The scale bar is a round length no longer than this.
constexpr Ext kScaleBarMost = 200;
// Feet drawn by one path element: one path for a whole large book would be a single
// attribute value larger than XML parsers accept by default (10 MB in libxml2).
constexpr std::size_t kFeetPerPath = 1000;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // U+2026

// The length of the UTF-8 sequence at the start of `text` and its code point, or 0 when it
// is not a well-formed sequence (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8_sequence(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t size = 0;
  unsigned low = 0x80;  // the allowed range of the second byte
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned next = byte(i);
    if (next < (i == 1 ? low : 0x80u) || next > (i == 1 ? high : 0xBFu)) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  return size;
}

bool is_xml_char(char32_t code) {
  if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
  return code != 0xFFFE && code != 0xFFFF;
}

Ext round_below(Ext value) {
  Ext power = std::pow(10.0L, std::floor(std::log10(value)));
  if (power * 10 <= value) power *= 10;  // log10 a little short of an exact power
  for (const Ext multiple : {5.0L, 2.0L}) {
    if (multiple * power <= value) return multiple * power;
  }
  return power;
}

// A length in metres as the picture writes it: the shortest text, no exponent.
std::string metres(double value) {
  std::array<char, 400> text{};  // the longest fixed form of a double has 309 + 1 + 17 digits
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return std::string(text.data(), result.ptr) + " m";
}

// Writes SVG numbers and elements through the buffered output.
class SvgWriter {
 public:
  explicit SvgWriter(ResultOutput& out) : out_(out) {}

  SvgWriter& operator<<(std::string_view text) {
    out_.put(text);
    return *this;
  }
  // A coordinate in user units, with two decimals and never in exponent form.
  SvgWriter& operator<<(Ext value) {
    std::array<char, 64> text{};
    double shown = static_cast<double>(value);
    if (!(std::abs(shown) < 1e9)) shown = 0;  // out of every plan; never reached for a point
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), shown, std::chars_format::fixed, 2);
    out_.put(std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
    return *this;
  }
  SvgWriter& operator<<(char byte) {
    out_.put(byte);
    return *this;
  }
  SvgWriter& operator<<(std::size_t value) {
    out_.put(std::to_string(value));
    return *this;
  }

 private:
  ResultOutput& out_;
};

}  // namespace

std::string xml_text(std::string_view text, std::size_t max_bytes) {
  std::string result;
  std::size_t taken = 0;
  while (taken < text.size()) {
    char32_t code = 0;
    std::size_t size = utf8_sequence(text.substr(taken), code);
    if (taken + std::max<std::size_t>(size, 1) > max_bytes) {
      result += kEllipsis;
      break;
    }
    if (size == 0 || !is_xml_char(code)) {
      result += kReplacement;
      size = std::max<std::size_t>(size, 1);
    } else {
      switch (code) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        default: result += text.substr(taken, size); break;
      }
    }
    taken += size;
  }
  return result;
}

double round_interval(double length, double most) {
  const Ext least = static_cast<Ext>(length) / most;
  Ext power = std::pow(10.0L, std::floor(std::log10(least)));
  if (power * 10 <= least) power *= 10;
  for (const Ext multiple : {1.0L, 2.0L, 5.0L}) {
    if (multiple * power >= least) return static_cast<double>(multiple * power);
  }
  return static_cast<double>(10 * power);
}

std::size_t Sketch::LineKeyHash::operator()(const std::array<std::uint64_t, 4>& key) const {
  std::uint64_t hash = 1469598103934665603u;
  for (const std::uint64_t b : key) hash = (hash ^ b) * 1099511628211u;
  return static_cast<std::size_t>(hash);
}

Sketch::Sketch(std::string title, Messages& messages)
    : title_(std::move(title)), messages_(messages) {}

std::uint32_t Sketch::line_index(const BaseLine& base) {
  const std::array<std::uint64_t, 4> key{
      std::bit_cast<std::uint64_t>(base.xA), std::bit_cast<std::uint64_t>(base.yA),
      std::bit_cast<std::uint64_t>(base.xB), std::bit_cast<std::uint64_t>(base.yB)};
  const auto [found, added] =
      line_indices_.try_emplace(key, static_cast<std::uint32_t>(lines_.size()));
  if (added) lines_.push_back({base.xA, base.yA, base.xB, base.yB});
  return found->second;
}

void Sketch::point(const ComputedPoint& point) {
  const BaseLine& base = point.base;
  for (const double value : {point.x, point.y, base.xA, base.yA, base.xB, base.yB}) {
    if (!std::isfinite(value)) {
      ++unscaled_;
      return;
    }
  }
  if (count_ == kDrawnPoints) {
    if (dropped_++ == 0) {
      messages_.program("--sketch: more than " + std::to_string(kDrawnPoints) +
                        " points; the sketch shows the first " + std::to_string(kDrawnPoints));
    }
    return;
  }
  const std::uint32_t index = line_index(base);
  Line& line = lines_[index];
  const Ext dx = static_cast<Ext>(line.xB) - line.xA;
  const Ext dy = static_cast<Ext>(line.yB) - line.yA;
  const Ext t = ((point.x - line.xA) * dx + (point.y - line.yA) * dy) / (dx * dx + dy * dy);
  if (std::isfinite(t)) {
    line.t_min = std::min(line.t_min, static_cast<double>(t));
    line.t_max = std::max(line.t_max, static_cast<double>(t));
  }
  points_.push_back({point.x, point.y, index});
  ++count_;

  if (count_ == kLabelledPoints + 1) {
    ids_.clear();
    ids_.shrink_to_fit();
    id_ends_.clear();
    id_ends_.shrink_to_fit();
  } else if (labelled()) {
    // Without a point column, or where it is empty, a point is known by its row's line, as
    // the messages name it.
    const std::string_view id = trim_blanks(point.id);
    ids_ += id.empty() ? std::to_string(point.line) : xml_text(id, kIdBytes);
    id_ends_.push_back(static_cast<std::uint32_t>(ids_.size()));
  }
}

void Sketch::write(ResultOutput& out) const {
  SvgWriter svg(out);

  // The plan's extent: the base lines from the first foot to the last (A and B included),
  // and the points.
  Ext x_min = std::numeric_limits<Ext>::infinity();
  Ext x_max = -x_min;
  Ext y_min = x_min;
  Ext y_max = -x_min;
  const auto include = [&](Ext x, Ext y) {
    x_min = std::min(x_min, x);
    x_max = std::max(x_max, x);
    y_min = std::min(y_min, y);
    y_max = std::max(y_max, y);
  };
  const auto along = [](const Line& line, Ext t, Ext& x, Ext& y) {
    x = line.xA + t * (static_cast<Ext>(line.xB) - line.xA);
    y = line.yA + t * (static_cast<Ext>(line.yB) - line.yA);
  };
  Ext longest = 0;
  for (const Line& line : lines_) {
    Ext x = 0;
    Ext y = 0;
    along(line, line.t_min, x, y);
    include(x, y);
    along(line, line.t_max, x, y);
    include(x, y);
    longest = std::max(longest, std::hypot(static_cast<Ext>(line.xB) - line.xA,
                                           static_cast<Ext>(line.yB) - line.yA));
  }
  for (const Drawn& p : points_) include(p.x, p.y);

  const bool empty = lines_.empty();
  const Ext extent = empty ? 0 : std::max(x_max - x_min, y_max - y_min);
  const Ext scale = extent > 0 ? kPlotSize / extent : 1;
  const Ext plot_width = empty ? 0 : (y_max - y_min) * scale;
  const Ext plot_height = empty ? 0 : (x_max - x_min) * scale;
  const Ext width = std::max(kMinWidth, std::round(plot_width + 2 * kMargin));
  const Ext height = std::round(kHeader + plot_height + 2 * kMargin + kFooter);
  const Ext left = (width - plot_width) / 2;
  const Ext top = kHeader + kMargin;
  const auto sx = [&](Ext y) { return left + (y - y_min) * scale; };
  const auto sy = [&](Ext x) { return top + (x_max - x) * scale; };

  const std::string title = xml_text(title_);
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width
      << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
      << "<title>" << title << "</title>\n"
      << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n"
      << "<g font-family=\"sans-serif\" fill=\"#000000\">\n"
      << "<text x=\"16\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" << title << "</text>\n"
      << "<text x=\"16\" y=\"42\" font-size=\"11\">";
  const double interval =
      longest > 0 ? round_interval(static_cast<double>(longest), kMostTicks) : 0;
  if (empty) {
    svg << "no point computed";
  } else {
    svg << count_ << (count_ == 1 ? " point" : " points");
    if (dropped_ > 0) svg << " drawn, " << dropped_ << " more not";
    svg << ", " << lines_.size() << (lines_.size() == 1 ? " base line" : " base lines")
        << ", ticks every " << metres(interval) << " from A";
  }
  if (unscaled_ > 0) svg << "; " << unscaled_ << " beyond any scale, not drawn";
  svg << "</text>\n</g>\n";

  // North arrow, top right: an arrowhead pointing up, "N" above it.
  const Ext north = width - 28;
  svg << "<g id=\"north-arrow\" fill=\"" << kNorthArrowColour << "\">\n"
      << "<text x=\"" << north << "\" y=\"18\" font-family=\"sans-serif\" font-size=\"14\" "
      << "font-weight=\"bold\" text-anchor=\"middle\" fill=\"#000000\">N</text>\n"
      << "<path d=\"M" << north << " 22L" << north + 9 << " 54L" << north << " 46L" << north - 9
      << " 54Z\"/>\n</g>\n";

  if (!empty) {
    // Base lines: AB solid, its extension to the feet beyond A or B dashed, ticks across.
    svg << "<g fill=\"none\" stroke=\"#333333\">\n";
    for (const Line& line : lines_) {
      const Ext ax = sx(line.yA);
      const Ext ay = sy(line.xA);
      const Ext bx = sx(line.yB);
      const Ext by = sy(line.xB);
      svg << "<path d=\"M" << ax << ' ' << ay << 'L' << bx << ' ' << by
          << "\" stroke-width=\"1.5\"/>\n";
      // Extensions shorter than half a unit would not show; rounding alone makes some.
      const Ext length = std::hypot(bx - ax, by - ay);
      const bool before = -line.t_min * length >= 0.5L;
      const bool after = (line.t_max - 1) * length >= 0.5L;
      if (before || after) {
        svg << "<path d=\"";
        Ext x = 0;
        Ext y = 0;
        if (before) {
          along(line, line.t_min, x, y);
          svg << 'M' << ax << ' ' << ay << 'L' << sx(y) << ' ' << sy(x);
        }
        if (after) {
          along(line, line.t_max, x, y);
          svg << 'M' << bx << ' ' << by << 'L' << sx(y) << ' ' << sy(x);
        }
        svg << "\" stroke-dasharray=\"4 3\"/>\n";
      }
      if (!labelled()) continue;
      // Ticks at every `interval` of coordinate distance from A, 4 units to each side.
      const Ext ux = (bx - ax) / length;
      const Ext uy = (by - ay) / length;
      const Ext step = static_cast<Ext>(interval) / std::hypot(static_cast<Ext>(line.xB) - line.xA,
                                                               static_cast<Ext>(line.yB) - line.yA);
      svg << "<path d=\"";
      for (int k = 1; k <= static_cast<int>(kMostTicks) && k * step < 1; ++k) {
        const Ext tx = ax + k * step * (bx - ax);
        const Ext ty = ay + k * step * (by - ay);
        svg << 'M' << tx - 4 * uy << ' ' << ty + 4 * ux << 'L' << tx + 4 * uy << ' ' << ty - 4 * ux;
      }
      svg << "\"/>\n";
    }
    svg << "</g>\n";

    if (labelled()) {
      // A and B, each beyond its end of the line.
      svg << "<g font-family=\"sans-serif\" font-size=\"12\" font-weight=\"bold\" "
          << "fill=\"#333333\" text-anchor=\"middle\">\n";
      for (const Line& line : lines_) {
        const Ext ax = sx(line.yA);
        const Ext ay = sy(line.xA);
        const Ext bx = sx(line.yB);
        const Ext by = sy(line.xB);
        const Ext length = std::hypot(bx - ax, by - ay);
        const Ext ux = (bx - ax) / length * 12;
        const Ext uy = (by - ay) / length * 12;
        svg << "<text x=\"" << ax - ux << "\" y=\"" << ay - uy + 4 << "\">A</text>\n"
            << "<text x=\"" << bx + ux << "\" y=\"" << by + uy + 4 << "\">B</text>\n";
      }
      svg << "</g>\n";

      // Each point's offset: from its foot on AB to the point.
      std::size_t in_path = 0;
      svg << "<g fill=\"none\" stroke=\"#999999\" stroke-width=\"0.6\">\n";
      for (const Drawn& p : points_) {
        const Line& line = lines_[p.line];
        const Ext dx = static_cast<Ext>(line.xB) - line.xA;
        const Ext dy = static_cast<Ext>(line.yB) - line.yA;
        const Ext t = ((p.x - line.xA) * dx + (p.y - line.yA) * dy) / (dx * dx + dy * dy);
        Ext x = 0;
        Ext y = 0;
        along(line, t, x, y);
        svg << (in_path == 0 ? "<path d=\"" : "") << 'M' << sx(y) << ' ' << sy(x) << 'L' << sx(p.y)
            << ' ' << sy(p.x);
        if (++in_path == kFeetPerPath) {
          svg << "\"/>\n";
          in_path = 0;
        }
      }
      if (in_path > 0) svg << "\"/>\n";
      svg << "</g>\n";
    }

    // The markers, one group for each colour of base line.
    const std::string_view radius = labelled() ? "3.5" : "1.5";
    constexpr std::size_t kColours = std::size(kBaseLineColours);
    for (std::size_t colour = 0; colour < std::min(kColours, lines_.size()); ++colour) {
      svg << "<g fill=\"" << kBaseLineColours[colour] << "\">\n";
      for (const Drawn& p : points_) {
        if (p.line % kColours != colour) continue;
        svg << "<circle cx=\"" << sx(p.y) << "\" cy=\"" << sy(p.x) << "\" r=\"" << radius
            << "\"/>\n";
      }
      svg << "</g>\n";
    }

    if (labelled()) {
      svg << "<g font-family=\"sans-serif\" font-size=\"10\" fill=\"#000000\">\n";
      std::uint32_t begin = 0;
      for (std::size_t i = 0; i < points_.size(); ++i) {
        const Drawn& p = points_[i];
        svg << "<text x=\"" << sx(p.y) + 5 << "\" y=\"" << sy(p.x) - 5 << "\">"
            << std::string_view(ids_).substr(begin, id_ends_[i] - begin) << "</text>\n";
        begin = id_ends_[i];
      }
      svg << "</g>\n";
    }

    // Scale bar, bottom left: a round length, its first half filled.
    const double bar = static_cast<double>(round_below(kScaleBarMost / scale));
    const Ext bar_width = static_cast<Ext>(bar) * scale;
    const Ext bar_x = 16;
    const Ext bar_y = height - kFooter + 16;
    svg << "<g id=\"scale-bar\" stroke=\"#000000\" stroke-width=\"1\">\n"
        << "<rect x=\"" << bar_x << "\" y=\"" << bar_y << "\" width=\"" << bar_width / 2
        << "\" height=\"5\" fill=\"#000000\"/>\n"
        << "<rect x=\"" << bar_x + bar_width / 2 << "\" y=\"" << bar_y << "\" width=\""
        << bar_width / 2 << "\" height=\"5\" fill=\"#ffffff\"/>\n"
        << "<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\" stroke=\"none\">\n"
        << "<text x=\"" << bar_x << "\" y=\"" << bar_y + 18 << "\">0</text>\n"
        << "<text x=\"" << bar_x + bar_width << "\" y=\"" << bar_y + 18
        << "\" text-anchor=\"middle\">" << metres(bar) << "</text>\n"
        << "</g>\n</g>\n";
  }
  svg << "</svg>\n";
}

}  // namespace offset_survey::batch
