/*
 * Streams one CSV book into a table of results, row by row, and tells each fault with its line.
 * The first row that is not blank goes to header(), which turns column names into indexes, fixes
 * the output columns and writes their names; later rows go through compute_row(), which checks and
 * computes everything before write_row() puts out a byte. The Layout that header() makes is the
 * state the row methods share, and while it is null no header has been accepted. A false from
 * row() or malformed() means that the pass should stop, and end() turns the failed_ and fatal_
 * flags into the outcome.
 */
#include "batch/book.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <variant>

#include "geometry/inverse_point.h"
#include "numbers/result_format.h"

namespace offset_survey::batch {

namespace {

// Stands for a column that the header does not have; it must be tested for before it is used as an
// index.
constexpr std::size_t kAbsent = std::numeric_limits<std::size_t>::max();
// A message shows this much of a field, then "...".
constexpr std::size_t kShownFieldBytes = 64;
// Base lines already checked against the tolerance; beyond this many the memory is cleared,
// so a book of very many base lines may warn about one again, but memory stays bounded.
constexpr std::size_t kRememberedBaseLines = 4096;

// Only the ASCII letters change, whatever the locale: "XA" becomes "xa", and the bytes of a UTF-8
// letter stay as they are.
std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

}  // namespace

std::string escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    // A plain char may be signed, and a byte such as 0xc3 would then be negative and pass for a
    // control character below. As unsigned it is left alone, so UTF-8 text stays readable.
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so that a field holding the four characters \x0a cannot be
    // taken for one holding a line break.
    if (c == '\\' || c == '\'') {
      shown += '\\';
      shown += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      // A line break, byte 0x0a, gives the digits 0 and a, so it is shown as \x0a and the message
      // stays on one line.
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

namespace {

// A field as a message shows it: escaped, in single quotes, long fields cut.
std::string quoted(std::string_view field, bool cut) {
  // A field the reader has already cut gets the dots even when what is left of it is short. The
  // limit counts bytes before escaping, so the text shown can be longer: 64 control characters
  // take 256.
  const bool longer = cut || field.size() > kShownFieldBytes;
  return "'" + escaped(field.substr(0, kShownFieldBytes)) + (longer ? "...'" : "'");
}

// Each of these characters would end the field early, or be taken for quoting, when the output is
// read back.
bool needs_quotes(std::string_view field, char delimiter) {
  for (const char c : field) {
    if (c == delimiter || c == '"' || c == '\n' || c == '\r') return true;
  }
  return false;
}

void put_field(ResultOutput& out, std::string_view field, char delimiter) {
  if (!needs_quotes(field, delimiter)) {
    out.put(field);
    return;
  }
  out.put('"');
  // The field goes out in pieces between its quotes, each quote doubled, without building a copy:
  // 5" pipe is written as "5"" pipe". At the last piece find() gives npos, and substr() then takes
  // all that is left.
  for (;;) {
    const auto quote = field.find('"');
    out.put(field.substr(0, quote));
    if (quote == std::string_view::npos) break;
    out.put("\"\"");
    field.remove_prefix(quote + 1);
  }
  out.put('"');
}

std::string trap_text(fp::Trap trap) {
  switch (trap) {
    case fp::Trap::invalid_operation: return "invalid floating-point operation";
    case fp::Trap::division_by_zero: return "floating-point division by zero";
    case fp::Trap::overflow: return "floating-point overflow";
  }
  // The switch has no default, so a compiler can warn of an enumerator without a case; this line
  // answers for a value outside them.
  return "floating-point failure";
}

// The length AB from the coordinates, carried in extended and rounded once.
double coordinate_length(const BaseLine& base) {
  // Casting one operand makes the whole subtraction extended; between two doubles it would be
  // rounded before it is squared.
  const Ext dx = static_cast<Ext>(base.xB) - base.xA;
  const Ext dy = static_cast<Ext>(base.yB) - base.yA;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

// N of a misfit of 1:N, the coordinate length over the difference: whole above 10 (1:500),
// else two significant digits, so that a gross misfit reads as gross (1:0.11, not 1:0).
std::string misfit_ratio(double from_coordinates, Ext difference) {
  const double ratio = static_cast<double>(static_cast<Ext>(from_coordinates) / difference);
  int decimals = 0;
  // The decimals follow from the place of the first digit. For 0.11 the logarithm's floor is -1,
  // so 1 + 1 = 2 decimals; for 3.2 it is 0, so one decimal. A ratio of 0 has no logarithm and
  // takes the -15 instead, which the clamp turns into 15 decimals.
  if (ratio < 10) {
    const double magnitude = ratio > 0 ? std::floor(std::log10(ratio)) : -15;
    decimals = static_cast<int>(std::clamp(1 - magnitude, 1.0, 15.0));
  }
  return std::string(format_fixed(ratio, decimals).view());
}

}  // namespace

// A base line by the bits of its five values: two base lines are the same when they give
// the same arithmetic.
struct BaseLineKey {
  // Comparing bits keeps 0 and -0 apart and lets a NaN equal itself, which comparing doubles would
  // not. The fifth value is 0 where no length was measured; a measured 0 is refused before a key
  // is made, so the two cannot be confused.
  std::array<std::uint64_t, 5> bits;
  BaseLineKey(const BaseLine& base, double length)
      : bits{std::bit_cast<std::uint64_t>(base.xA), std::bit_cast<std::uint64_t>(base.yA),
             std::bit_cast<std::uint64_t>(base.xB), std::bit_cast<std::uint64_t>(base.yB),
             std::bit_cast<std::uint64_t>(length)} {}
  bool operator==(const BaseLineKey& other) const = default;
};

struct BaseLineHash {
  std::size_t operator()(const BaseLineKey& key) const {
    std::uint64_t hash = 1469598103934665603u;
    // The multiplication may wrap around, which unsigned arithmetic defines. Because each step
    // builds on the one before, the order of the values counts as well. A collision costs only
    // time, since equality compares all the bits.
    for (const std::uint64_t b : key.bits) hash = (hash ^ b) * 1099511628211u;
    return static_cast<std::size_t>(hash);
  }
};

namespace {

enum class Computed { x, y, chainage, offset, side };

// Only one of the two last members counts: `input`, the index of the column to copy, where
// `computed` is false, and `what` where it is true.
struct OutputColumn {
  bool computed = false;
  std::size_t input = 0;
  Computed what = Computed::x;
};

}  // namespace

// ---- Messages ----

void Messages::write(std::string_view text) {
  // Results before the message, so that a terminal shows them in the order they happened.
  results_.flush();
  std::string line(text);
  line += '\n';
  // With a string to collect into, the message goes there and nothing reaches standard error.
  if (collected_ != nullptr) {
    *collected_ += line;
    return;
  }
  const char* data = line.data();
  std::size_t size = line.size();
  while (size > 0) {
    // write() may take only part of the line, so the pointer and the size move on by what it took.
    // A call interrupted by a signal is made again; after any other failure the rest of the
    // message is dropped, which keeps the loop from running forever.
    const ssize_t written = ::write(STDERR_FILENO, data, size);
    if (written <= 0) {
      if (written < 0 && errno == EINTR) continue;
      return;  // nowhere left to say anything
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void Messages::at_line(std::int64_t line, std::string_view text) {
  write(input_name_ + ":" + std::to_string(line) + ": " + std::string(text));
}

void Messages::program(std::string_view text) {
  write("offset-survey-batch: " + std::string(text));
}

// ---- The layout of one book ----

struct BookPass::Layout {
  // Each data row must have exactly this many fields, which is what makes the indexes below valid
  // for it.
  std::size_t field_count = 0;
  std::vector<std::string> names;  // as the header writes them, blanks trimmed
  std::vector<std::string> shown;  // the same, escaped for messages
  std::size_t point = kAbsent;
  std::size_t chainage = kAbsent;
  std::size_t offset = kAbsent;
  std::size_t side = kAbsent;
  std::size_t x = kAbsent;
  std::size_t y = kAbsent;
  std::array<std::size_t, 4> base_columns{kAbsent, kAbsent, kAbsent, kAbsent};  // xa ya xb yb
  std::size_t length = kAbsent;
  // Until --columns is applied, entry i belongs to input column i, and computed columns that
  // replace none follow after them.
  std::vector<OutputColumn> output;

  // The base line of the previous row and what was found about it.
  bool have_last = false;
  // A filler, as the key has no default constructor; it counts only once have_last is true.
  BaseLineKey last{BaseLine{}, 0};
  double last_coordinate_length = 0;
  PreparedBaseLine prepared;  // the same base line, ready for its points
  std::unordered_set<BaseLineKey, BaseLineHash> checked;
};

BookPass::BookPass(const Options& options, ResultOutput& out, Messages& messages,
                   PointObserver* observer)
    : options_(options), out_(out), messages_(messages), observer_(observer) {}

// Defined here because destroying the layout needs the complete type, which only this file has.
BookPass::~BookPass() = default;

bool BookPass::row(const CsvRow& row) {
  // A line of nothing but blanks is no row, before the header too.
  if (row.blank()) return true;
  // A refused header leaves layout_ null, so a caller that went on after the false would have its
  // next row read as a header.
  if (!layout_) return header(row);
  return data_row(row);
}

bool BookPass::malformed(std::int64_t line, std::string_view what) {
  // Without a header no later row can be understood, so this ends the pass whatever --keep-going
  // says. After the header it is one failed row like others.
  if (!layout_) {
    messages_.at_line(line, std::string(what) + " in the header");
    fatal_ = true;
    return false;
  }
  messages_.at_line(line, what);
  return fail_row();
}

bool BookPass::fail_row() {
  // The flag is never taken back: one failed row makes the outcome rows_failed, however many good
  // ones follow.
  failed_ = true;
  return options_.keep_going;
}

PassEnd BookPass::end() {
  // Neither a layout nor a fatal fault means that nothing but blank lines came, or nothing at all.
  // The test of fatal_ keeps a header already complained about from getting a second message.
  if (!layout_ && !fatal_) {
    messages_.at_line(1, "no header: the book is empty");
    fatal_ = true;
  }
  if (fatal_) return PassEnd::fatal;
  return failed_ ? PassEnd::rows_failed : PassEnd::complete;
}

bool BookPass::header(const CsvRow& row) {
  // Built aside and moved into layout_ only at the end, so that a return on a fault leaves no
  // half-made layout behind.
  auto layout = std::make_unique<Layout>();
  const auto fatal = [&](const std::string& text) {
    messages_.at_line(row.line(), text);
    fatal_ = true;
    return false;
  };
  // A name cut short could match the wrong column or none.
  if (row.any_cut()) return fatal("the header is longer than the limit of a row or a field");

  layout->field_count = row.size();
  for (std::size_t i = 0; i < row.size(); ++i) {
    layout->names.emplace_back(trim_blanks(row[i]));
    layout->shown.push_back(escaped(layout->names.back()));
  }

  struct Known {
    const char* name;
    std::size_t* index;
  };
  // The entries point into the new layout, so one loop both finds a column and stores its index. A
  // name that is not listed is no fault: its column is just copied to the output.
  const Known known[] = {
      {"point", &layout->point},
      {"chainage", &layout->chainage},
      {"offset", &layout->offset},
      {"side", &layout->side},
      {"x", &layout->x},
      {"y", &layout->y},
      {"xa", &layout->base_columns[0]},
      {"ya", &layout->base_columns[1]},
      {"xb", &layout->base_columns[2]},
      {"yb", &layout->base_columns[3]},
      {"length", &layout->length},
  };
  for (std::size_t i = 0; i < layout->names.size(); ++i) {
    const std::string name = lower(layout->names[i]);
    for (const Known& k : known) {
      if (name != k.name) continue;
      // Only the known names must be unique, as there would be two columns to read one value from;
      // two columns named "note" pass.
      if (*k.index != kAbsent) return fatal("the column '" + escaped(name) + "' appears twice");
      *k.index = i;
    }
  }

  std::string all_names;
  for (const auto& name : layout->shown) {
    if (!all_names.empty()) all_names += ", ";
    all_names += name;
  }
  // The checks below are joined with ||, so only the first missing column is reported.
  const auto require = [&](std::size_t index, const char* name) {
    if (index != kAbsent) return true;
    fatal(std::string("no column '") + name + "' (the header has: " + all_names + ")");
    return false;
  };
  if (options_.inverse) {
    if (!require(layout->x, "x") || !require(layout->y, "y")) return false;
  } else {
    // This comes before the general checks, which would report the same missing column without the
    // hint that the book may be meant for the other direction.
    if (layout->chainage == kAbsent && layout->x != kAbsent && layout->y != kAbsent) {
      return fatal("no column 'chainage' (the header has: " + all_names +
                   "); to compute chainage, offset and side from x and y, give --inverse");
    }
    if (!require(layout->chainage, "chainage") || !require(layout->offset, "offset") ||
        !require(layout->side, "side")) {
      return false;
    }
  }
  int base_columns = 0;
  for (const std::size_t index : layout->base_columns) base_columns += index != kAbsent ? 1 : 0;
  // With all four or none assured here, later code need test only the first of them to know about
  // the rest.
  if (base_columns != 0 && base_columns != 4) {
    return fatal("a base line needs all four columns xa, ya, xb, yb (the header has: " + all_names +
                 ")");
  }
  // Base line columns without --base are accepted: a row that leaves them empty then fails by
  // itself in read_base_line().
  if (base_columns == 0 && !options_.base) {
    return fatal("no base line: give --base XA,YA,XB,YB[,LENGTH] or the columns xa, ya, xb, yb");
  }

  // The input's columns in their order, then the computed ones; a computed column replaces
  // an input column of the same name where it stands.
  for (std::size_t i = 0; i < row.size(); ++i) layout->output.push_back({false, i, Computed::x});
  // For the inverse of a book with point, x, y, side, the side is replaced at index 3, while
  // chainage and offset are appended, giving point, x, y, side, chainage, offset. The index into
  // `output` holds because appending never moves the earlier entries.
  const auto add_computed = [&](std::size_t input_index, Computed what) {
    if (input_index != kAbsent) {
      layout->output[input_index] = {true, 0, what};
    } else {
      layout->output.push_back({true, 0, what});
    }
  };
  if (options_.inverse) {
    add_computed(layout->chainage, Computed::chainage);
    add_computed(layout->offset, Computed::offset);
    add_computed(layout->side, Computed::side);
  } else {
    add_computed(layout->x, Computed::x);
    add_computed(layout->y, Computed::y);
  }
  // Copied columns keep the header's spelling, while a computed one gets its lower-case name, even
  // where it replaces a column written "X".
  const auto output_name = [&](const OutputColumn& column) -> std::string {
    if (!column.computed) return layout->names[column.input];
    switch (column.what) {
      case Computed::x: return "x";
      case Computed::y: return "y";
      case Computed::chainage: return "chainage";
      case Computed::offset: return "offset";
      case Computed::side: return "side";
    }
    return {};
  };

  if (!options_.columns.empty()) {
    std::vector<OutputColumn> selected;
    std::string output_names;
    for (const auto& column : layout->output) {
      if (!output_names.empty()) output_names += ", ";
      output_names += escaped(output_name(column));
    }
    // The output takes the order of the option, not of the book. Names match without regard to
    // ASCII case, and where the book repeats a name the leftmost column is taken.
    for (const std::string& wanted : options_.columns) {
      const std::string wanted_lower = lower(wanted);
      const OutputColumn* found = nullptr;
      for (const auto& column : layout->output) {
        if (lower(output_name(column)) == wanted_lower) {
          found = &column;
          break;
        }
      }
      if (found == nullptr) {
        std::string text = "--columns: no column '";
        text.append(escaped(wanted)).append("' in the output (it has: ").append(output_names);
        text.append(")");
        return fatal(text);
      }
      selected.push_back(*found);
    }
    // Replaced only after the loop, which still searches the full list for each name.
    layout->output = std::move(selected);
  }

  // Nothing is written before this point, so a refused header leaves no output at all.
  bool first = true;
  for (const auto& column : layout->output) {
    if (!first) out_.put(options_.delimiter);
    first = false;
    put_field(out_, output_name(column), options_.delimiter);
  }
  out_.put('\n');
  // From here on rows are taken as data.
  layout_ = std::move(layout);
  return true;
}

bool BookPass::data_row(const CsvRow& row) {
  if (compute_row(row)) return true;
  return fail_row();
}

void BookPass::report(const CsvRow& row, std::string_view subject, std::string_view what) {
  messages_.at_line(row.line(), std::string(subject) + ": " + std::string(what));
}

void BookPass::report_field(const CsvRow& row, std::size_t index, std::string_view what) {
  // Needs the layout and an index inside the row; for data rows fields_fit() has seen to that
  // before a field is read.
  report(row, layout_->shown[index], std::string(what) + ": " + quoted(row[index], row.cut(index)));
}

bool BookPass::read_field(const CsvRow& row, std::size_t index, double& value) {
  // read_number() answers null for a good number, else the text of what is wrong with it.
  if (const char* problem = read_number(row[index], value)) {
    report_field(row, index, problem);
    return false;
  }
  return true;
}

// Besides filling `base`, this leaves the same base line prepared in the layout, where
// compute_forward() picks it up.
bool BookPass::read_base_line(const CsvRow& row, BaseLine& base) {
  Layout& layout = *layout_;
  bool own_coordinates = false;
  if (layout.base_columns[0] != kAbsent) {
    for (const std::size_t index : layout.base_columns) {
      // A single filled field makes the base line the row's own, so a row with some of the four
      // left empty is not quietly computed on --base.
      own_coordinates = own_coordinates || !trim_blanks(row[index]).empty();
    }
  }
  if (own_coordinates) {
    double* const targets[] = {&base.xA, &base.yA, &base.xB, &base.yB};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!read_field(row, layout.base_columns[i], *targets[i])) return false;
    }
    if (base.xA == base.xB && base.yA == base.yB) {
      report(row, "xa, ya, xb, yb", "zero-length base line: A and B are the same point");
      return false;
    }
  } else if (options_.base) {
    // The 0 is replaced further down, by the measured length or by the one from the coordinates.
    base = {options_.base->xA, options_.base->yA, options_.base->xB, options_.base->yB, 0};
  } else {
    report(row, "xa, ya, xb, yb", "no base line: the fields are empty and no --base was given");
    return false;
  }

  bool measured = false;
  const std::size_t length = layout.length;
  if (length != kAbsent && !trim_blanks(row[length]).empty()) {
    if (!read_field(row, length, base.measuredLengthAB)) return false;
    if (base.measuredLengthAB == 0) {
      report_field(row, length, "zero-length base line");
      return false;
    }
    if (const char* problem = length_problem(base.measuredLengthAB)) {
      report_field(row, length, problem);
      return false;
    }
    measured = true;
  } else if (!own_coordinates && options_.base->measuredLengthAB) {
    base.measuredLengthAB = *options_.base->measuredLengthAB;
    measured = true;
  }

  // The coordinate length, and the check against it, once per base line; most books keep
  // one base line for many rows in a row.
  const BaseLineKey key(base, measured ? base.measuredLengthAB : 0);
  // A row on the same base line as the one before finds an equal key and reuses the length and the
  // preparation.
  const bool changed = !layout.have_last || !(key == layout.last);
  if (changed) {
    layout.have_last = true;
    layout.last = key;
    layout.last_coordinate_length = coordinate_length(base);
    if (measured) check_length(row, base, layout.last_coordinate_length, key);
  }
  // `base` is new for each row, so the length is filled in even when nothing changed. It must come
  // before the preparation, which takes the base line with its length.
  if (!measured) base.measuredLengthAB = layout.last_coordinate_length;
  if (changed) layout.prepared = prepare_base_line(base);
  return true;
}

void BookPass::check_length(const CsvRow& row, const BaseLine& base, double from_coordinates,
                            const BaseLineKey& key) {
  Layout& layout = *layout_;
  // insert() says whether the key is new; a base line met before has had its check. The 4097th one
  // empties the set, itself included, but is still checked below.
  if (!layout.checked.insert(key).second) return;
  if (layout.checked.size() > kRememberedBaseLines) layout.checked.clear();
  if (!std::isfinite(from_coordinates)) return;  // the row fails with an overflow
  const Ext difference = std::fabs(static_cast<Ext>(base.measuredLengthAB) - from_coordinates);
  const Tolerance& tolerance = options_.tolerance;
  // This compares difference / length with the tolerance by multiplying across, so nothing is
  // divided. At 1 in 5000 and 100 m from the coordinates, a measured 100.03 gives 0.03 * 5000 =
  // 150 against 100 and is warned about; 100.01 gives 50 and is not.
  if (!(difference * tolerance.per > static_cast<Ext>(tolerance.difference) * from_coordinates)) {
    return;
  }
  const auto text = [](double value) { return std::string(format_shortest(value).view()); };
  const auto fixed = [](double value, int decimals) {
    return std::string(format_fixed(value, decimals).view());
  };
  // Only a warning: the row is still computed, with the measured length.
  messages_.at_line(row.line(), "warning: base line A=(" + text(base.xA) + ", " + text(base.yA) +
                                    ") B=(" + text(base.xB) + ", " + text(base.yB) +
                                    "): measured " + text(base.measuredLengthAB) +
                                    ", from the coordinates " + fixed(from_coordinates, 3) + ": " +
                                    fixed(static_cast<double>(difference), 3) +
                                    " apart (1:" + misfit_ratio(from_coordinates, difference) +
                                    ", tolerance " + tolerance.text + ")");
}

void BookPass::put_number(double value) {
  // The shortest form, where asked for, takes precedence over the number of decimals.
  out_.put(options_.shortest ? format_shortest(value).view()
                             : format_fixed(value, options_.decimals).view());
}

bool BookPass::fields_fit(const CsvRow& row) {
  const Layout& layout = *layout_;
  // Must pass before any field is read by a layout index, as a shorter row would not have the
  // field.
  if (row.size() != layout.field_count || row.too_many_fields()) {
    const std::string count = row.too_many_fields() ? "more than " + std::to_string(kMaxFields)
                                                    : std::to_string(row.size());
    messages_.at_line(row.line(),
                      count + " fields where the header has " + std::to_string(layout.field_count));
    return false;
  }
  // The same limit for every column, whether the output shows it or not.
  if (!row.any_cut()) return true;
  // Only the first field that was cut is reported.
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row.cut(i)) {
      report_field(row, i, "longer than the limit of a field or a row");
      return false;
    }
  }
  return true;
}

bool BookPass::compute_inverse(const CsvRow& row, const BaseLine& base, RowResult& result) {
  const Layout& layout = *layout_;
  if (!read_field(row, layout.x, result.x) || !read_field(row, layout.y, result.y)) return false;
  // Works from the plain base line, whose length read_base_line() has filled in by now, and gives
  // the side along with the chainage and offset.
  const InverseResult computed = compute_inverse_point(base, result.x, result.y);
  if (computed.trap) {
    report(row, "chainage, offset", trap_text(computed.trap->trap));
    return false;
  }
  result.station = computed.point;
  // Values can be infinite or NaN without a trap having been reported; they are refused here,
  // before a number is written.
  if (!std::isfinite(result.station.chainage) || !std::isfinite(result.station.offset)) {
    report(row, "chainage, offset", trap_text(fp::Trap::overflow));
    return false;
  }
  return true;
}

bool BookPass::compute_forward(const CsvRow& row, RowResult& result) {
  const Layout& layout = *layout_;
  InversePoint& station = result.station;
  // The base line is not a parameter: it is the one read_base_line() last prepared in the layout,
  // so that call must come first, for this same row.
  if (!read_field(row, layout.chainage, station.chainage) ||
      !read_field(row, layout.offset, station.offset)) {
    return false;
  }
  // An empty result means that the field is none of the accepted words, and the row fails instead
  // of taking a side by default.
  const auto side = read_side(row[layout.side]);
  if (!side) {
    report_field(row, layout.side, "not left, right, l or r");
    return false;
  }
  // The side says where the point lies; a sign as well would say it twice, or against it.
  if (station.offset < 0) {
    report_field(row, layout.offset, "negative where the side column gives the side");
    return false;
  }
  // `station` refers into the result, so the side is stored there together with the chainage and
  // offset just read.
  station.side = *side;
  const OffsetResult computed =
      compute_offset_point_from(layout.prepared, station.chainage, station.offset, *side);
  if (computed.trap) {
    report(row, "x, y", trap_text(computed.trap->trap));
    return false;
  }
  result.x = computed.point.xP;
  result.y = computed.point.yP;
  // Infinite measurements give infinite coordinates without a trap: no point to stake out.
  if (!std::isfinite(result.x) || !std::isfinite(result.y)) {
    report(row, "x, y", trap_text(fp::Trap::overflow));
    return false;
  }
  return true;
}

void BookPass::write_row(const CsvRow& row, const RowResult& result) {
  bool first = true;
  for (const auto& column : layout_->output) {
    if (!first) out_.put(options_.delimiter);
    first = false;
    if (!column.computed) {
      // A plain field goes out as it stands, which spares the scan for characters that need
      // quotes; the others take the slower way through put_field().
      if (row.plain(column.input)) {
        out_.put(row[column.input]);
      } else {
        put_field(out_, row[column.input], options_.delimiter);
      }
      continue;
    }
    switch (column.what) {
      case Computed::x: put_number(result.x); break;
      case Computed::y: put_number(result.y); break;
      case Computed::chainage: put_number(result.station.chainage); break;
      case Computed::offset: put_number(result.station.offset); break;
      case Computed::side: out_.put(result.station.side == Side::left ? "left" : "right"); break;
    }
  }
  out_.put('\n');
}

bool BookPass::compute_row(const CsvRow& row) {
  // Every field is checked before the first byte of the row is written.
  if (!fields_fit(row)) return false;
  BaseLine base;
  if (!read_base_line(row, base)) return false;
  RowResult result;
  // Either way the result is complete or the row has failed with its message, so write_row() never
  // meets a half-computed row.
  if (!(options_.inverse ? compute_inverse(row, base, result) : compute_forward(row, result))) {
    return false;
  }
  write_row(row, result);
  // The observer hears only of rows that were written. The id is a view, not a copy, so an
  // observer that keeps it beyond the call must copy it; without a point column it is empty.
  if (observer_ != nullptr) {
    const Layout& layout = *layout_;
    const std::string_view id = layout.point != kAbsent ? row[layout.point] : std::string_view();
    observer_->point({id, row.line(), base, result.x, result.y});
  }
  return true;
}

}  // namespace offset_survey::batch
