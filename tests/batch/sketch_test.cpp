// The sketch (--sketch FILE) through the real offset-survey-batch binary: rendered by
// rsvg-convert and read back by its pixels, checked by xmllint, and the file's fate when a
// run fails. The marker colour of the first base line, #d62728, and the north arrow's,
// #0b3d2e, are the picture's documented colours; nothing else is drawn in them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/program_run.h"

#if OFFSET_SURVEY_HAVE_PNG
#include <png.h>
#endif

namespace offset_survey::testing {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with everything in it.
class TempFolder {
 public:
  // mkdtemp overwrites the six X's in place, which is why the template is a std::string with a
  // writable buffer and not a literal. The failure is recorded without leaving, as gtest's fatal
  // assertions are not meant for constructors.
  TempFolder() {
    std::string name = (fs::temp_directory_path() / "sketch-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = name;
  }
  // The error_code overload keeps remove_all from throwing out of the destructor, where an
  // exception would end the whole test program.
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder at the end of its own life while the original still uses it, so
  // copying is ruled out.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Returns a std::string rather than a path, so the result can be joined to an option. In
  // "--sketch=" + folder / "plan.svg" the division binds tighter than the plus, so the full path
  // is made first and the option name goes in front of it.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The assertion inside returns from this helper alone; a caller carries on after a failed write
// unless it checks for itself.
void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

// A file that cannot be opened reads as an empty string, not as an error. Comparing the result
// with expected, non-empty contents therefore also proves that the file still exists.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A program on PATH, or empty.
std::string find_tool(std::string_view name) {
  // Looks through the folders in the order PATH lists them and takes the first match, as a shell
  // does. An empty entry, as in "/bin::/usr/bin", leaves the bare name, which is then looked up in
  // the working directory.
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

ProgramRun run_tool(const std::string& binary, std::vector<std::string> arguments) {
  RunOptions options;
  options.binary = binary;
  options.arguments = std::move(arguments);
  options.time_limit = std::chrono::seconds(120);
  return run_program(options);
}

// Runs the program under test with `input` as its standard input; a test that names a book file
// among the arguments leaves `input` empty. The time limit is there so that a hanging program
// fails the test instead of blocking the suite.
ProgramRun run_batch(std::vector<std::string> arguments, std::string input = {}) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = std::move(arguments);
  options.input_pieces = {std::move(input)};
  options.time_limit = std::chrono::seconds(120);
  return run_program(options);
}

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body; inside a helper it would leave the helper and the test would go on. `name` and `package`
// must be string literals, since they are pasted into the message by literal concatenation.
#define REQUIRE_TOOL(variable, name, package)                                         \
  const std::string variable = find_tool(name);                                       \
  if (variable.empty()) {                                                             \
    GTEST_SKIP() << name " is not installed (Debian package " package "); CI has it"; \
  }

// For EXPECT_TRUE: xmllint reads the file as well-formed XML without a word.
::testing::AssertionResult parses(const std::string& xmllint, const std::string& path) {
  const ProgramRun run = run_tool(xmllint, {"--noout", path});
  // The exit status alone is not enough: anything printed to standard error, such as a warning
  // with status 0, counts as a failure too.
  if (run.status == 0 && run.err.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "xmllint --noout " << path << ": status " << run.status << ": " << run.err;
}

// The search resumes one character after the last hit, so overlapping matches are counted: "aa"
// occurs twice in "aaa". The tags counted here cannot overlap themselves.
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb kFirstMarker{0xd6, 0x27, 0x28};
constexpr Rgb kNorthArrow{0x0b, 0x3d, 0x2e};

// A picture as 8-bit RGB, row after row from the top with no padding between rows; `rgb` holds
// width * height * 3 bytes.
struct Image {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> rgb;
  // The match is exact, so edge pixels that antialiasing blends with the background are not
  // counted. There is no range check: column must be below width and row below height. In a
  // picture 800 wide, column 5 of row 2 starts at byte (2 * 800 + 5) * 3 = 4815.
  bool is(std::size_t column, std::size_t row, const Rgb& colour) const {
    const std::uint8_t* pixel = &rgb[(row * width + column) * 3];
    return pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2];
  }
};

// The sketch of `book` (with `arguments`) as rsvg-convert renders it.
#if OFFSET_SURVEY_HAVE_PNG
void render(const std::string& rsvg, const std::vector<std::string>& arguments,
            const std::string& book, Image& image) {
  // The folder goes away on return, so the pixels are read into `image` before that. The ASSERT
  // lines leave only this function, so a caller must check HasFatalFailure() before it uses the
  // image.
  const TempFolder folder;
  std::vector<std::string> all = arguments;
  all.push_back("--sketch=" + folder / "plan.svg");
  const ProgramRun run = run_batch(all, book);
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramRun rendered =
      run_tool(rsvg, {"-f", "png", "-o", folder / "plan.png", folder / "plan.svg"});
  ASSERT_EQ(rendered.status, 0) << rendered.err;

  png_image png{};
  // libpng's simplified API wants a zeroed structure with its version set before the first call.
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&png, (folder / "plan.png").c_str()), 0) << png.message;
  // The format is chosen between begin and finish, and libpng converts the file's pixels to it. It
  // must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format as well
  // as on width and height.
  png.format = PNG_FORMAT_RGB;
  image.width = png.width;
  image.height = png.height;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 asks for tightly packed rows, the layout Image::is computes its offsets
  // from.
  ASSERT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr), 0) << png.message;
}
#endif

// The part of the picture a marker is expected in. Rows count downwards from the top, so `upper`
// means small row numbers.
enum class Half { left, right, upper, lower };

TEST(Sketch, DrawsEachPointOnItsSideNorthUp) {
#if !OFFSET_SURVEY_HAVE_PNG
  GTEST_SKIP() << "built without libpng (Debian package libpng-dev); CI has it";
#else
  REQUIRE_TOOL(rsvg, "rsvg-convert", "librsvg2-bin");
  // One point 100 m from a 100 m base line: the point lies at one edge of the plan and the
  // line at the other, so its marker is in the half of the picture its side points to.
  struct Case {
    const char* what;
    const char* base;
    const char* side;
    Half half;
  };
  // In --base the four numbers are A's x and y, then B's, with x to the north and y to the east.
  // For "0,0,100,0" a point 50 along and 100 to the left is x = 50, y = -100, which is west. For
  // "100,0,0,0" the same row gives x = 50, y = 100, which is east. A plan with swapped axes or a
  // mirrored side fails at least one of these cases.
  const Case cases[] = {
      {"AB to the north, left is west", "--base=0,0,100,0", "left", Half::left},
      {"AB to the north, right is east", "--base=0,0,100,0", "right", Half::right},
      {"AB to the south, left is east", "--base=100,0,0,0", "left", Half::right},
      {"AB to the south, right is west", "--base=100,0,0,0", "right", Half::left},
      {"AB to the east, left is north", "--base=0,0,0,100", "left", Half::upper},
      {"AB to the east, right is south", "--base=0,0,0,100", "right", Half::lower},
      {"AB to the west, left is south", "--base=0,100,0,0", "left", Half::lower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    render(rsvg, {c.base}, std::string("chainage,offset,side\n50,100,") + c.side + "\n", image);
    // A fatal failure in render() has only ended render(), so the test stops here rather than
    // measure an empty or partial image.
    if (HasFatalFailure()) return;
    // The marker's position is taken as the mean column and row of its pixels, so its shape and
    // size do not matter.
    double sum_column = 0;
    double sum_row = 0;
    std::size_t count = 0;
    for (std::size_t row = 0; row < image.height; ++row) {
      for (std::size_t column = 0; column < image.width; ++column) {
        if (!image.is(column, row, kFirstMarker)) continue;
        sum_column += static_cast<double>(column);
        sum_row += static_cast<double>(row);
        ++count;
      }
    }
    // Also guards the divisions below against a count of zero.
    ASSERT_GT(count, 10u) << "no marker drawn";
    const double column = sum_column / static_cast<double>(count);
    const double row = sum_row / static_cast<double>(count);
    const double middle_column = static_cast<double>(image.width) / 2;
    const double middle_row = static_cast<double>(image.height) / 2;
    // The 200 pixels of margin ask for a marker clearly off the middle; one near the centre would
    // fail on either side.
    switch (c.half) {
      case Half::left: EXPECT_LT(column, middle_column - 200); break;
      case Half::right: EXPECT_GT(column, middle_column + 200); break;
      case Half::upper: EXPECT_LT(row, middle_row - 200); break;
      case Half::lower: EXPECT_GT(row, middle_row + 200); break;
    }
  }

  // The north arrow: an arrowhead, narrow at the top and wide at the bottom, at the top.
  Image image;
  render(rsvg, {"--base=0,0,100,0"}, "chainage,offset,side\n50,10,left\n", image);
  if (HasFatalFailure()) return;
  std::vector<std::size_t> widths;  // of each row that has the arrow's colour
  std::size_t first_row = 0;
  for (std::size_t row = 0; row < image.height; ++row) {
    std::size_t width = 0;
    for (std::size_t column = 0; column < image.width; ++column) {
      if (image.is(column, row, kNorthArrow)) ++width;
    }
    // first_row has to be set before the push_back below, since an empty `widths` is what marks
    // the first row with the arrow's colour.
    if (width > 0 && widths.empty()) first_row = row;
    if (width > 0) widths.push_back(width);
  }
  // Besides asking for an arrow of some size, this makes sure `widths` is not empty, which front()
  // and the dereference of `widest` rely on.
  ASSERT_GE(widths.size(), 20u) << "no north arrow drawn";
  EXPECT_LT(first_row, image.height / 4);
  // max_element gives the first of equally wide rows, so even the earliest widest row has to lie
  // in the lower half. With 20 rows its index must be above 10.
  const auto widest = std::max_element(widths.begin(), widths.end());
  EXPECT_GT(widest - widths.begin(), static_cast<std::ptrdiff_t>(widths.size() / 2));
  // The tip must be less than a third of the widest row: a tip 2 pixels wide needs a row of at
  // least 7.
  EXPECT_LT(3 * widths.front(), *widest);
#endif
}

TEST(Sketch, EscapesEveryTextFromTheBook) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  // The file name carries markup characters too, because it ends up in the sketch's title.
  const std::string book = folder / "a&b <c>.csv";
  write_file(book,
             "point,chainage,offset,side\n"
             "<script>alert(1)</script>,10,5,left\n"
             "&,20,5,left\n"
             "\"say \"\"no\"\" 'here'\",30,5,right\n"
             "ctl\x01\x1b[31m,40,5,left\n"
             "bad\xff\xc0\xaf\xed\xa0\x80utf8,50,5,right\n"
             "\xc3\xa9t\xc3\xa9 \xe2\x82\xac,60,5,left\n"
             "abcdefghijklmnopqrstuvwxyz0123456789,70,5,left\n"
             ",80,5,left\n");
  const ProgramRun run = run_batch({"--base=0,0,100,0", "--sketch=" + folder / "plan.svg", book});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(folder / "plan.svg");
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));

  EXPECT_EQ(svg.find("<script"), std::string::npos);
  // The leading ">" and the closing tag pin down the whole text of an element, so a label with
  // anything extra before or after does not match. The id "bad...utf8" has six bad bytes and so
  // six replacement characters; the long id keeps its 26 letters and the digits 0 to 5, which
  // makes 32 bytes.
  const char* shown[] = {
      ">&lt;script&gt;alert(1)&lt;/script&gt;</text>",
      ">&amp;</text>",
      ">say &quot;no&quot; &apos;here&apos;</text>",
      // Control bytes and bytes that are not UTF-8 (an overlong form, a surrogate) become
      // U+FFFD, each byte of a bad sequence one.
      ">ctl\xef\xbf\xbd\xef\xbf\xbd[31m</text>",
      ">bad\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdutf8</text>",
      ">\xc3\xa9t\xc3\xa9 \xe2\x82\xac</text>",                // good UTF-8 stays
      ">abcdefghijklmnopqrstuvwxyz012345\xe2\x80\xa6</text>",  // 32 bytes, then "…"
      ">9</text>",                                             // no id: the line of its row
      "<title>a&amp;b &lt;c&gt;.csv</title>",
  };
  for (const char* text : shown) EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST(Sketch, TitleIsTheBooksFileName) {
  const TempFolder folder;
  write_file(folder / "field.csv", "chainage,offset,side\n1,1,l\n");
  const std::string sketch = "--sketch=" + folder / "plan.svg";
  ASSERT_EQ(run_batch({"--base=0,0,100,0", sketch, folder / "field.csv"}).status, 0);
  EXPECT_NE(read_file(folder / "plan.svg").find("<title>field.csv</title>"), std::string::npos);
  // This run writes over the sketch of the run before, so the title found next has to come from
  // the new one.
  ASSERT_EQ(run_batch({"--base=0,0,100,0", sketch}, "chainage,offset,side\n1,1,l\n").status, 0);
  EXPECT_NE(read_file(folder / "plan.svg").find("<title>standard input</title>"),
            std::string::npos);
}

TEST(Sketch, ResultsAreTheSameWithASketch) {
  const TempFolder folder;
  // The rows are meant to differ widely: ordinary ones on both sides, a huge chainage, and a
  // negative chainage with a zero offset. With --keep-going a row that fails does not end the run,
  // so messages and status are compared along with the results.
  const std::string book =
      "point,chainage,offset,side\n1,100,20,left\n2,100,20,right\n3,1e300,1,left\n4,-7,0,r\n";
  const ProgramRun plain = run_batch({"--base=1000,2000,1300,2400,499.9", "--keep-going"}, book);
  const ProgramRun drawn = run_batch(
      {"--base=1000,2000,1300,2400,499.9", "--keep-going", "--sketch=" + folder / "plan.svg"},
      book);
  // No particular result is expected here; the run without a sketch is the reference.
  EXPECT_EQ(drawn.out, plain.out);
  EXPECT_EQ(drawn.err, plain.err);
  EXPECT_EQ(drawn.status, plain.status);
}

TEST(Sketch, FailedRowsAreNotDrawnAndFatalRunsDrawNothing) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  // The chainage of P2 is not a number. With --keep-going the run ends with status 1 but still
  // writes a sketch of the other rows.
  const ProgramRun failed =
      run_batch({"--base=0,0,100,0", "--keep-going", "--sketch=" + plan},
                "point,chainage,offset,side\nP1,10,5,left\nP2,x,5,left\nP3,30,5,right\n");
  EXPECT_EQ(failed.status, 1);
  // Kept as the reference for the second run below, which must leave the file byte for byte the
  // same.
  const std::string svg = read_file(plan);
  EXPECT_NE(svg.find(">P1</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">P2</text>"), std::string::npos);
  EXPECT_NE(svg.find(">P3</text>"), std::string::npos);

  // A book that cannot be computed leaves the sketch of the last run as it was, and no
  // file of its own beside it.
  const ProgramRun fatal =
      run_batch({"--base=0,0,100,0", "--sketch=" + plan}, "point,chainage,offset\n1,10,5\n");
  EXPECT_EQ(fatal.status, 2);
  EXPECT_EQ(read_file(plan), svg);
  // Listing the folder catches a leftover temporary file under whatever name it was given.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"plan.svg"});
}

TEST(Sketch, ReportsASketchThatCannotBeWritten) {
  const TempFolder folder;
  // The parent folder does not exist, so the file cannot be created. The empty output checked
  // below shows that this is reported before any result is printed.
  const std::string plan = folder / "missing/plan.svg";
  const ProgramRun run =
      run_batch({"--base=0,0,100,0", "--sketch=" + plan}, "chainage,offset,side\n10,5,left\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "offset-survey-batch: cannot write '" + plan + "': No such file or directory\n");
  EXPECT_EQ(run.status, 2);

  const ProgramRun to_output =
      run_batch({"--base=0,0,100,0", "--sketch=-"}, "chainage,offset,side\n10,5,left\n");
  EXPECT_EQ(to_output.out, "");
  EXPECT_EQ(to_output.err,
            "offset-survey-batch: --sketch: standard output carries the results; give the "
            "sketch a file name\n");
  EXPECT_EQ(to_output.status, 2);
}

// A sketch whose writing fails (here: beyond the file size limit) is said once, ends the run
// with status 2, and leaves the earlier sketch as it was and nothing beside it.
TEST(Sketch, AFailedWriteLeavesTheEarlierSketch) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  write_file(plan, "the earlier sketch");
  std::string book = "chainage,offset,side\n";
  // A hundred points are there to make the sketch outgrow the 4096 bytes allowed below; with a few
  // points the write could succeed and the test would prove nothing.
  for (int i = 0; i < 100; ++i) book += "10,5,left\n";
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {"--base=0,0,100,0", "--sketch=" + plan};
  options.input_pieces = {book};
  options.before_exec = [] {
    // Ignored signals and resource limits both survive exec, so what is set here holds in the
    // program itself. Without the SIG_IGN, SIGXFSZ would by default kill it before it could report
    // the error.
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  const ProgramRun run = run_program(options);
  EXPECT_EQ(run.err, "offset-survey-batch: cannot write '" + plan + "': File too large\n");
  EXPECT_EQ(run.status, 2);
  // The old text must be intact, not cut short or emptied, even though the failure comes in the
  // middle of writing.
  EXPECT_EQ(read_file(plan), "the earlier sketch");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"plan.svg"});
}

TEST(Sketch, StopsAddingPointsAfterAMillion) {
  REQUIRE_TOOL(xmllint, "xmllint", "libxml2-utils");
  const TempFolder folder;
  std::string book = "chainage,offset,side\n";
  // The loop runs to 1,000,000 inclusive and so writes 1,000,001 rows, one more than the sketch
  // takes.
  for (int i = 0; i <= 1'000'000; ++i) book += "1,1,l\n";
  write_file(folder / "big.csv", book);
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {"--base=0,0,10,0", "--sketch=" + folder / "plan.svg", folder / "big.csv"};
  // The million result lines are of no interest here and need not be collected in memory.
  options.stdout_path = "/dev/null";
  options.time_limit = std::chrono::seconds(300);
  const ProgramRun run = run_program(options);
  EXPECT_EQ(run.err,
            "offset-survey-batch: --sketch: more than 1000000 points; the sketch shows the first "
            "1000000\n");
  EXPECT_EQ(run.status, 0);
  const std::string svg = read_file(folder / "plan.svg");
  // One circle per point drawn; the exact count shows that the limit neither drops a point too
  // many nor lets the extra one in.
  EXPECT_EQ(occurrences(svg, "<circle "), 1'000'000u);
  // The five texts left are not point labels, so the number does not grow with the book.
  EXPECT_EQ(occurrences(svg, "<text"), 5u) << "beyond 100000 points, markers only";
  EXPECT_TRUE(parses(xmllint, folder / "plan.svg"));
}

// The README's field-book example and the sketch beside it: what the program draws of that
// book today is the committed picture.
TEST(Sketch, ReadmePictureIsWhatTheProgramDraws) {
  const std::string readme = read_file(OFFSET_SURVEY_SOURCE_DIR "/README.md");
  // The search text includes the opening fence, so the book starts right where the match ends.
  const std::string heading = "`book.csv`:\n\n```text\n";
  const auto begin = readme.find(heading);
  ASSERT_NE(begin, std::string::npos) << "the README's book.csv example is not found";
  EXPECT_NE(readme.find("](docs/field-book.svg)"), std::string::npos) << "no image link";
  const auto book_begin = begin + heading.size();
  // Stops just before the closing fence, so the extracted book keeps the newline of its last row.
  const auto book_end = readme.find("```\n", book_begin);
  ASSERT_NE(book_end, std::string::npos);

  const TempFolder folder;
  // The name has to be book.csv: the file name becomes the sketch's title, and another one would
  // differ from the committed picture.
  write_file(folder / "book.csv", readme.substr(book_begin, book_end - book_begin));
  const ProgramRun run = run_batch({"--sketch=" + folder / "field-book.svg", folder / "book.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared byte for byte, so a change to the drawing, even one that looks the same, needs the
  // committed picture written anew.
  EXPECT_EQ(read_file(folder / "field-book.svg"),
            read_file(OFFSET_SURVEY_SOURCE_DIR "/docs/field-book.svg"))
      << "docs/field-book.svg is not what the program draws: write it anew with\n"
         "  build/offset-survey-batch --sketch docs/field-book.svg book.csv";
}

// The sketch never takes the place of what it must not: the book (under any name, or as
// standard input), a symbolic link, a directory or a device. Each is refused before the
// book is read, with nothing written and the target as it was.
TEST(SketchFile, RefusesTargetsItMustNotReplace) {
  const TempFolder folder;
  const std::string book = folder / "book.csv";
  const std::string book_text = "chainage,offset,side\n10,5,left\n";
  write_file(book, book_text);
  // A hard link is the same file under an unrelated name, so comparing paths would not reveal it.
  ASSERT_EQ(::link(book.c_str(), (folder / "hard.csv").c_str()), 0);
  write_file(folder / "old.svg", "the old sketch");
  fs::create_symlink(folder / "old.svg", folder / "link.svg");
  // This directory serves two cases: it is a target itself, and it must exist for
  // "plans/../book.csv" to resolve to the book.
  fs::create_directory(folder / "plans");

  struct Case {
    const char* what;
    std::string sketch;
    bool book_on_stdin;
    std::string refused;
  };
  const std::string same = "it is the field book";
  const Case cases[] = {
      {"the book", book, false, same},
      {"the book by another spelling", folder / "plans/../book.csv", false, same},
      {"a hard link to the book", folder / "hard.csv", false, same},
      {"the file standard input reads", book, true, same},
      {"a symbolic link", folder / "link.svg", false, "it is a symbolic link"},
      {"a directory", folder / "plans", false, "it is not a regular file"},
      {"a device", "/dev/null", false, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.binary = OFFSET_SURVEY_BATCH_BINARY;
    options.arguments = {"--base=0,0,100,0", "--sketch=" + c.sketch};
    // Here the book is opened as standard input and is not named on the command line, so the
    // program has no path to compare with the sketch's.
    if (c.book_on_stdin) {
      options.stdin_path = book;
    } else {
      options.arguments.push_back(book);
    }
    const ProgramRun run = run_program(options);
    EXPECT_EQ(run.out, "");
    // The message quotes the target just as it was given, not resolved: for the second case it
    // shows the "plans/.." spelling.
    EXPECT_EQ(run.err, "offset-survey-batch: --sketch: will not write over '" + c.sketch +
                           "': " + c.refused + "\n");
    EXPECT_EQ(run.status, 2);
  }
  EXPECT_EQ(read_file(book), book_text);
  EXPECT_TRUE(fs::is_symlink(folder / "link.svg"));
  EXPECT_EQ(read_file(folder / "old.svg"), "the old sketch");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // Five entries are what the setup made: book.csv, hard.csv, old.svg, link.svg and plans. A sixth
  // would be something a refused run left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 5);
}

TEST(SketchFile, ASketchWrittenAnewKeepsItsPermissionBits) {
  const TempFolder folder;
  const std::string plan = folder / "plan.svg";
  write_file(plan, "the old sketch");
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a sketch simply
  // created afresh would show.
  fs::permissions(plan, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ProgramRun run =
      run_batch({"--base=0,0,100,0", "--sketch=" + plan}, "chainage,offset,side\n10,5,left\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Shows that the file was really written anew; if it had been left alone, the permission check
  // below would pass without testing anything.
  EXPECT_NE(read_file(plan), "the old sketch");
  EXPECT_EQ(fs::status(plan).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// `tail -f book.csv | offset-survey-batch --sketch plan.svg` always ends by a signal: the
// unfinished sketch is removed, the old one stays, and the program dies of that signal, as a
// shell expects (status 128 + N).
TEST(SketchFile, ASignalLeavesTheOldSketchAndNothingBesideIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const TempFolder folder;
    const std::string plan = folder / "plan.svg";
    write_file(plan, "the old sketch");
    // The run is fed step by step and its input is still open when the signal comes, so the sketch
    // cannot have been finished by an end of input.
    InteractiveRun run(Console::pipes, OFFSET_SURVEY_BATCH_BINARY,
                       {"--base=0,0,100,0", "--sketch=" + plan});
    run.type("chainage,offset,side\n10,5,left\n");
    // The row is 10 along a base line to the north and 5 to its left, which is west, hence x =
    // 10.00 and y = -5.00.
    const std::string first = "chainage,offset,side,x,y\n10,5,left,10.00,-5.00\n";
    // Waiting for the first result makes sure the program is up and in the middle of the book. A
    // signal sent right after the start could arrive before there was a sketch to clean up.
    ASSERT_EQ(run.output_until(first.size()), first);
    ASSERT_EQ(::kill(run.pid(), signal), 0);
    const ProgramRun end = run.finish();
    // The run must be reported as killed by this signal; a program that caught it and then exited
    // normally would not do.
    EXPECT_EQ(end.signal, signal);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(read_file(plan), "the old sketch");
    // The one entry is plan.svg itself, so no unfinished file remains beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace offset_survey::testing
