#include "batch/header_layout.h"

#include <optional>

#include "batch/messages.h"
#include "io/ascii.h"

namespace offset_survey::batch {

namespace {

using Problem = std::optional<std::string>;

struct Known {
  const char* name;
  std::size_t* index;
};

// Each known column's place: the first of `known` that `name` is, if any.
Problem place_column(const std::string& name, std::size_t i, const std::vector<Known>& known) {
  for (const Known& k : known) {
    if (name != k.name) continue;
    if (*k.index != kAbsent) return "the column '" + escaped(name) + "' appears twice";
    *k.index = i;
  }
  return std::nullopt;
}

// The known columns by their names in lower case. Along an alignment the base-line columns
// are nothing to the program, and `station` is the chainage's other name.
Problem find_known_columns(HeaderLayout& layout, const Options& options, std::size_t& station) {
  std::vector<Known> known = {
      {"point", &layout.point},   {"chainage", &layout.chainage},
      {"offset", &layout.offset}, {"side", &layout.side},
      {"x", &layout.x},           {"y", &layout.y},
  };
  if (options.alignment.empty()) {
    known.insert(known.end(), {{"xa", &layout.base_columns[0]},
                               {"ya", &layout.base_columns[1]},
                               {"xb", &layout.base_columns[2]},
                               {"yb", &layout.base_columns[3]},
                               {"length", &layout.length}});
  } else {
    known.insert(known.end(), {{"station", &station},
                               {"region", &layout.region},
                               {"alignment", &layout.alignment},
                               {"crossfall", &layout.crossfall},
                               {"z", &layout.z},
                               {"height", &layout.height},
                               {"dz", &layout.dz}});
  }
  for (std::size_t i = 0; i < layout.names.size(); ++i) {
    if (Problem problem = place_column(io::ascii_lowered(layout.names[i]), i, known)) {
      return problem;
    }
  }
  return std::nullopt;
}

// `station` for `chainage`, where the book calls it so; both at once would say it twice.
Problem take_station(HeaderLayout& layout, std::size_t station) {
  if (station == kAbsent) return std::nullopt;
  if (layout.chainage != kAbsent) {
    return "the columns '" + layout.shown[layout.chainage] + "' and '" + layout.shown[station] +
           "' both give the chainage";
  }
  layout.chainage = station;
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& names) {
  std::string all;
  for (const auto& name : names) {
    if (!all.empty()) all += ", ";
    all += name;
  }
  return all;
}

// The columns the direction of the run needs, and a whole base line or none.
Problem check_needed_columns(const HeaderLayout& layout, const Options& options) {
  const std::string has = " (the header has: " + joined(layout.shown) + ")";
  const auto missing = [&](std::size_t index) { return index == kAbsent; };
  const auto no_column = [&](const char* name) {
    return "no column '" + std::string(name) + "'" + has;
  };
  if (options.inverse || options.as_staked) {
    if (missing(layout.x)) return no_column("x");
    if (missing(layout.y)) return no_column("y");
  }
  if (!options.inverse) {
    if (missing(layout.chainage) && !missing(layout.x) && !missing(layout.y) &&
        !options.as_staked) {
      return no_column("chainage") +
             "; to compute chainage, offset and side from x and y, give --inverse";
    }
    if (missing(layout.chainage)) return no_column("chainage");
    if (missing(layout.offset)) return no_column("offset");
    if (missing(layout.side) && !options.signed_offset) return no_column("side");
  }
  // A side column beside a signed offset would say the side twice, perhaps two ways; inverse,
  // it would pass through beside the offset that says it anew.
  if (options.signed_offset && !missing(layout.side)) {
    return "--signed-offset: the offset's sign gives the side; the column '" +
           layout.shown[layout.side] + "' would give it twice";
  }
  int base_columns = 0;
  for (const std::size_t index : layout.base_columns) base_columns += missing(index) ? 0 : 1;
  if (base_columns != 0 && base_columns != 4) {
    return "a base line needs all four columns xa, ya, xb, yb" + has;
  }
  if (base_columns == 0 && !options.base && options.alignment.empty()) {
    return std::string(
        "no base line: give --base XA,YA,XB,YB[,LENGTH] or the columns xa, ya, xb, yb");
  }
  return std::nullopt;
}

// The book's column named `name` in any case, or kAbsent.
std::size_t column_named(const HeaderLayout& layout, std::string_view name) {
  for (std::size_t i = 0; i < layout.names.size(); ++i) {
    if (io::equals_ignoring_case(layout.names[i], name)) return i;
  }
  return kAbsent;
}

// As staked, the book's columns stay as given, the staked point's x, y and z among them;
// the design point and the differences follow.
template <class AddComputed>
void lay_out_staked(const HeaderLayout& layout, const Options& options, bool heights,
                    const AddComputed& add_computed) {
  std::vector<Computed> columns = {Computed::design_x, Computed::design_y};
  if (heights) columns.push_back(Computed::height);
  columns.insert(columns.end(), {Computed::dx, Computed::dy, Computed::d_plan, Computed::d_chainage,
                                 Computed::d_offset});
  if (heights && layout.z != kAbsent) columns.push_back(Computed::dz);
  if (options.stake_tolerance) columns.push_back(Computed::within);
  for (const Computed what : columns)
    add_computed(column_named(layout, computed_column(what).name), what);
}

// The book's columns, then the computed ones, each in the place of the book's column of its
// name where there is one (a design column replaced is named in `replaced`).
void lay_out_output(HeaderLayout& layout, const Options& options, LayoutExtras extras) {
  for (std::size_t i = 0; i < layout.field_count; ++i)
    layout.output.push_back({false, i, Computed::x});
  const auto add_computed = [&](std::size_t input_index, Computed what) {
    if (input_index != kAbsent) {
      layout.output[input_index] = {true, 0, what};
      layout.replaced.push_back(layout.shown[input_index]);
    } else {
      layout.output.push_back({true, 0, what});
    }
  };
  if (options.as_staked) {
    lay_out_staked(layout, options, extras.heights, add_computed);
    return;
  }
  if (options.inverse) {
    add_computed(layout.chainage, Computed::chainage);
    add_computed(layout.offset, Computed::offset);
    if (!options.signed_offset) add_computed(layout.side, Computed::side);
    if (extras.region) add_computed(layout.region, Computed::region);
  } else {
    add_computed(layout.x, Computed::x);
    add_computed(layout.y, Computed::y);
  }
  if (extras.heights) {
    add_computed(layout.height, Computed::height);
    if (options.inverse && layout.z != kAbsent) add_computed(layout.dz, Computed::dz);
  }
}

// The list's columns as computed values, and its kind of point after them.
void lay_out_list(HeaderLayout& layout) {
  const auto computed = [&](std::size_t index, Computed what) {
    if (index != kAbsent) layout.output[index] = {true, 0, what};
  };
  computed(layout.chainage, Computed::chainage);
  computed(layout.offset, Computed::offset);
  computed(layout.side, Computed::side);
  computed(layout.region, Computed::region);
  const auto kind = layout.output.begin() + static_cast<std::ptrdiff_t>(layout.field_count - 1);
  const OutputColumn last = *kind;
  layout.output.erase(kind);
  layout.output.push_back(last);
}

// The output columns --columns names, in its order, by their names in any case.
Problem select_columns(HeaderLayout& layout, const std::vector<std::string>& wanted) {
  std::vector<OutputColumn> selected;
  for (const std::string& name : wanted) {
    const std::string lower = io::ascii_lowered(name);
    const OutputColumn* found = nullptr;
    for (const auto& column : layout.output) {
      if (io::ascii_lowered(output_name(layout, column)) == lower) {
        found = &column;
        break;
      }
    }
    if (found == nullptr) {
      std::vector<std::string> names;
      for (const auto& column : layout.output)
        names.push_back(escaped(output_name(layout, column)));
      return "--columns: no column '" + escaped(name) +
             "' in the output (it has: " + joined(names) + ")";
    }
    selected.push_back(*found);
  }
  layout.output = std::move(selected);
  return std::nullopt;
}

}  // namespace

Parsed<HeaderLayout> read_header_layout(const formats::CsvRow& header, const Options& options,
                                        LayoutExtras extras) {
  HeaderLayout layout;
  layout.field_count = header.size();
  for (std::size_t i = 0; i < header.size(); ++i) {
    layout.names.emplace_back(io::trim_blanks(header[i]));
    layout.shown.push_back(escaped(layout.names.back()));
  }
  std::size_t station = kAbsent;
  Problem problem = find_known_columns(layout, options, station);
  if (!problem) problem = take_station(layout, station);
  if (!problem) problem = check_needed_columns(layout, options);
  if (problem) return *problem;
  layout.heights = extras.heights;
  lay_out_output(layout, options, extras);
  if (extras.setting_out && layout.field_count > 0) lay_out_list(layout);
  if (!options.columns.empty()) problem = select_columns(layout, options.columns);
  if (problem) return *problem;
  return layout;
}

std::string output_name(const HeaderLayout& layout, const OutputColumn& column) {
  if (!column.computed) return layout.names[column.input];
  return std::string(computed_column(column.what).name);
}

}  // namespace offset_survey::batch
