// A design profile: the height along an alignment at each station. Vertices of intersection
// (PVI: a station and a height) are joined by straight grades, and at a vertex other than the
// first and the last a vertical curve may round the change of grade:
//   - a parabola of length L centred on the vertex, from station - L/2 to station + L/2;
//   - an asymmetric parabola, lengths l1 before and l2 after the vertex: two parabolas that
//     meet over the vertex with a common tangent;
//   - a circular arc of radius R in the (station, height) plane, tangent to both grades.
// The grades alone decide whether a curve is a crest or a sag; a radius's sign is not read.
// The heights are computed in the extended format, each piece from its own start.
//   vertices (0, 100), (200, 104) with a parabola of 100, (400, 100):
//   grades +2% and -2%; height_at(150) -> 103, height_at(200) -> 103.5, height_at(300) -> 102
#ifndef OFFSET_SURVEY_GEOMETRY_VERTICAL_PROFILE_H
#define OFFSET_SURVEY_GEOMETRY_VERTICAL_PROFILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "geometry/extended.h"

namespace offset_survey {

enum class VerticalCurve : std::uint8_t { none, parabola, circle };

struct ProfileVertex {
  Ext station = 0;
  Ext height = 0;
  VerticalCurve curve = VerticalCurve::none;
  // A parabola's lengths along the stations before and after the vertex (a symmetric one:
  // half its length each); a circle's radius, either sign.
  Ext length_in = 0;
  Ext length_out = 0;
  Ext radius = 0;
};

enum class ProfileProblem : std::uint8_t {
  too_few_vertices,  // fewer than two
  not_finite,        // a station, height, length or radius that is no finite number
  not_increasing,    // a station not above the one before it
  not_positive,      // a curve's length or radius of 0 or less
  curve_at_an_end,   // a curve at the first or last vertex
  past_the_vertex,   // a curve that reaches past the vertex before or after it
  overlap,           // a curve that begins before the curve before it ends
};

struct ProfileFault {
  ProfileProblem problem = ProfileProblem::too_few_vertices;
  std::size_t vertex = 0;  // the vertex whose curve or station is at fault
  // past_the_vertex and overlap: the stations the curve reaches, and the station it should
  // have stayed within (the vertex, or the end of the curve before it).
  Ext from = 0;
  Ext to = 0;
  Ext limit = 0;
};

// The length of the circular arc of `radius` (either sign) that turns from grade `in` to
// grade `out` (rises over run).
Ext vertical_arc_length(Ext in, Ext out, Ext radius);

class VerticalProfile {
 public:
  // The profile through `vertices`, in the order of their stations, or the first fault. A
  // curve may overlap its neighbour, or reach past the vertex before or after it, by up to
  // `tolerance`, the rounding of the file's values.
  static std::variant<VerticalProfile, ProfileFault> make(
      const std::vector<ProfileVertex>& vertices, Ext tolerance);

  Ext first_station() const { return first_; }
  Ext last_station() const { return last_; }

  // The height at `station`, or nothing outside [first_station, last_station]. `hint`, where
  // given, is the piece of the call before, where the search starts.
  std::optional<Ext> height_at(Ext station, std::size_t* hint = nullptr) const;
  // The height at `station`, where a station up to `slack` beyond either end is at that end:
  // a design's alignment and its profile end at one station, but the file's rounded values
  // make the geometry's length differ from the profile's by a fraction of a millimetre.
  std::optional<Ext> height_near(Ext station, Ext slack, std::size_t* hint = nullptr) const;
  // The grade (rise over run) there, likewise.
  std::optional<Ext> grade_at(Ext station, std::size_t* hint = nullptr) const;

  // What a drawing of the profile needs: the vertices it was made from, and the stations
  // where its pieces (grades, parabolas' halves, arcs) begin, by increasing station.
  const std::vector<ProfileVertex>& vertices() const { return vertices_; }
  const std::vector<Ext>& piece_starts() const { return starts_; }

 private:
  // A grade, a parabola's half or an arc, from station `from`: a polynomial in the distance
  // from `from`, or an arc of centre (cx, cy) and radius r, below its centre for a sag.
  struct Piece {
    Ext from = 0;
    Ext a0 = 0, a1 = 0, a2 = 0;
    bool arc = false;
    Ext cx = 0, cy = 0, r = 0;
    Ext side = 0;  // +1 for an arc below its centre (a sag), -1 above it (a crest)
    Ext height(Ext station) const;
    Ext grade(Ext station) const;
  };
  void add_curve(const std::vector<ProfileVertex>& vertices, std::size_t i, Ext& from, Ext& at);
  void add_parabola(const ProfileVertex& vertex, Ext in, Ext out);
  void add_arc(const ProfileVertex& vertex, Ext in, Ext out);
  std::size_t piece_of(Ext station, std::size_t* hint) const;
  std::size_t last_begun(std::size_t first, std::size_t count, Ext station) const;
  void index_buckets();

  Ext first_ = 0;
  Ext last_ = 0;
  std::vector<ProfileVertex> vertices_;
  std::vector<Piece> pieces_;  // by their stations
  // Each piece's `from`, on their own: a search reads 16 bytes a piece, not a whole piece,
  // and keeps to a few cache lines.
  std::vector<Ext> starts_;
  // Where a search without a hint begins: the stations cut into buckets of equal width, each
  // with the run of pieces [first, first + count) that may hold its stations. A book out of
  // chainage order then costs a division and a step or two, not a halving over the whole
  // profile.
  struct Bucket {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  std::vector<Bucket> buckets_;
  Ext per_bucket_ = 0;  // buckets per unit of station
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_VERTICAL_PROFILE_H
