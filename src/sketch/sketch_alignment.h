// An alignment as the sketch draws it: its elements as its file built them, the stations
// shown along it, and its path on the page: lines as lines, circular arcs as SVG arcs of at
// most a quarter turn each, clothoids as polylines within kCurveTolerance of the curve; ticks
// across it at round stations, and the page points of its ends and station equations.
//
// Notation as in sketch_view.h: x north, y east; sx right, sy down on the page. A curvature
// > 0 turns left, counter-clockwise on the plan and on the page alike (the page shows the
// plan north up and unmirrored). SVG's angles grow from sx towards sy, clockwise as the page
// shows them, so an arc that turns left is drawn with sweep 0 and one that turns right with
// sweep 1: a quarter circle turning left from north ends up and to the left of its start.
#ifndef OFFSET_SURVEY_SKETCH_SKETCH_ALIGNMENT_H
#define OFFSET_SURVEY_SKETCH_SKETCH_ALIGNMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/alignment_element.h"
#include "geometry/chord_pieces.h"
#include "geometry/extended.h"
#include "geometry/stationing.h"
#include "sketch/sketch_text.h"
#include "sketch/sketch_view.h"

namespace offset_survey::sketch {

// A key point of an alignment where two elements of different shapes meet: its kind (TS, SC,
// PC, ... as key_points names it), its distance along and its station.
struct PlanKey {
  std::string kind;
  Ext distance = 0;
  Ext station = 0;
};

struct PlanAlignment {
  std::string name;  // as the legend shows it, made safe XML
  std::vector<AlignmentElement> elements;
  std::vector<Ext> starts;  // the distance along at each element's start, then the length
  Stationing stationing;
  std::vector<Ext> equations;  // the distances along of its station equations, increasing
  PlanExtent extent;           // of every point of it
  std::vector<PlanKey> keys;   // its joints by increasing distance; not its start and end

  Ext length() const { return starts.back(); }
};

// The alignment of `definition` as the sketch keeps it: its elements (each a few dozen
// bytes) and stations copied, so that the definition need not outlive the sketch. Its name,
// or where it has none "line N" of the row it starts on, is cut at `name_bytes`.
PlanAlignment plan_alignment(const formats::AlignmentDefinition& definition,
                             std::size_t name_bytes);

// A point of the alignment on the page: where it lies, the unit vector along the alignment
// there, and its left normal (to the left of one walking along, as the page shows it).
struct AlongPage {
  Ext sx = 0;
  Ext sy = 0;
  Ext ux = 1;
  Ext uy = 0;
  Ext nx = 0;
  Ext ny = -1;
};
// The point at `distance` along (clamped to the alignment) on the page of `view`.
AlongPage along_page(const View& view, const PlanAlignment& alignment, Ext distance);

// One command of an SVG path, on the page: a move, a line or an arc to (x, y).
struct PathCommand {
  enum class Kind : std::uint8_t { move, line, arc };
  Kind kind = Kind::move;
  Ext x = 0;
  Ext y = 0;
  Ext radius = 0;      // an arc's, on the page
  bool large = false;  // an arc's flags as SVG reads them
  bool sweep = false;
};

// How far a drawn clothoid may stray from the curve: a tenth of a unit, less the rounding
// of its vertices to hundredths (at most 0.005 along each axis).
inline constexpr Ext kCurveTolerance = 0.1L - 0.0075L;

// How the curves are cut into straight pieces: within `tolerance` units of the curve on the
// page of `scale` (units a plan unit), each getting `share` of the pieces that takes.
// Arcs stay arcs unless `arcs_as_chords`.
struct CurveDetail {
  Ext scale = 1;
  Ext tolerance = kCurveTolerance;
  Ext share = 1;
  bool arcs_as_chords = false;
};

// The share of chord_pieces each curve gets so that all of them (clothoids, and arcs where
// drawn as chords) take at most kMostCurveVertices: 1 where they take no more.
Ext curve_share(const std::vector<PlanAlignment>& alignments, const CurveDetail& detail);

// The path of the alignment on the page of `view`: a move to its start, then each element
// to its end, with a move where an element does not start where the one before ends.
//   a quarter circle of radius 100 turning left from north at (0, 0), at scale 1:
//   M sx(0) sy(0), A 100 100 0 0 0 to sx(-100) sy(100)
std::vector<PathCommand> alignment_path(const View& view, const PlanAlignment& alignment,
                                        const CurveDetail& detail);

// A tick across the alignment at a round station: every `interval` of station in each
// region of its stationing, none at a region's first or last station nor where that
// station, written with the interval's decimals (station_decimals), reads as the tick's
// (its end or equation is marked there). Each is a major tick, labelled with its station
// where there is room: the interval gives the longest line about kMostTicks of them.
struct StationTick {
  AlongPage at;
  RoundLength station;
};
std::vector<StationTick> station_ticks(const View& view, const PlanAlignment& alignment,
                                       RoundLength interval);

}  // namespace offset_survey::sketch

#endif  // OFFSET_SURVEY_SKETCH_SKETCH_ALIGNMENT_H
