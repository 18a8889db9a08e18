#include "formats/dxf/dxf_writer.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/dxf/dxf_names.h"
#include "formats/dxf/dxf_scale.h"
#include "formats/dxf/dxf_sections.h"
#include "io/scratch_file.h"
#include "io/write_failure.h"
#include "numbers/number_text.h"
#include "numbers/result_format.h"

namespace offset_survey::formats {

namespace {

using dxf::put_group;
using dxf::put_number;

enum LayerKind : std::uint8_t { points, ids, path, key_points, perpendiculars, kinds };
constexpr const char* kPrefixes[] = {"points-", "ids-", "", "keypoints-", "perpendiculars-"};
constexpr int kColours[] = {5, 7, 1, 6, 8};

// A text's record in the scratch file, which stands for its TEXT entity until the heights
// are known: this byte, which no entity's text holds (formats/dxf/dxf_names.h), then
// "LAYER SIZE EAST NORTH ANGLE TEXT" and a line's end. SIZE is 'i' for an id, 'l' for a
// label; ANGLE the text's direction in degrees, counter-clockwise from east.
constexpr char kTextRecord = '\x01';

// Where a text starts from the point it names: along its direction past the point's mark,
// its middle about level with the point.
constexpr double kTextAlong = 0.5;
constexpr double kTextDown = 0.35;

struct Base {
  std::string name;  // in the layers' names: cleaned, and apart from every other base's
  bool alignment = false;
  int layers[kinds] = {-1, -1, -1, -1, -1};
};

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The direction of (east, north), counter-clockwise from east in degrees, in [0, 360).
double degrees(double east, double north) {
  const double angle = std::atan2(north, east) * 180 / std::numbers::pi;
  return angle < 0 ? angle + 360 : angle;
}

class DxfWriter final : public GisWriter {
 public:
  DxfWriter(io::BufferedWriter& out, const DxfRequest& request)
      : out_(out), request_(request), scratch_(request.path) {}

  bool opened(std::string& error) {
    if (scratch_.error() == 0) return true;
    error = "no scratch file beside it: " + io::write_failure_text(scratch_.error());
    return false;
  }
  bool begin_points(std::span<const GisField>, bool) override { return true; }
  bool point(double x, double y, std::optional<double> z, std::span<const GisValue> values,
             std::string_view base, std::string_view id) override;
  bool base(std::string_view name, std::string_view label, std::int64_t first_line,
            const GisStations& stations, std::span<const GisStep> steps) override;
  bool key_point(const GisKeyPoint& key, std::string_view base) override;
  bool perpendicular(double fx, double fy, double x, double y, std::string_view base,
                     std::string_view id) override;
  bool close() override;
  const std::string& error() const override { return error_; }
  const std::vector<std::string>& warnings() const override { return warnings_; }

 private:
  Base& base_named(std::string_view label);
  const std::string& layer(Base& base, LayerKind kind);
  void start(const char* entity, const std::string& layer);
  void put_at(int code, double x, double y);
  void put_point(const std::string& layer, double x, double y, std::optional<double> z);
  void put_text_record(Base& base, LayerKind kind, double x, double y, double angle,
                       std::string_view text);
  void put_arc(const std::string& layer, const GisStep& from, const GisStep& step);
  bool checked(int error);
  bool copy_entities();
  void put_text(std::string_view record);

  io::BufferedWriter& out_;
  DxfRequest request_;
  io::ScratchFile scratch_;
  std::unordered_map<std::string, Base> bases_;  // by the label the caller names them by
  std::unordered_set<std::string> taken_;        // the names given, in lower case
  std::vector<dxf::DxfLayer> layers_;
  dxf::DxfExtent extent_;
  double id_height_ = 0;
  double label_height_ = 0;
  std::string error_;
  std::vector<std::string> warnings_;
};

Base& DxfWriter::base_named(std::string_view label) {
  const auto [at, added] = bases_.try_emplace(std::string(label));
  if (!added) return at->second;
  const std::string cleaned = dxf::layer_name(label);
  std::string name = cleaned;
  for (int n = 2; taken_.contains(lower_case(name)); ++n) {
    name = cleaned + " (" + std::to_string(n) + ")";
  }
  taken_.insert(lower_case(name));
  at->second.name = std::move(name);
  return at->second;
}

const std::string& DxfWriter::layer(Base& base, LayerKind kind) {
  if (base.layers[kind] < 0) {
    const char* prefix = kind != path     ? kPrefixes[kind]
                         : base.alignment ? "alignment-"
                                          : "baseline-";
    base.layers[kind] = static_cast<int>(layers_.size());
    layers_.push_back({prefix + base.name, kColours[kind]});
  }
  return layers_[static_cast<std::size_t>(base.layers[kind])].name;
}

void DxfWriter::start(const char* entity, const std::string& layer) {
  put_group(scratch_.out(), 0, entity);
  put_group(scratch_.out(), 8, layer);
}

// This program's (northing, easting) as DXF's X (east) and Y (north).
void DxfWriter::put_at(int code, double x, double y) {
  put_number(scratch_.out(), code, y);
  put_number(scratch_.out(), code + 10, x);
  extent_.add(y, x);
}

void DxfWriter::put_point(const std::string& layer, double x, double y, std::optional<double> z) {
  start("POINT", layer);
  put_at(10, x, y);
  if (z) {
    put_number(scratch_.out(), 30, *z);
    extent_.add_height(*z);
  }
}

void DxfWriter::put_text_record(Base& base, LayerKind kind, double x, double y, double angle,
                                std::string_view text) {
  io::BufferedWriter& out = scratch_.out();
  out.put(kTextRecord);
  out.put(std::to_string(base.layers[kind]));
  out.put(kind == ids ? " i " : " l ");
  out.put(format_shortest(y).view());
  out.put(' ');
  out.put(format_shortest(x).view());
  out.put(' ');
  out.put(format_shortest(angle).view());
  out.put(' ');
  out.put(dxf::dxf_text(text));
  out.put('\n');
}

bool DxfWriter::checked(int error) {
  if (error == 0) return true;
  error_ = io::write_failure_text(error);
  return false;
}

bool DxfWriter::point(double x, double y, std::optional<double> z, std::span<const GisValue>,
                      std::string_view base_label, std::string_view id) {
  Base& base = base_named(base_label);
  put_point(layer(base, points), x, y, z);
  if (!id.empty()) {
    layer(base, ids);
    put_text_record(base, ids, x, y, 0, id);
  }
  return checked(scratch_.error());
}

// A key point's label runs square to the alignment, as a plan's stations do, so that the
// line never crosses it: out to the left, or to the right where that reads upright.
bool DxfWriter::key_point(const GisKeyPoint& key, std::string_view base_label) {
  Base& base = base_named(base_label);
  put_point(layer(base, key_points), key.x, key.y, key.z);
  double angle = degrees(key.left_y, key.left_x);
  if (angle > 90 && angle <= 270) angle = angle >= 180 ? angle - 180 : angle + 180;
  put_text_record(base, key_points, key.x, key.y, angle, key.label);
  return checked(scratch_.error());
}

bool DxfWriter::perpendicular(double fx, double fy, double x, double y, std::string_view base_label,
                              std::string_view) {
  if (!request_.perpendiculars) return true;
  Base& base = base_named(base_label);
  const std::string& name = layer(base, perpendiculars);
  start("POLYLINE", name);
  put_group(scratch_.out(), 66, "1");  // vertices follow
  // R12's polyline has a point of its own, always 0, whose height is the polyline's.
  for (const int code : {10, 20, 30}) put_group(scratch_.out(), code, "0");
  put_group(scratch_.out(), 70, "0");
  for (const auto& [vx, vy] : {std::pair{fx, fy}, std::pair{x, y}}) {
    start("VERTEX", name);
    put_at(10, vx, vy);
  }
  start("SEQEND", name);
  return checked(scratch_.error());
}

bool DxfWriter::base(std::string_view, std::string_view label, std::int64_t,
                     const GisStations& stations, std::span<const GisStep> steps) {
  Base& base = base_named(label);
  base.alignment = stations.known;
  const std::string& name = layer(base, path);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    if (steps[i].arc) {
      put_arc(name, steps[i - 1], steps[i]);
      continue;
    }
    start("LINE", name);
    put_at(10, steps[i - 1].x, steps[i - 1].y);
    put_at(11, steps[i].x, steps[i].y);
  }
  return checked(scratch_.error());
}

// An ARC, which DXF draws counter-clockwise from its start angle (group 50) to its end
// angle (51): a piece that turns right is drawn from its end. The centre and radius are the
// design's where the step has them, else the circle through its three points.
void DxfWriter::put_arc(const std::string& layer, const GisStep& from, const GisStep& step) {
  // In DXF's axes: east, north.
  const double ae = step.mid_y - from.y;
  const double an = step.mid_x - from.x;
  const double be = step.y - step.mid_y;
  const double bn = step.x - step.mid_x;
  const bool left = ae * bn - an * be > 0;
  double ce = step.centre_y;
  double cn = step.centre_x;
  double radius = step.radius;
  if (radius == 0) {
    const double ce_m = step.y - from.y;
    const double cn_m = step.x - from.x;
    const double d = 2 * (ae * cn_m - an * ce_m);
    const double a2 = ae * ae + an * an;
    const double c2 = ce_m * ce_m + cn_m * cn_m;
    ce = from.y + (cn_m * a2 - an * c2) / d;
    cn = from.x + (ae * c2 - ce_m * a2) / d;
    radius = std::hypot(from.y - ce, from.x - cn);
  }
  const double start_angle = degrees(from.y - ce, from.x - cn);
  const double end_angle = degrees(step.y - ce, step.x - cn);
  start("ARC", layer);
  put_number(scratch_.out(), 10, ce);  // the centre, which may lie far off the plan
  put_number(scratch_.out(), 20, cn);
  put_number(scratch_.out(), 40, radius);
  put_number(scratch_.out(), 50, left ? start_angle : end_angle);
  put_number(scratch_.out(), 51, left ? end_angle : start_angle);
  extent_.add(from.y, from.x);
  extent_.add(step.mid_y, step.mid_x);
  extent_.add(step.y, step.x);
}

// A text's record as its TEXT entity, now that its height is known.
void DxfWriter::put_text(std::string_view record) {
  const auto word = [&record] {
    const auto space = record.find(' ');
    const std::string_view taken = record.substr(0, space);
    record.remove_prefix(space == std::string_view::npos ? record.size() : space + 1);
    return taken;
  };
  const auto index = read_integer_number(word());
  const double height = word() == "i" ? id_height_ : label_height_;
  const double east = read_real_number(word()).value;
  const double north = read_real_number(word()).value;
  const double angle = read_real_number(word()).value;
  const std::string& layer = layers_.at(static_cast<std::size_t>(index.value_or(0))).name;
  const double along = kTextAlong * height;
  const double up = -kTextDown * height;
  const double cosine = angle == 0 ? 1 : std::cos(angle * std::numbers::pi / 180);
  const double sine = angle == 0 ? 0 : std::sin(angle * std::numbers::pi / 180);
  put_group(out_, 0, "TEXT");
  put_group(out_, 8, layer);
  put_number(out_, 10, east + along * cosine - up * sine);
  put_number(out_, 20, north + along * sine + up * cosine);
  put_number(out_, 40, height);
  put_group(out_, 1, record);
  if (angle != 0) put_number(out_, 50, angle);
}

// The scratch file's bytes into the file, each text's record made its entity.
bool DxfWriter::copy_entities() {
  std::string record;
  bool in_record = false;
  return scratch_.read_back([&](std::string_view piece) {
    while (!piece.empty()) {
      if (!in_record) {
        const auto at = piece.find(kTextRecord);
        out_.put(piece.substr(0, at));
        if (at == std::string_view::npos) break;
        in_record = true;
        piece.remove_prefix(at + 1);
        continue;
      }
      const auto end = piece.find('\n');
      record.append(piece.substr(0, end));
      if (end == std::string_view::npos) break;
      put_text(record);
      record.clear();
      in_record = false;
      piece.remove_prefix(end + 1);
    }
    return true;
  });
}

bool DxfWriter::close() {
  const double metres = request_.metres_per_unit;
  const double scale = dxf::print_scale((extent_.high[0] - extent_.low[0]) * metres,
                                        (extent_.high[1] - extent_.low[1]) * metres);
  const double paper_mm = scale / 1000 / metres;  // drawing units a millimetre on the sheet
  id_height_ = dxf::kIdHeight * paper_mm;
  label_height_ = dxf::kLabelHeight * paper_mm;
  dxf::put_head(out_, extent_, layers_, dxf::kMarkSize * paper_mm, label_height_);
  if (!copy_entities()) return checked(scratch_.error());
  dxf::put_tail(out_);
  if (!out_.flush()) return checked(out_.error());
  return true;
}

}  // namespace

std::unique_ptr<GisWriter> open_dxf(io::BufferedWriter& out, const DxfRequest& request,
                                    std::string& error) {
  auto writer = std::make_unique<DxfWriter>(out, request);
  if (!writer->opened(error)) return nullptr;
  return writer;
}

}  // namespace offset_survey::formats
