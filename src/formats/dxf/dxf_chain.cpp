#include "formats/dxf/dxf_chain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "formats/dxf/dxf_parts.h"
#include "formats/landxml/landxml_tolerance.h"

namespace offset_survey::formats::dxf {

namespace {

using landxml::Tolerance;

constexpr std::size_t kNoMate = static_cast<std::size_t>(-1);
// Beyond this a coordinate is on no survey plan, and its cell would not fit an integer.
constexpr Ext kMaxCoordinate = 1e12L;
// Two ends in one cell are within 1 mm of each other; an end's mates are within two cells.
constexpr int kReach = 2;

// End 2i is piece i's `from`, end 2i + 1 its `to`.
const PlanPoint& end_point(const std::vector<DxfPiece>& pieces, std::size_t end) {
  const DxfPiece& piece = pieces[end / 2];
  return end % 2 == 0 ? piece.from : piece.to;
}

std::string kind_of(const DxfPiece& piece) { return piece.arc ? "ARC" : "LINE"; }

AlignmentFileError fault_at(const DxfPiece& piece, const std::string& what) {
  return AlignmentFileError{piece.line, kind_of(piece) + ": " + what};
}

struct Cell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t end = 0;
  bool operator<(const Cell& other) const {
    return x != other.x ? x < other.x : y != other.y ? y < other.y : end < other.end;
  }
};

// Finds each end's mate: the one other end within 1 mm, where there is one.
class EndGrid {
 public:
  EndGrid(const std::vector<DxfPiece>& pieces, const std::string& layer, const Tolerance& tolerance)
      : pieces_(pieces),
        layer_(layer),
        limit_(tolerance.limit()),
        side_(limit_ / std::sqrt(2.0L)) {}

  // The mates, or the branch or the coordinate that stops them.
  std::variant<std::vector<std::size_t>, AlignmentFileError> mates();

 private:
  std::optional<AlignmentFileError> place_ends();
  std::optional<AlignmentFileError> crowded_cell() const;
  std::optional<AlignmentFileError> find_mate(std::size_t end, std::size_t& mate) const;
  AlignmentFileError branch(std::size_t end, std::size_t a, std::size_t b) const;
  std::int64_t cell_of(Ext value) const {
    return static_cast<std::int64_t>(std::floor(value / side_));
  }

  const std::vector<DxfPiece>& pieces_;
  const std::string& layer_;
  Ext limit_;
  Ext side_;
  std::vector<Cell> cells_;  // sorted
};

std::optional<AlignmentFileError> EndGrid::place_ends() {
  cells_.reserve(pieces_.size() * 2);
  for (std::size_t end = 0; end < pieces_.size() * 2; ++end) {
    const PlanPoint& at = end_point(pieces_, end);
    if (!(std::fabs(at.x) <= kMaxCoordinate && std::fabs(at.y) <= kMaxCoordinate))
      return fault_at(pieces_[end / 2], "a coordinate beyond 1e12 cannot be chained");
    cells_.push_back({cell_of(at.x), cell_of(at.y), end});
  }
  std::sort(cells_.begin(), cells_.end());
  return std::nullopt;
}

AlignmentFileError EndGrid::branch(std::size_t end, std::size_t a, std::size_t b) const {
  // At the line of the piece that made it a branch: the last of the three in the file.
  const std::size_t last = std::max({end, a, b}) / 2;
  return fault_at(pieces_[last], "three ends of layer '" + layer_ +
                                     "' meet within 1 mm: a branch, where one chain was expected");
}

// Three ends in one cell are within 1 mm of each other, whatever their mates.
std::optional<AlignmentFileError> EndGrid::crowded_cell() const {
  for (std::size_t i = 2; i < cells_.size(); ++i) {
    if (cells_[i].x == cells_[i - 2].x && cells_[i].y == cells_[i - 2].y)
      return branch(cells_[i].end, cells_[i - 1].end, cells_[i - 2].end);
  }
  return std::nullopt;
}

std::optional<AlignmentFileError> EndGrid::find_mate(std::size_t end, std::size_t& mate) const {
  const PlanPoint& at = end_point(pieces_, end);
  const std::int64_t cx = cell_of(at.x);
  const std::int64_t cy = cell_of(at.y);
  mate = kNoMate;
  for (std::int64_t x = cx - kReach; x <= cx + kReach; ++x) {
    for (std::int64_t y = cy - kReach; y <= cy + kReach; ++y) {
      auto it = std::lower_bound(cells_.begin(), cells_.end(), Cell{x, y, 0});
      for (; it != cells_.end() && it->x == x && it->y == y; ++it) {
        const PlanPoint& other = end_point(pieces_, it->end);
        if (it->end == end || std::hypot(other.x - at.x, other.y - at.y) > limit_) continue;
        if (mate != kNoMate) return branch(end, mate, it->end);
        mate = it->end;
      }
    }
  }
  return std::nullopt;
}

std::variant<std::vector<std::size_t>, AlignmentFileError> EndGrid::mates() {
  if (auto fault = place_ends()) return *fault;
  if (auto fault = crowded_cell()) return *fault;
  std::vector<std::size_t> mates(pieces_.size() * 2, kNoMate);
  for (std::size_t end = 0; end < mates.size(); ++end) {
    if (auto fault = find_mate(end, mates[end])) return *fault;
  }
  return mates;
}

// The piece entered at `end`: its own direction from its `from`, reversed from its `to`.
std::optional<AlignmentPart> part_entered_at(const std::vector<DxfPiece>& pieces, std::size_t end) {
  const DxfPiece& piece = pieces[end / 2];
  const bool reversed = end % 2 == 1;
  const PlanPoint& start = reversed ? piece.to : piece.from;
  const PlanPoint& finish = reversed ? piece.from : piece.to;
  if (!piece.arc) return bulge_part(start, finish, 0);
  return centre_arc_part(start, piece.centre, piece.radius, reversed ? -piece.turn : piece.turn);
}

// Where the chain starts: the first free end, or the first piece's start in a closed chain.
std::size_t first_end(const std::vector<std::size_t>& mates) {
  const auto free = std::find(mates.begin(), mates.end(), kNoMate);
  return free == mates.end() ? 0 : static_cast<std::size_t>(free - mates.begin());
}

// The fault of a piece the chain did not reach: the nearest to the chain's end of them.
AlignmentFileError unreached(const std::vector<DxfPiece>& pieces, const std::vector<bool>& used,
                             const PlanPoint& chain_end, const std::string& layer,
                             const Tolerance& tolerance) {
  std::size_t nearest = kNoMate;
  Ext distance = 0;
  for (std::size_t end = 0; end < pieces.size() * 2; ++end) {
    if (used[end / 2]) continue;
    const PlanPoint& at = end_point(pieces, end);
    const Ext apart = std::hypot(at.x - chain_end.x, at.y - chain_end.y);
    if (nearest == kNoMate || apart < distance) {
      nearest = end;
      distance = apart;
    }
  }
  return fault_at(pieces[nearest / 2], "does not join the chain of layer '" + layer +
                                           "': " + tolerance.apart(distance) +
                                           " from its end (a gap, or a second chain)");
}

// The ends the chain enters its pieces at, from `end` on, marking each piece used.
std::vector<std::size_t> walk(const std::vector<std::size_t>& mates, std::size_t end,
                              std::vector<bool>& used) {
  std::vector<std::size_t> entered;
  while (!used[end / 2]) {
    used[end / 2] = true;
    entered.push_back(end);
    end ^= 1;  // out at its other end
    if (mates[end] == kNoMate) break;
    end = mates[end];
  }
  return entered;
}

Ext length_of(const DxfPiece& piece) {
  return std::hypot(piece.to.x - piece.from.x, piece.to.y - piece.from.y);
}

// Whether the chain entered at `entered` runs against its LINEs, and so is to be turned
// round. A LINE is drawn from its start to its end, and a drawing's lines run the way its
// road does, whatever order the file lists them in; an ARC runs counter-clockwise whichever
// way the road goes, so it says nothing. Where the LINEs disagree, the chain runs the way
// most of their length is drawn (the first LINE in the file, where that is even), and the
// first LINE drawn against it is warned of.
bool against_lines(const std::vector<DxfPiece>& pieces, const std::vector<std::size_t>& entered,
                   const std::string& layer, std::vector<AlignmentWarning>& warnings) {
  Ext along = 0;
  Ext against = 0;
  std::size_t first_line = kNoMate;
  for (const std::size_t end : entered) {
    const DxfPiece& piece = pieces[end / 2];
    if (piece.arc) continue;
    (end % 2 == 0 ? along : against) += length_of(piece);
    if (first_line == kNoMate || end / 2 < first_line / 2) first_line = end;
  }
  if (first_line == kNoMate) return false;
  const bool turn = along != against ? against > along : first_line % 2 == 1;
  if (along == 0 || against == 0) return turn;
  std::size_t odd_one = kNoMate;
  for (const std::size_t end : entered) {
    const bool runs_against = (end % 2 == 1) != turn;
    if (!pieces[end / 2].arc && runs_against && (odd_one == kNoMate || end / 2 < odd_one / 2))
      odd_one = end;
  }
  const Tolerance metres(LinearUnit::meter);
  const std::string rule = along != against ? "most of their length is drawn (" +
                                                  metres.apart(std::max(along, against)) + " of " +
                                                  metres.apart(along + against) + ")"
                                            : "the first in the file is drawn, half of "
                                              "their length each way";
  warnings.push_back({pieces[odd_one / 2].line, "LINE: drawn against the chain of layer '" + layer +
                                                    "', whose LINEs are drawn both "
                                                    "ways: the chain runs the way " +
                                                    rule});
  return turn;
}

}  // namespace

std::variant<std::vector<AlignmentPart>, AlignmentFileError> chain_pieces(
    const std::vector<DxfPiece>& pieces, const std::string& layer,
    std::vector<AlignmentWarning>& warnings) {
  const Tolerance tolerance(LinearUnit::meter);
  auto found = EndGrid(pieces, layer, tolerance).mates();
  if (auto* fault = std::get_if<AlignmentFileError>(&found)) return std::move(*fault);
  const auto& mates = std::get<std::vector<std::size_t>>(found);
  std::vector<bool> used(pieces.size(), false);
  std::vector<std::size_t> entered = walk(mates, first_end(mates), used);
  if (entered.size() < pieces.size()) {
    const std::size_t out = entered.back() ^ 1;
    const std::size_t last = mates[out] == kNoMate ? out : mates[out];
    return unreached(pieces, used, end_point(pieces, last), layer, tolerance);
  }
  if (against_lines(pieces, entered, layer, warnings)) {
    std::reverse(entered.begin(), entered.end());
    for (std::size_t& end : entered) end ^= 1;
  }
  std::vector<AlignmentPart> parts;
  parts.reserve(entered.size());
  for (const std::size_t end : entered) {
    auto part = part_entered_at(pieces, end);
    if (!part) return fault_at(pieces[end / 2], "its values are beyond what can be computed");
    parts.push_back(std::move(*part));
  }
  return parts;
}

}  // namespace offset_survey::formats::dxf
