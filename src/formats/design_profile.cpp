/*
 * Turns the vertices that a file gives into a checked DesignProfile, and picks the reader for a
 * profile file by the kind of its bytes. A CSV is read straight into a GivenProfile; a LandXML
 * file comes back as an AlignmentFile, whose profiles given_profile brings to the same form.
 * build_design_profile hands the bare vertices to VerticalProfile::make, then uses the vertex
 * index in a ProfileFault to find the line and kind that the message needs. This works only while
 * both lists keep the same order.
 */
#include "formats/design_profile.h"

#include <cmath>
#include <utility>

#include "formats/quoted_text.h"

namespace offset_survey::formats {

namespace {

using landxml::file_value;
using landxml::Tolerance;

std::string at_station(const GivenVertex& vertex) {
  return std::string(vertex.kind) + " at station " +
         file_value(static_cast<double>(vertex.vertex.station));
}

std::string reach(const ProfileFault& fault, const Tolerance& tolerance) {
  return "its curve runs from " + tolerance.computed(fault.from) + " to " +
         tolerance.computed(fault.to);
}

std::string fault_text(const GivenProfile& given, const ProfileFault& fault,
                       const Tolerance& tolerance) {
  // Of the profile as a whole, which may have no vertex at all.
  if (fault.problem == ProfileProblem::too_few_vertices) {
    return "a profile needs two vertices or more";
  }
  // The problems left all concern one vertex, so the index is read only after the whole-profile
  // case has returned.
  const GivenVertex& vertex = given.vertices[fault.vertex];
  switch (fault.problem) {
    case ProfileProblem::too_few_vertices: break;
    case ProfileProblem::not_finite:
      return at_station(vertex) + ": a value that is no finite number";
    case ProfileProblem::not_increasing:
      // The fault is laid on the later vertex of the pair, so its index must be 1 or more here.
      return at_station(vertex) + ": not after the vertex before it (station " +
             file_value(static_cast<double>(given.vertices[fault.vertex - 1].vertex.station)) + ")";
    case ProfileProblem::not_positive:
      return at_station(vertex) + ": a curve's length or radius must be more than 0";
    case ProfileProblem::curve_at_an_end:
      return at_station(vertex) + ": the first and the last vertex carry no curve";
    case ProfileProblem::past_the_vertex:
      return at_station(vertex) + ": " + reach(fault, tolerance) + ", past the vertex at station " +
             file_value(static_cast<double>(fault.limit));
    case ProfileProblem::overlap:
      return at_station(vertex) + ": " + reach(fault, tolerance) +
             ", over the curve before it, which ends at " + tolerance.computed(fault.limit);
  }
  return {};
}

// The rise per unit of station from a to b: (0, 100) to (200, 104) gives 0.02. The two stations
// must differ, or this divides by zero.
Ext grade(const ProfileVertex& a, const ProfileVertex& b) {
  return (b.height - a.height) / (b.station - a.station);
}

// A circle's length as the file gives it against the length of the arc that its radius makes
// between the grades: exporters round heights and stations, so only a millimetre is told.
void check_arc_lengths(const GivenProfile& given, const Tolerance& tolerance,
                       std::vector<AlignmentWarning>& warnings) {
  const auto& vertices = given.vertices;
  // The first and last vertices are left out, since an arc needs a grade on both sides. Writing
  // the bound as i + 1 < size also keeps an empty list from wrapping round.
  for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
    const GivenVertex& v = vertices[i];
    // Only given_profile fills in arc_length, so a circle from a CSV is passed over here.
    if (v.vertex.curve != VerticalCurve::circle || !v.arc_length) continue;
    const Ext length =
        vertical_arc_length(grade(vertices[i - 1].vertex, v.vertex),
                            grade(v.vertex, vertices[i + 1].vertex), v.vertex.radius);
    if (tolerance.exceeded_by(*v.arc_length - length))
      warnings.push_back(
          {v.line, tolerance.disagreement(at_station(v), "length", *v.arc_length, length)});
  }
}

}  // namespace

std::variant<DesignProfile, AlignmentFileError> build_design_profile(
    const GivenProfile& given, const Tolerance& tolerance,
    std::vector<AlignmentWarning>& warnings) {
  std::vector<ProfileVertex> vertices;
  vertices.reserve(given.vertices.size());
  for (const GivenVertex& vertex : given.vertices) vertices.push_back(vertex.vertex);
  auto made = VerticalProfile::make(vertices, tolerance.limit());
  if (const auto* fault = std::get_if<ProfileFault>(&made)) {
    // With too few vertices there may be none to point at, so the profile's own line is used
    // instead.
    const bool whole = fault->problem == ProfileProblem::too_few_vertices;
    const std::int64_t line = whole ? given.line : given.vertices[fault->vertex].line;
    const std::string named = given.name.empty() ? "" : " " + quoted(given.name);
    return landxml::error_at(
        line, std::string(given.subject) + named + ": " + fault_text(given, *fault, tolerance));
  }
  // Runs only once make has accepted the vertices: grade relies on their stations increasing. A
  // refused profile therefore adds no warnings.
  check_arc_lengths(given, tolerance, warnings);
  return DesignProfile{given.name, given.line, std::move(std::get<VerticalProfile>(made))};
}

ProfileReading read_profile_file(std::string bytes, char delimiter) {
  if (auto unreadable = unreadable_kind(bytes)) return std::move(*unreadable);
  switch (alignment_file_kind(bytes)) {
    case AlignmentFileKind::dxf:
      return AlignmentFileError{0, "a DXF drawing holds no design profile"};
    case AlignmentFileKind::csv: {
      auto csv = read_profile_csv(bytes, delimiter);
      if (auto* fault = std::get_if<AlignmentFileError>(&csv)) return std::move(*fault);
      return std::move(std::get<GivenProfile>(csv));
    }
    case AlignmentFileKind::landxml: break;
  }
  // The bytes are moved away only here, after the kind has been told from them.
  AlignmentReading reading = read_alignment_file(std::move(bytes), delimiter);
  if (auto* fault = std::get_if<AlignmentFileError>(&reading)) return std::move(*fault);
  return std::move(std::get<AlignmentFile>(reading));
}

GivenProfile given_profile(const LandXmlProfile& profile) {
  // The subject and the kinds below are string_views, so they are given literals, which outlive
  // the profile.
  GivenProfile given{"ProfAlign", profile.name, profile.line, {}};
  given.vertices.reserve(profile.vertices.size());
  for (const LandXmlProfileVertex& v : profile.vertices) {
    GivenVertex vertex{v.line, "PVI", {}, std::nullopt};
    vertex.vertex.station = v.station;
    vertex.vertex.height = v.height;
    switch (v.kind) {
      case LandXmlVertexKind::pvi: break;
      case LandXmlVertexKind::parabola:
        vertex.kind = "ParaCurve";
        vertex.vertex.curve = VerticalCurve::parabola;
        // One length is split evenly about the vertex: 100 at station 200 gives 50 each way, a
        // curve from 150 to 250.
        vertex.vertex.length_in = vertex.vertex.length_out = static_cast<Ext>(v.length) / 2;
        break;
      case LandXmlVertexKind::asymmetric_parabola:
        vertex.kind = "UnsymParaCurve";
        vertex.vertex.curve = VerticalCurve::parabola;
        // Here each side has its own length already, so nothing is halved.
        vertex.vertex.length_in = v.length_in;
        vertex.vertex.length_out = v.length_out;
        break;
      case LandXmlVertexKind::circle:
        vertex.kind = "CircCurve";
        vertex.vertex.curve = VerticalCurve::circle;
        vertex.vertex.radius = v.radius;
        // The radius alone shapes the curve; the file's length is carried beside it for
        // check_arc_lengths to compare.
        vertex.arc_length = v.arc_length;
        break;
    }
    given.vertices.push_back(vertex);
  }
  return given;
}

}  // namespace offset_survey::formats
