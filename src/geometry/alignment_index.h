// The spatial index of an alignment: each element's bounding box in an R-tree (Boost.Geometry,
// bulk-loaded), asked for the element whose box is nearest a point and for the elements
// whose boxes come within a distance of it. Boxes are conservative: every point of an
// element lies in its box.
#ifndef OFFSET_SURVEY_GEOMETRY_ALIGNMENT_INDEX_H
#define OFFSET_SURVEY_GEOMETRY_ALIGNMENT_INDEX_H

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/alignment_element.h"

namespace offset_survey {

struct PlanBox {
  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;
};

// A box that holds every point of `element`: the element cut into pieces that turn by at
// most a tenth of a radian, each piece's chord widened by how far such a piece can stray
// from it.
PlanBox bounding_box(const AlignmentElement& element);

class AlignmentIndex {
 public:
  explicit AlignmentIndex(const std::vector<PlanBox>& boxes);
  ~AlignmentIndex();

  // The element whose box is nearest (x, y); the index must hold one box or more.
  std::size_t nearest(double x, double y) const;

  // Into `found` (cleared first), every element whose box comes within `radius` of (x, y).
  void within(double x, double y, double radius, std::vector<std::size_t>& found) const;

  // The same, but giving up once more than `limit` are found: false then, with `found`
  // incomplete. A search from a far guess would otherwise walk nearly the whole tree.
  bool within(double x, double y, double radius, std::size_t limit,
              std::vector<std::size_t>& found) const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace offset_survey

#endif  // OFFSET_SURVEY_GEOMETRY_ALIGNMENT_INDEX_H
