#include "geometry/alignment_index.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <cmath>
#include <iterator>
#include <utility>

namespace offset_survey {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using IndexBox = bg::model::box<IndexPoint>;
using IndexValue = std::pair<IndexBox, std::size_t>;

struct AlignmentIndex::Tree {
  bgi::rtree<IndexValue, bgi::rstar<16>> rtree;
};

namespace {

constexpr Ext kPieceTurning = 0.1L;
constexpr std::size_t kMaxPieces = 4096;

void include(PlanBox& box, Ext x, Ext y, Ext margin) {
  box.min_x = std::min(box.min_x, static_cast<double>(x - margin));
  box.min_y = std::min(box.min_y, static_cast<double>(y - margin));
  box.max_x = std::max(box.max_x, static_cast<double>(x + margin));
  box.max_y = std::max(box.max_y, static_cast<double>(y + margin));
}

// How far a piece of `length` that turns by at most `turning` strays from its chord: its
// tangent stays within twice the turning of the chord's direction, so a point at t from the
// nearer end lies within t * sin(2 * turning) of the chord; and never beyond the length.
Ext stray(Ext length, Ext turning) { return length * std::min(turning, Ext{1}); }

}  // namespace

PlanBox bounding_box(const AlignmentElement& element) {
  const Ext length = element.length();
  const Ext turning = element.max_curvature() * length;
  const auto pieces = static_cast<std::size_t>(
      std::clamp(std::ceil(turning / kPieceTurning), Ext{1}, static_cast<Ext>(kMaxPieces)));
  const ElementPoint start = element.point_at(0);
  // A rounding margin above what the coordinates and their arithmetic can lose.
  const Ext rounding = (std::fabs(start.x) + std::fabs(start.y) + length) * 1e-12L + 1e-9L;
  PlanBox box{static_cast<double>(start.x), static_cast<double>(start.y),
              static_cast<double>(start.x), static_cast<double>(start.y)};
  const Ext piece = length / static_cast<Ext>(pieces);
  const Ext margin = stray(piece, element.max_curvature() * piece) + rounding;
  for (std::size_t i = 0; i <= pieces; ++i) {
    const Ext s = i == pieces ? length : piece * static_cast<Ext>(i);
    const ElementPoint at = element.point_at(s);
    include(box, at.x, at.y, margin);
  }
  return box;
}

AlignmentIndex::AlignmentIndex(const std::vector<PlanBox>& boxes)
    : tree_(std::make_unique<Tree>()) {
  std::vector<IndexValue> values;
  values.reserve(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const PlanBox& b = boxes[i];
    values.emplace_back(IndexBox({b.min_x, b.min_y}, {b.max_x, b.max_y}), i);
  }
  // The range constructor packs the tree in one go (sort-tile-recursive), better and faster
  // than inserting one box at a time.
  tree_->rtree = decltype(tree_->rtree)(values.begin(), values.end());
}

AlignmentIndex::~AlignmentIndex() = default;

std::size_t AlignmentIndex::nearest(double x, double y) const {
  std::size_t found = 0;
  tree_->rtree.query(bgi::nearest(IndexPoint(x, y), 1),
                     boost::make_function_output_iterator(
                         [&found](const IndexValue& value) { found = value.second; }));
  return found;
}

void AlignmentIndex::within(double x, double y, double radius,
                            std::vector<std::size_t>& found) const {
  found.clear();
  const IndexBox query({x - radius, y - radius}, {x + radius, y + radius});
  tree_->rtree.query(bgi::intersects(query),
                     boost::make_function_output_iterator(
                         [&found](const IndexValue& value) { found.push_back(value.second); }));
}

bool AlignmentIndex::within(double x, double y, double radius, std::size_t limit,
                            std::vector<std::size_t>& found) const {
  found.clear();
  const IndexBox query({x - radius, y - radius}, {x + radius, y + radius});
  // The query iterator walks the tree in the order query() does, so the boxes come in the
  // same order; it can stop, where query() cannot.
  for (auto it = tree_->rtree.qbegin(bgi::intersects(query)); it != tree_->rtree.qend(); ++it) {
    if (found.size() == limit) return false;
    found.push_back(it->second);
  }
  return true;
}

}  // namespace offset_survey
