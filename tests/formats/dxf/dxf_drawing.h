// A DXF drawing as the tests read it, by its groups and nothing of the program's: the
// entries of its LAYER table and the entities of its ENTITIES section, each with its groups,
// so that a test can ask which layers there are, what lies on each and where.
#ifndef OFFSET_SURVEY_TESTS_FORMATS_DXF_DXF_DRAWING_H
#define OFFSET_SURVEY_TESTS_FORMATS_DXF_DXF_DRAWING_H

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace offset_survey::testing {

// An entity or a table's entry: its kind (group 0) and its other groups in order.
struct DxfRecord {
  std::string kind;
  std::vector<std::pair<int, std::string>> groups;

  std::optional<std::string> text(int code) const {
    for (const auto& [c, value] : groups) {
      if (c == code) return value;
    }
    return std::nullopt;
  }
  std::optional<double> number(int code) const {
    const auto value = text(code);
    if (!value) return std::nullopt;
    return std::strtod(value->c_str(), nullptr);
  }
  std::string layer() const { return text(8).value_or(""); }
};

struct DxfDrawing {
  std::vector<DxfRecord> header;  // each variable ($EXTMIN) as a record of its values
  std::vector<DxfRecord> layers;  // the LAYER table's entries
  std::vector<DxfRecord> entities;
  bool ends_with_eof = false;

  // The entities of `layer`, in the file's order.
  std::vector<const DxfRecord*> on(const std::string& layer) const {
    std::vector<const DxfRecord*> found;
    for (const DxfRecord& entity : entities) {
      if (entity.layer() == layer) found.push_back(&entity);
    }
    return found;
  }
  // Each layer's name and colour (group 62), in the table's order.
  std::map<std::string, int> colours() const {
    std::map<std::string, int> found;
    for (const DxfRecord& layer : layers) {
      found[layer.text(2).value_or("")] = static_cast<int>(layer.number(62).value_or(-1));
    }
    return found;
  }
  const DxfRecord* variable(const std::string& name) const {
    for (const DxfRecord& variable : header) {
      if (variable.kind == name) return &variable;
    }
    return nullptr;
  }
};

inline DxfDrawing read_drawing(const std::string& bytes) {
  DxfDrawing drawing;
  std::istringstream lines(bytes);
  std::string code_line;
  std::string value;
  std::string section;
  std::string table;
  std::vector<DxfRecord>* into = nullptr;
  while (std::getline(lines, code_line) && std::getline(lines, value)) {
    const int code = std::atoi(code_line.c_str());
    if (code == 0) {
      into = nullptr;
      if (value == "EOF") drawing.ends_with_eof = true;
      if (value == "SECTION" || value == "ENDSEC" || value == "TABLE" || value == "ENDTAB") {
        if (value == "ENDSEC") section.clear();
        continue;
      }
      if (section == "TABLES" && value == "LAYER") into = &drawing.layers;
      if (section == "ENTITIES") into = &drawing.entities;
      if (into != nullptr) into->push_back({value, {}});
      continue;
    }
    if (code == 2 && section.empty()) {
      section = value;
      continue;
    }
    if (section == "HEADER" && code == 9) {
      drawing.header.push_back({value, {}});
      into = &drawing.header;
      continue;
    }
    if (into != nullptr) into->back().groups.emplace_back(code, value);
  }
  return drawing;
}

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_FORMATS_DXF_DXF_DRAWING_H
