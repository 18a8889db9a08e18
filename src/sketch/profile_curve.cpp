// The design profile's layers of the section: the profile itself, and its vertices and
// grades (profile_layers.h).
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "sketch/profile_layers.h"

namespace offset_survey::sketch {

namespace {

constexpr Ext kFont = 10;
constexpr Ext kLineHeight = 12;
// How far a grade's text stands above its line: clear of a point's marker on the line.
constexpr Ext kGradeLift = 8;
// Quadratic Béziers to a curved piece: a parabola's are exact, an arc's stray from it by
// far less than the width of the line.
constexpr int kCurveSteps = 16;

// The quadratic Bézier of the piece from `from` to `to`: a parabola in the station is one
// whose control point stands over the middle, on the tangent at its start.
void curve_to(SvgWriter& svg, const SectionFrame& frame, const VerticalProfile& profile, Ext from,
              Ext to) {
  const Ext height = profile.height_at(from).value_or(0);
  const Ext grade = profile.grade_at(from).value_or(0);
  const Ext middle = (from + to) / 2;
  svg << " Q " << frame.x(middle) << ' ' << frame.y(height + grade * (to - from) / 2) << ' '
      << frame.x(to) << ' ' << frame.y(profile.height_at(to).value_or(0));
}

// Whether the piece from `from` to `to` is a grade: its middle on the chord, to far less
// than the page shows.
bool straight(const SectionFrame& frame, const VerticalProfile& profile, Ext from, Ext to) {
  const Ext chord = (profile.height_at(from).value_or(0) + profile.height_at(to).value_or(0)) / 2;
  return std::fabs(profile.height_at((from + to) / 2).value_or(0) - chord) * frame.up < 1e-3L;
}

// A vertex's texts: "PVI 1180.00", "55.600", and its curve's "L 120", "L 60 + 80" or
// "R 4000".
std::vector<std::string> vertex_texts(const ProfileVertex& vertex) {
  std::vector<std::string> texts{"PVI " + station_text(vertex.station, 2),
                                 station_text(vertex.height, 3)};
  const auto shortest = [](Ext value) { return coordinate_text(static_cast<double>(value)); };
  if (vertex.curve == VerticalCurve::circle) {
    texts.push_back("R " + shortest(std::fabs(vertex.radius)));
  } else if (vertex.curve == VerticalCurve::parabola) {
    texts.push_back(vertex.length_in == vertex.length_out
                        ? "L " + shortest(vertex.length_in + vertex.length_out)
                        : "L " + shortest(vertex.length_in) + " + " + shortest(vertex.length_out));
  }
  return texts;
}

Ext grade_between(const ProfileVertex& a, const ProfileVertex& b) {
  return (b.height - a.height) / (b.station - a.station);
}

// The texts of vertex i: above it where the profile bends down there (a crest) or at an
// end, below it in a sag; at the ends, inward of it.
struct VertexLabel {
  std::vector<std::string> texts;
  const char* anchor = "middle";
  Ext x = 0;
  Ext first_baseline = 0;
  Box box;
};

VertexLabel vertex_label(const SectionFrame& frame, const std::vector<ProfileVertex>& vertices,
                         std::size_t i) {
  const ProfileVertex& vertex = vertices[i];
  VertexLabel label;
  label.texts = vertex_texts(vertex);
  const bool inner = i > 0 && i + 1 < vertices.size();
  const bool sag =
      inner && grade_between(vertex, vertices[i + 1]) > grade_between(vertices[i - 1], vertex);
  const Ext x = frame.x(vertex.station);
  const Ext y = frame.y(vertex.height);
  const auto count = static_cast<Ext>(label.texts.size());
  label.first_baseline = sag ? y + 10 + kFont * kTextAscent : y - 10 - (count - 1) * kLineHeight;
  label.anchor = i == 0 ? "start" : inner ? "middle" : "end";
  label.x = i == 0 ? x - 4 : inner ? x : x + 4;
  Ext width = 0;
  for (const std::string& text : label.texts) width = std::max(width, text_width(text, kFont));
  const Ext left = i == 0 ? label.x : inner ? label.x - width / 2 : label.x - width;
  label.box = {left, label.first_baseline - kFont * kTextAscent, left + width,
               label.first_baseline + (count - 1) * kLineHeight + kFont * kTextDescent};
  return label;
}

// Where a grade's text stands: rotated along the line between two vertices, over its middle.
struct GradeLabel {
  Ext x = 0;
  Ext y = 0;
  Ext degrees = 0;
  std::string text;
  std::vector<Box> boxes;
};

// How far along the stations the curve at vertex i reaches before it (`after` false) or
// after it: a parabola's given lengths, an arc's tangent length along its grade.
Ext reach(const std::vector<ProfileVertex>& vertices, std::size_t i, bool after) {
  const ProfileVertex& vertex = vertices[i];
  if (i == 0 || i + 1 == vertices.size() || vertex.curve == VerticalCurve::none) return 0;
  if (vertex.curve == VerticalCurve::parabola) return after ? vertex.length_out : vertex.length_in;
  const Ext in = std::atan(grade_between(vertices[i - 1], vertex));
  const Ext out = std::atan(grade_between(vertex, vertices[i + 1]));
  const Ext tangent = std::fabs(vertex.radius * std::tan((out - in) / 2));
  return tangent * std::cos(after ? out : in);
}

// The text of the grade from vertex i to the next, over the middle of the part of it that
// no curve takes, else over the middle between the vertices.
GradeLabel grade_label(const SectionFrame& frame, const std::vector<ProfileVertex>& vertices,
                       std::size_t i) {
  const ProfileVertex& a = vertices[i];
  const ProfileVertex& b = vertices[i + 1];
  const Ext dx = frame.x(b.station) - frame.x(a.station);
  const Ext dy = frame.y(b.height) - frame.y(a.height);
  const Ext from = a.station + reach(vertices, i, true);
  const Ext to = b.station - reach(vertices, i + 1, false);
  const Ext middle = to > from ? (from + to) / 2 : (a.station + b.station) / 2;
  GradeLabel label;
  label.x = frame.x(middle);
  label.y = frame.y(a.height + grade_between(a, b) * (middle - a.station));
  label.degrees = std::atan2(dy, dx) * 180 / std::numbers::pi_v<Ext>;
  label.text = signed_text(grade_between(a, b) * 100, 3) + "%";
  // The text, above its baseline kGradeLift over the line and turned with it, as the boxes
  // around four pieces of it, which follow a steep text closely.
  const Ext half = text_width(label.text, kFont) / 2;
  const Ext length = std::hypot(dx, dy);
  const Ext cos = dx / length;
  const Ext sin = dy / length;
  const Ext far = std::numeric_limits<Ext>::infinity();
  for (int piece = 0; piece < 4; ++piece) {
    Box box{far, far, -far, -far};
    for (const Ext along : {-half + half * piece / 2, -half + half * (piece + 1) / 2}) {
      for (const Ext up : {-kGradeLift - kFont * kTextAscent, -kGradeLift + kFont * kTextDescent}) {
        const Ext x = label.x + along * cos - up * sin;
        const Ext y = label.y + along * sin + up * cos;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
    }
    label.boxes.push_back(box);
  }
  return label;
}

}  // namespace

void draw_profile(SvgWriter& svg, const SectionFrame& frame, const VerticalProfile& profile) {
  const std::vector<Ext>& starts = profile.piece_starts();
  const Ext first = profile.first_station();
  svg << "<path class=\"profile\" fill=\"none\" stroke=\"" << kProfileColour
      << "\" stroke-width=\"2\" stroke-linejoin=\"round\" d=\"M " << frame.x(first) << ' '
      << frame.y(profile.height_at(first).value_or(0));
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const Ext from = starts[i];
    const Ext to = i + 1 < starts.size() ? starts[i + 1] : profile.last_station();
    if (!(to > from)) continue;
    if (straight(frame, profile, from, to)) {
      svg << " L " << frame.x(to) << ' ' << frame.y(profile.height_at(to).value_or(0));
      continue;
    }
    for (int step = 0; step < kCurveSteps; ++step) {
      const Ext begin = from + (to - from) * step / kCurveSteps;
      const Ext end = step + 1 == kCurveSteps ? to : from + (to - from) * (step + 1) / kCurveSteps;
      curve_to(svg, frame, profile, begin, end);
    }
  }
  svg << "\"/>\n";
}

void draw_vertices(SvgWriter& svg, const SectionFrame& frame,
                   const std::vector<ProfileVertex>& vertices) {
  svg << "<path class=\"tangents\" fill=\"none\" stroke=\"" << kProfileColour
      << "\" stroke-width=\"0.8\" stroke-dasharray=\"5 4\" d=\"";
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    svg << (i == 0 ? "M " : " L ") << frame.x(vertices[i].station) << ' '
        << frame.y(vertices[i].height);
  }
  svg << "\"/>\n<g class=\"pvis\" fill=\"#ffffff\" stroke=\"" << kProfileColour
      << "\" stroke-width=\"1.5\">\n";
  for (const ProfileVertex& vertex : vertices) {
    svg << "<circle class=\"pvi\" cx=\"" << frame.x(vertex.station) << "\" cy=\""
        << frame.y(vertex.height) << "\" r=\"3.5\"/>\n";
  }
  svg << "</g>\n";
}

void draw_vertex_texts(SvgWriter& svg, const SectionFrame& frame,
                       const std::vector<ProfileVertex>& vertices) {
  svg << "<g font-family=\"sans-serif\" font-size=\"" << kFont << "\" fill=\"#1b5e20\" " << kHalo
      << ">\n";
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const VertexLabel label = vertex_label(frame, vertices, i);
    Ext baseline = label.first_baseline;
    for (const std::string& text : label.texts) {
      svg << "<text class=\"pvi-label\" x=\"" << label.x << "\" y=\"" << baseline
          << "\" text-anchor=\"" << label.anchor << "\">" << text << "</text>\n";
      baseline += kLineHeight;
    }
  }
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    const GradeLabel label = grade_label(frame, vertices, i);
    svg << "<text class=\"grade\" transform=\"translate(" << label.x << ' ' << label.y
        << ") rotate(" << label.degrees << ")\" dy=\"" << -kGradeLift
        << "\" text-anchor=\"middle\">" << label.text << "</text>\n";
  }
  svg << "</g>\n";
}

std::vector<Box> vertex_text_boxes(const SectionFrame& frame,
                                   const std::vector<ProfileVertex>& vertices) {
  std::vector<Box> boxes;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    boxes.push_back(vertex_label(frame, vertices, i).box);
    if (i + 1 == vertices.size()) continue;
    const GradeLabel grade = grade_label(frame, vertices, i);
    boxes.insert(boxes.end(), grade.boxes.begin(), grade.boxes.end());
  }
  return boxes;
}

}  // namespace offset_survey::sketch
