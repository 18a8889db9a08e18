// offset-survey-batch: the points of a CSV field book, forward (chainage, offset, side to
// x, y) or inverse (x, y to chainage, offset, side), with the dialogue's exact arithmetic.
// Exit status 0: every row computed; 1: some row reported; 2: the run could not be made.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "batch/alignment_source.h"
#include "batch/book_pass.h"
#include "batch/book_source.h"
#include "batch/command_line.h"
#include "batch/file_clashes.h"
#include "batch/messages.h"
#include "batch/options.h"
#include "batch/plan_drawing.h"
#include "batch/profiles.h"
#include "batch/result_output.h"
#include "batch/row_writer.h"
#include "batch/section_drawing.h"
#include "batch/setting_out.h"
#include "batch/table_rows.h"
#include "formats/csv/csv_rows.h"
#include "geometry/fp_env.h"
#include "io/buffered_writer.h"
#include "io/file_input.h"
#include "io/file_replacement.h"
#include "io/file_status.h"

namespace {

using namespace offset_survey;
using namespace offset_survey::batch;

int cannot_write(const std::string& path, int error) {
  return cannot_run("cannot write '" + escaped(path) + "': " + std::strerror(error));
}

// A person who typed the command without a file sees why nothing happens.
void say_where_the_book_comes_from(const Options& options) {
  if (options.input_given || !io::is_terminal(STDIN_FILENO)) return;
  say("reading the field book from standard input; end it with Ctrl-D. '" + std::string(kProgram) +
      " --help' shows how to give a file and the options.");
}

// The sketch's file, created before the book is read, so that a sketch that cannot be
// written stops the run before its work, not after it. A status when it cannot be.
std::optional<int> open_sketch(const Options& options, int book_fd, int alignment_fd,
                               std::optional<io::FileReplacement>& file) {
  const std::string name = escaped(options.sketch);
  if (const char* refused = replacement_refusal(options.sketch, book_fd, alignment_fd)) {
    return cannot_run("--sketch: will not write over '" + name + "': " + refused);
  }
  file.emplace(options.sketch);
  if (file->error() != 0) {
    return cannot_write(options.sketch, file->error());
  }
  return std::nullopt;
}

// Every piece of the book through the splitter into the pass, as it arrives: a book read, or
// the setting-out list made.
template <class Source>
void read_book(Source& input, io::BufferedWriter& out, char delimiter, BookPass& pass) {
  formats::CsvReader reader(delimiter);
  bool going = true;
  while (going) {
    // About to wait for more of the book: what is computed so far goes out first, so that a
    // book that grows (tail -f) shows each result as soon as its row is complete.
    if (!out.flush()) return;
    const std::string_view piece = input.read();
    if (piece.empty()) break;
    going = reader.feed(piece, pass);
  }
  if (going && !input.failed()) reader.finish(pass);
}

// Reading an alignment frees the file's text just before it builds the geometry. Kept for
// reuse, those pages are not given back to the system only to be faulted in again at once,
// which on a large file costs a tenth of the reading (a page fault costs more than the
// arithmetic of a hundred rows' elements). Blocks up to 32 MiB (the most glibc takes) come
// from the heap, which keeps 64 MiB free.
void keep_freed_memory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// The alignments of --alignment, read whole before the book; its file is kept open, so that
// the sketch can be told from it. A status when the run cannot be made.
std::optional<int> load_alignments(const Options& options, const RunPlan& plan,
                                   std::optional<io::FileInput>& file,
                                   std::optional<AlignmentLookup>& alignments) {
  if (plan.lines == LineKind::base_lines) return std::nullopt;
  file.emplace(options.alignment);
  if (file->error() != 0) {
    return cannot_run("--alignment: cannot open '" + escaped(options.alignment) +
                      "': " + std::strerror(file->error()));
  }
  keep_freed_memory();
  auto loaded = plan.lines == LineKind::gis_alignment
                    ? load_gis_alignments({options.alignment, options.alignment_layer, options.crs})
                    : load_alignment_file(*file, options.alignment, options.delimiter);
  if (!loaded) return kCannotRun;
  if (const auto status = choose_profiles(options, *loaded)) return status;
  alignments.emplace(std::move(*loaded), options.alignment_name, options.scale_factor.value_or(1));
  return std::nullopt;
}

// 1 mm in the book's unit: how far a curve's chords may stray from it in a GIS file.
double millimetre(const AlignmentLookup* alignments) {
  return alignments != nullptr ? 0.001 / formats::metres_per(alignments->unit()) : 0.001;
}

// The setting-out list of the alignment, as the book the pass reads. A status where it
// cannot be made.
std::optional<int> make_list(const Options& options, const AlignmentLookup& alignments,
                             std::optional<ListBook>& list) {
  const char* option = options.every ? "--every" : "--key-points";
  if (alignments.file().alignments.size() > 1 && !options.alignment_name) {
    return cannot_run(std::string(option) +
                      ": the alignment file holds several alignments; give --alignment-name");
  }
  if (const auto refusal = alignments.refusal(false)) return cannot_run(*refusal);
  const Route route = std::get<Route>(alignments.route(""));
  auto stations = list_stations(route, options.every, millimetre(&alignments));
  if (const auto* problem = std::get_if<std::string>(&stations)) {
    return cannot_run(std::string(option) + ": " + *problem);
  }
  list.emplace(std::move(std::get<std::vector<ListStation>>(stations)), options,
               route.stationing->has_equations());
  return std::nullopt;
}

// What the pass reads: the book, or the list made from the alignment, which reads none.
struct PassInput {
  std::optional<BookSource> book;
  std::optional<ListBook> list;
  int fd() const { return book ? book->fd() : -1; }
};

std::optional<int> open_input(const Options& options, const RunPlan& plan, PassInput& input) {
  if (options.setting_out()) return refuse_file_clashes(options, -1);
  input.book.emplace(options, plan);
  if (const auto status = refuse_file_clashes(options, input.book->fd())) return status;
  return input.book->open();
}

int run(const Options& options, const RunPlan& plan) {
  PassInput input;
  if (const auto status = open_input(options, plan, input)) return *status;
  std::optional<io::FileInput> alignment_file;
  std::optional<AlignmentLookup> alignments;
  if (const auto status = load_alignments(options, plan, alignment_file, alignments)) {
    return *status;
  }
  if (options.setting_out()) {
    if (const auto status = make_list(options, *alignments, input.list)) return *status;
  }
  const int alignment_fd = alignment_file ? alignment_file->fd() : -1;
  std::optional<io::FileReplacement> sketch_file;
  if (!options.sketch.empty()) {
    if (const auto status = open_sketch(options, input.fd(), alignment_fd, sketch_file)) {
      return *status;
    }
  }
  const AlignmentLookup* lookup = alignments ? &*alignments : nullptr;
  SectionOutput section(options);
  if (const auto status = section.open(lookup, input.fd(), alignment_fd)) return *status;
  ResultOutput output(options, plan);
  if (const auto status = output.open(input.fd(), alignment_fd, millimetre(lookup))) {
    return *status;
  }
  io::BufferedWriter& out = output.csv();
  if (input.book) say_where_the_book_comes_from(options);
  // A row of the list is reported by its line in the list, as the output shows it.
  const std::string source = input.list             ? "<setting-out list>"
                             : options.input == "-" ? "<stdin>"
                                                    : escaped(options.input);
  Messages messages(source, out);
  std::optional<PlanDrawing> drawing;
  if (sketch_file) {
    const std::string title = sketch_title(input.list ? options.alignment : options.input);
    drawing.emplace(title, messages, lookup);
  }
  CsvRowWriter csv_rows(out, options);
  std::optional<TableRowWriter> table_rows;
  RowWriter& rows = output.table() != nullptr ? table_rows.emplace(*output.table(), options)
                                              : static_cast<RowWriter&>(csv_rows);
  // The list writes its stations exactly, in plain digits, whatever form the output's have.
  Options reading = options;
  if (input.list) reading.station_format = StationFormat::plain;
  PointObserver* observer =
      section.observer(sketch_title(input.list ? options.alignment : options.input), lookup,
                       messages, drawing ? &*drawing : nullptr);
  BookPass pass(reading, messages, rows, lookup, observer);
  if (input.list) {
    read_book(*input.list, out, options.delimiter, pass);
  } else {
    read_book(*input.book, out, options.delimiter, pass);
  }

  if (!out.flush()) return output.csv_failure();
  if (input.book) {
    if (const auto status = input.book->failure()) return *status;
  }
  // A run that cannot be made draws nothing and leaves an earlier sketch as it was; one
  // whose rows failed draws the rows that were computed, which is where to look for why.
  const PassEnd end = pass.end();
  if (end == PassEnd::fatal) return output.table_failure().value_or(kCannotRun);
  if (const auto status = output.commit(input.fd(), alignment_fd)) return *status;
  if (drawing) {
    drawing->sketch().write(sketch_file->out());
    if (!sketch_file->commit()) {
      return cannot_write(options.sketch, sketch_file->error());
    }
  }
  if (const auto status = section.commit()) return *status;
  return end == PassEnd::complete ? kComplete : kRowsFailed;
}

}  // namespace

int main(int argc, char** argv) {
  fp::set_run_environment();
  // A reader that went away is a failed write, status 2, not a death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    Options options;
    RunPlan plan;
    if (const auto status = read_command_line(argc, argv, options, plan)) return *status;
    return run(options, plan);
  } catch (const std::bad_alloc&) {
    return cannot_run("out of memory");
  } catch (const std::exception& error) {
    return cannot_run(error.what());
  }
}
