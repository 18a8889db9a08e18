/*
 * Reads numbers, radii, rotations, points and units out of LandXML nodes, and words the message
 * for each value it can't take. The public readers share one stored error: each returns false at
 * once when it is set, and a new fault goes through fail. Text with several values is cut by
 * next_word, and its words go to number_text, where numbers are checked and written out. A point
 * given by pntRef is looked up in the map that index_points fills, so that must run before such
 * points are read.
 */
#include "formats/landxml/landxml_values.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "formats/quoted_text.h"
#include "io/ascii.h"
#include "numbers/number_text.h"

namespace offset_survey::formats::landxml {
namespace {

bool xml_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && xml_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && xml_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The next run of non-blank bytes from `text`, which moves past it; empty at the end.
std::string_view next_word(std::string_view& text) {
  // Blanks at the far end go too, so text with only blanks left gives an empty word, which callers
  // take as the end: "10 20 " gives "10", then "20", then "".
  text = trimmed(text);
  std::size_t end = 0;
  while (end < text.size() && !xml_blank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// The program's number reader takes "." and "E5" as zero; in a file, where a number was
// meant, a text without a digit before its exponent is a fault, not a zero.
bool has_significand_digit(std::string_view text) {
  for (const char c : text) {
    // Stopping here keeps an exponent's digits from counting: "E5" gives false, while ".5E3" has
    // already met its 5 and gives true.
    if (c == 'e' || c == 'E') return false;
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

struct UnitName {
  std::string_view name;
  LinearUnit unit;
};
constexpr std::array<UnitName, 4> kMetricUnits{{{"millimeter", LinearUnit::millimeter},
                                                {"centimeter", LinearUnit::centimeter},
                                                {"meter", LinearUnit::meter},
                                                {"kilometer", LinearUnit::kilometer}}};
constexpr std::array<UnitName, 4> kImperialUnits{{{"foot", LinearUnit::foot},
                                                  {"USSurveyFoot", LinearUnit::us_survey_foot},
                                                  {"inch", LinearUnit::inch},
                                                  {"mile", LinearUnit::mile}}};

}  // namespace

std::string_view local_name(pugi::xml_node node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.rfind(':');
  // The view points into the node's own name, so it must not outlive the document or a renaming of
  // the node.
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_element(pugi::xml_node node, std::string_view local) {
  // In pugixml a processing instruction or a declaration has a name as well, so the name alone
  // would not prove an element.
  return node.type() == pugi::node_element && local_name(node) == local;
}

pugi::xml_node child_named(pugi::xml_node parent, std::string_view local) {
  // Only direct children are looked at, in document order. An empty parent has no children and so
  // gives an empty node, not an error.
  for (const pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && local_name(child) == local) return child;
  return {};
}

bool ValueReader::fail(LandXmlProblem problem, pugi::xml_node at, std::string message) {
  // The line is worked out only for the fault that is kept. Nothing in the class clears error_, so
  // a reader that has failed stays failed.
  if (!error_) error_ = LandXmlError{problem, line(at), std::move(message)};
  return false;
}

void ValueReader::index_points(pugi::xml_node root) {
  // Run this once for a root: points_ is not cleared, so a second pass over the same nodes would
  // find each name taken and mark it as shared.
  for (const pugi::xml_node child : root.children())
    if (child.type() == pugi::node_element && local_name(child) == "CgPoints") index_group(child);
}

void ValueReader::index_group(pugi::xml_node group) {
  for (const pugi::xml_node child : group.children()) {
    if (child.type() != pugi::node_element) continue;
    // Groups may lie inside groups, and all fill the same map, so one name used in two different
    // groups counts as shared.
    if (local_name(child) == "CgPoints") index_group(child);
    if (local_name(child) != "CgPoint") continue;
    const pugi::xml_attribute name = child.attribute("name");
    // This asks whether the attribute is absent, not whether its value is blank: a point with
    // name="" is indexed under the empty name.
    if (name.empty()) continue;
    const auto [at, added] = points_.try_emplace(name.value(), child);
    // try_emplace leaves the first node in place when the name is taken, so it is blanked here.
    // The entry itself stays, which lets referred_point tell a shared name from an unknown one.
    if (!added) at->second = pugi::xml_node();
  }
}

bool ValueReader::number_text(pugi::xml_node at, std::string_view what, std::string_view text,
                              double& out) {
  const std::string_view word = trimmed(text);
  // Text that is blank or has no digit before its exponent never reaches the number reader; the
  // default RealValue stands for it and has to fail the validity test below.
  const RealValue value =
      word.empty() || !has_significand_digit(word) ? RealValue{} : read_real_number(word);
  if (!value.valid)
    return fail(LandXmlProblem::unreadable_number, at,
                std::string(local_name(at)) + ": " + std::string(what) + " " + quoted(text) +
                    " is not a number");
  // The reader gives an infinity without a trap from an exponent of 5120 on ("1e5120"):
  // in a file that is as far beyond the range as "1e309".
  if (value.trap || !std::isfinite(value.value))
    return fail(LandXmlProblem::unreadable_number, at,
                std::string(local_name(at)) + ": " + std::string(what) + " " + quoted(text) +
                    " is beyond the range of a double");
  // Written only on success, so after a fault the caller's value is what it was before.
  out = value.value;
  return true;
}

bool ValueReader::number(pugi::xml_node element, const char* attribute, double& out) {
  if (error_) return false;
  const pugi::xml_attribute given = element.attribute(attribute);
  // True only for an absent attribute. One that is given as "" goes on to number_text and is
  // reported as unreadable, not as missing.
  if (given.empty())
    return fail(LandXmlProblem::missing_value, element,
                std::string(local_name(element)) + ": no " + attribute + " given");
  return number_text(element, attribute, given.value(), out);
}

bool ValueReader::optional_number(pugi::xml_node element, const char* attribute,
                                  std::optional<double>& out) {
  if (error_) return false;
  // An absent attribute is a success that leaves `out` untouched, so a value the caller put there
  // earlier would remain.
  if (element.attribute(attribute).empty()) return true;
  double value = 0;
  if (!number(element, attribute, value)) return false;
  out = value;
  return true;
}

bool ValueReader::radius(pugi::xml_node element, const char* attribute, double& out) {
  if (error_) return false;
  // Tested before the number is read, because number_text refuses a word without digits. An absent
  // attribute has the value "" in pugixml, matches nothing here and is reported as missing by
  // number.
  if (io::equals_ignoring_case(trimmed(element.attribute(attribute).value()), "inf")) {
    out = std::numeric_limits<double>::infinity();
    return true;
  }
  return number(element, attribute, out);
}

bool ValueReader::rotation(pugi::xml_node element, Rotation& out) {
  if (error_) return false;
  const pugi::xml_attribute given = element.attribute("rot");
  if (given.empty())
    return fail(LandXmlProblem::missing_value, element,
                std::string(local_name(element)) + ": no rot given");
  const std::string_view rot = trimmed(given.value());
  // The case counts here, unlike in radius: " cw " passes once trimmed, "CW" is a fault.
  if (rot == "cw" || rot == "ccw") {
    out = rot == "cw" ? Rotation::cw : Rotation::ccw;
    return true;
  }
  return fail(LandXmlProblem::unreadable_word, element,
              std::string(local_name(element)) + ": rot " + quoted(given.value()) +
                  " is neither cw nor ccw");
}

bool ValueReader::coordinates(pugi::xml_node at, std::string_view text, LandXmlPoint& out) {
  std::string_view rest = text;
  const std::string_view northing = next_word(rest);
  const std::string_view easting = next_word(rest);
  const std::string_view height = next_word(rest);
  // Words come in order, so an empty easting also covers an empty text. "10 20" and "10 20 3"
  // pass; "10" and "10 20 3 4" do not.
  if (easting.empty() || !next_word(rest).empty())
    return fail(LandXmlProblem::unreadable_point, at,
                std::string(local_name(at)) + ": " + quoted(trimmed(text)) +
                    " is not \"northing easting [height]\"");
  // The height is read only so that a bad one is a fault; its value goes no further.
  double ignored_height = 0;
  out.line = line(at);
  // The && chain stops at the first bad word, so `out` may hold a new northing beside an old
  // easting. Callers must not use it after false.
  return number_text(at, "northing", northing, out.x) &&
         number_text(at, "easting", easting, out.y) &&
         (height.empty() || number_text(at, "height", height, ignored_height));
}

bool ValueReader::referred_point(pugi::xml_node at, std::string_view name, LandXmlPoint& out) {
  // The map's std::less<> lets a string_view be looked up without building a string. The name is
  // compared as written, blanks included.
  const auto found = points_.find(name);
  if (found == points_.end())
    return fail(LandXmlProblem::unknown_point_name, at,
                std::string(local_name(at)) + ": pntRef " + quoted(name) + " names no CgPoint");
  if (found->second.empty())
    return fail(
        LandXmlProblem::ambiguous_point_name, at,
        std::string(local_name(at)) + ": pntRef " + quoted(name) + " names more than one CgPoint");
  // Read with the CgPoint as the place, so a fault in its text is reported at the CgPoint's line.
  // On success the line is then changed to that of the element that refers to it.
  if (!coordinates(found->second, found->second.text().get(), out)) return false;
  out.line = line(at);
  return true;
}

bool ValueReader::point(pugi::xml_node parent, std::string_view child, LandXmlPoint& out) {
  if (error_) return false;
  const pugi::xml_node element = child_named(parent, child);
  if (element.empty())
    return fail(LandXmlProblem::missing_value, parent,
                std::string(local_name(parent)) + ": no " + std::string(child) + " point");
  // A reference to a named point stands for that point, whatever text is beside it.
  const pugi::xml_attribute reference = element.attribute("pntRef");
  if (!reference.empty()) return referred_point(element, reference.value(), out);
  return coordinates(element, element.text().get(), out);
}

bool ValueReader::optional_point(pugi::xml_node parent, std::string_view child,
                                 std::optional<LandXmlPoint>& out) {
  if (error_) return false;
  // No such child is a success with `out` untouched. A child that is there but can't be read is a
  // fault, never taken as absent.
  if (child_named(parent, child).empty()) return true;
  LandXmlPoint given;
  if (!point(parent, child, given)) return false;
  out = given;
  return true;
}

bool ValueReader::station_height(pugi::xml_node element, double& station, double& height) {
  if (error_) return false;
  const std::string_view text = element.text().get();
  std::string_view rest = text;
  const std::string_view station_word = next_word(rest);
  const std::string_view height_word = next_word(rest);
  // Exactly two words: "120.5 88" passes, "120.5" and "120.5 88 3" do not.
  if (height_word.empty() || !next_word(rest).empty())
    return fail(LandXmlProblem::unreadable_point, element,
                std::string(local_name(element)) + ": " + quoted(trimmed(text)) +
                    " is not \"station elevation\"");
  return number_text(element, "station", station_word, station) &&
         number_text(element, "elevation", height_word, height);
}

bool ValueReader::point_list(pugi::xml_node list, int dimensions, std::vector<LandXmlPoint>& out) {
  if (error_) return false;
  std::string_view rest = list.text().get();
  // Points in a list have no nodes of their own, so all take the list's line, which is looked up
  // once.
  const std::int64_t list_line = line(list);
  // The text is one flat run of words, cut into groups. "1 2 3 4" gives (1, 2) and (3, 4) with two
  // dimensions; with three, the 4 begins a second point that has no easting, and the list is
  // refused.
  for (std::string_view word = next_word(rest); !word.empty(); word = next_word(rest)) {
    LandXmlPoint point{0, 0, list_line};
    const std::string_view easting = next_word(rest);
    // With two dimensions no word is taken, and "0" stands in so that the checks below pass
    // unchanged.
    const std::string_view height = dimensions == 3 ? next_word(rest) : std::string_view("0");
    double ignored_height = 0;
    if (easting.empty() || height.empty())
      return fail(LandXmlProblem::unreadable_point, list,
                  std::string(local_name(list)) + ": the last point is not complete");
    if (!number_text(list, "northing", word, point.x) ||
        !number_text(list, "easting", easting, point.y) ||
        !number_text(list, "height", height, ignored_height))
      return false;
    out.push_back(point);
  }
  // Counts whatever `out` holds, and the vector is not cleared here, so it should come in empty.
  // After a fault it may keep the points read before it.
  if (out.size() < 2)
    return fail(LandXmlProblem::unreadable_point, list,
                std::string(local_name(list)) + ": fewer than two points");
  return true;
}

bool ValueReader::unit(pugi::xml_node root, LinearUnit& out) {
  if (error_) return false;
  // Set before the search, so a Units element with neither Metric nor Imperial in it gives meter
  // too.
  out = LinearUnit::meter;
  const pugi::xml_node units = child_named(root, "Units");
  if (units.empty()) return true;
  for (const pugi::xml_node system : units.children()) {
    const bool metric = local_name(system) == "Metric";
    // Other children are passed over. The first Metric or Imperial settles the result, as each
    // path below this test returns.
    if (system.type() != pugi::node_element || (!metric && local_name(system) != "Imperial"))
      continue;
    const pugi::xml_attribute given = system.attribute("linearUnit");
    if (given.empty())
      return fail(LandXmlProblem::missing_value, system,
                  std::string(local_name(system)) + ": no linearUnit given");
    // Both tables need the same length: the conditional picks one of two arrays, and arrays of
    // different sizes are different types. Names must match in case, and only in their own system:
    // "foot" under Metric is a fault.
    for (const UnitName& known : metric ? kMetricUnits : kImperialUnits) {
      if (known.name != given.value()) continue;
      out = known.unit;
      return true;
    }
    return fail(LandXmlProblem::unknown_unit, system,
                std::string(local_name(system)) + ": linearUnit " + quoted(given.value()) +
                    (metric ? " is not a metric unit (millimeter, centimeter, meter, kilometer)"
                            : " is not an imperial unit (foot, USSurveyFoot, inch, mile)"));
  }
  return true;
}

}  // namespace offset_survey::formats::landxml
