// Field books through the real offset-survey-batch binary: standard output bytes, standard
// error and exit status, for the main paths, each error and the edge cases that matter.
// Expected coordinates are worked by hand: A=(1000,2000), B=(1300,2400) with AB measured
// 500 puts (chainage 100, offset 20) at (1076, 2068) on the left and (1044, 2092) on the
// right; measured 499.9 scales both distances by 500/499.9.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"
#include "support/temp_files.h"

namespace offset_survey::testing::batch_cli_test {
namespace {

// The tests run the batch program as a separate process and compare whole standard output,
// standard error and exit status. Most fill a table for expect_books, each entry giving a label,
// arguments, book, expected output, expected errors and status; those that need a terminal, a
// growing input or a special output drive the process themselves. Status 0 covers warnings too, 1
// means that a row failed, and 2 that the run could not start or its output could not be written.
// Expected text is exact, so a changed message or rounding means changing the entries here.
const std::string kBase = "--base=1000,2000,1300,2400,500";
const std::string kBase499 = "--base=1000,2000,1300,2400,499.9";

// AB has the unit direction (0.6, 0.8), so chainage 100 falls at (1060, 2080), and 20 to the left
// adds 20 × (0.8, -0.6) = (16, -12), giving (1076, 2068). Inversely, a point on the line has no
// side of its own and is reported as right with offset 0.00. In the book of several lines, an
// empty length means the distance between the coordinates, and a row with all its base-line fields
// empty falls back to --base. A replaced column keeps its place but takes the computed name, so
// 'Side' comes out as 'side'.
TEST(BatchBook, ComputesForwardAndInverse) {
  expect_books({
      {"forward, the worked examples",
       {kBase499, "-"},
       "point,chainage,offset,side\n1,100,20,left\n2,100,20,right\n",
       "point,chainage,offset,side,x,y\n1,100,20,left,1076.02,2068.01\n"
       "2,100,20,right,1044.01,2092.02\n",
       "",
       0},
      {"forward, no FILE reads standard input; LENGTH from the coordinates",
       {"--base=1000,2000,1300,2400"},
       "chainage,offset,side\n100,20,l\n100,20,R\n",
       "chainage,offset,side,x,y\n100,20,l,1076.00,2068.00\n100,20,R,1044.00,2092.00\n",
       "",
       0},
      {"inverse, the worked examples",
       {"--inverse", kBase},
       "point,x,y\n1,1076,2068\n2,1044,2092\n3,1150,2200\n",
       "point,x,y,chainage,offset,side\n1,1076,2068,100.00,20.00,left\n"
       "2,1044,2092,100.00,20.00,right\n3,1150,2200,250.00,0.00,right\n",
       "",
       0},
      {"several base lines in one book; a row's own columns win over --base",
       {"--base=0,0,1,1"},
       "xa,ya,xb,yb,length,chainage,offset,side\n"
       "0,0,100,0,100,10,5,left\n0,0,100,0,,10,5,right\n"
       "100,100,100,200,100,10,5,left\n100,100,100,200,100,10,5,right\n"
       ",,,,,0,0,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n"
       "0,0,100,0,100,10,5,left,10.00,-5.00\n0,0,100,0,,10,5,right,10.00,5.00\n"
       "100,100,100,200,100,10,5,left,105.00,110.00\n100,100,100,200,100,10,5,right,95.00,110.00\n"
       ",,,,,0,0,left,0.00,0.00\n",
       "",
       0},
      {"header names in any case, blanks around side and numbers",
       {kBase},
       "Chainage,OFFSET,Side\n 100 ,\t20, Left \n",
       "Chainage,OFFSET,Side,x,y\n 100 ,\t20, Left ,1076.00,2068.00\n",
       "",
       0},
      {"computed columns replace input columns of the same name in place, with a word",
       {kBase},
       "x,chainage,offset,side,y\nold,100,20,left,old\n",
       "x,chainage,offset,side,y\n1076.00,100,20,left,2068.00\n",
       "<stdin>:1: warning: computed values replace the book's own columns 'x' and 'y'\n",
       0},
      {"one column replaced is named alone; inverse replaces the design columns",
       {"--inverse", kBase},
       "point,x,y,Side\n1,1076,2068,right\n",
       "point,x,y,side,chainage,offset\n1,1076,2068,left,100.00,20.00\n",
       "<stdin>:1: warning: computed values replace the book's own column 'Side'\n",
       0},
      {"a header alone", {kBase}, "chainage,offset,side\n", "chainage,offset,side,x,y\n", "", 0},
      {"blank lines are no rows; the last row needs no line end",
       {kBase},
       "chainage,offset,side\n\n100,20,left\n\n100,20,right",
       "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n100,20,right,1044.00,2092.00\n",
       "",
       0},
  });
}

// Fields are parsed and written anew, not copied byte for byte: needless quotes go, and quotes
// stay where the chosen delimiter, a quote or a line end needs them. So under semicolons a,b is
// bare and "c;d" is quoted. Rows end in LF whatever the input had, while a CR LF inside a field is
// data and stays. Two limits have exceptions to keep: a blank line of 70000 spaces is still no
// row, though a field that long would be refused, and the 64 bytes allowed to a number do not
// count the blanks around it.
TEST(BatchBook, KeepsCsvFieldsAndLines) {
  expect_books({
      {"quoted fields with delimiters, quotes and line ends pass through, quoted as needed",
       {kBase},
       "point,description,chainage,offset,side\n"
       "\"1\",\"fence, post\",100,20,left\n"
       "2,\"the \"\"old\"\" oak\",100,20,right\n"
       "3,\"two\nlines\",100,20,left\n"
       "4,\"needless quotes\",\"100\",\"20\",\"right\"\n",
       "point,description,chainage,offset,side,x,y\n"
       "1,\"fence, post\",100,20,left,1076.00,2068.00\n"
       "2,\"the \"\"old\"\" oak\",100,20,right,1044.00,2092.00\n"
       "3,\"two\nlines\",100,20,left,1076.00,2068.00\n"
       "4,needless quotes,100,20,right,1044.00,2092.00\n",
       "",
       0},
      {"CR LF line ends, also inside a quoted field",
       {kBase},
       "point,description,chainage,offset,side\r\n1,\"a\r\nb\",100,20,left\r\n2,c,100,20,right\r\n",
       "point,description,chainage,offset,side,x,y\n1,\"a\r\nb\",100,20,left,1076.00,2068.00\n"
       "2,c,100,20,right,1044.00,2092.00\n",
       "",
       0},
      {"semicolons",
       {kBase, "--delimiter", ";"},
       "point;chainage;offset;side;note\n1;100;20;left;a,b\n2;100;20;right;\"c;d\"\n",
       "point;chainage;offset;side;note;x;y\n1;100;20;left;a,b;1076.00;2068.00\n"
       "2;100;20;right;\"c;d\";1044.00;2092.00\n",
       "",
       0},
      {"tabs",
       {kBase, "--delimiter", "tab"},
       "chainage\toffset\tside\n100\t20\tleft\n",
       "chainage\toffset\tside\tx\ty\n100\t20\tleft\t1076.00\t2068.00\n",
       "",
       0},
      {"the line of an error counts the lines inside quoted fields",
       {kBase},
       "description,chainage,offset,side\n\"a\nb\nc\",100,20,left\n\"d\",x,20,left\n",
       "description,chainage,offset,side,x,y\n\"a\nb\nc\",100,20,left,1076.00,2068.00\n",
       "<stdin>:5: chainage: not a number: 'x'\n",
       1},
      {"a UTF-8 mark before the header is not part of the first name",
       {kBase},
       "\xEF\xBB\xBF"
       "chainage,offset,side\n100,20,left\n",
       "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n",
       "",
       0},
      {"a UTF-8 mark before a quoted header",
       {kBase},
       "\xEF\xBB\xBF\"chainage\",\"offset\",\"side\"\n100,20,left\n",
       "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n",
       "",
       0},
      {"blank lines before the header and long blank lines are no rows",
       {kBase},
       " \n\t\nchainage,offset,side\n" + std::string(70000, ' ') + "\r\n100,20,left\n",
       "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n",
       "",
       0},
      {"a number with blanks around it beyond 64 bytes, within the field's limit",
       {kBase},
       "chainage,offset,side\n" + std::string(2000, ' ') + "100,20,left\n",
       "chainage,offset,side,x,y\n" + std::string(2000, ' ') + "100,20,left,1076.00,2068.00\n",
       "",
       0},
  });
}

// The rounding entry uses a base line one unit long along x, so that x is the chainage itself and
// only the formatting is tested. A value is first taken to 17 places, then rounded half away from
// zero. The double nearest 0.995 lies just below it but becomes 0.99500000000000000 at 17 places
// and so gives 1.00; the one nearest 2.675 is 2.67499999999999982 there and gives 2.67. Rounding
// the double directly would give 0.99 for the first. With --shortest a whole result loses its
// decimals, as in 1076.
TEST(BatchBook, ChoosesColumnsAndDigits) {
  expect_books({
      {"--columns selects and orders, in any case",
       {kBase, "--columns", "point,X,y,description"},
       "point,chainage,offset,side,description\n7,100,20,left,oak\n",
       "point,x,y,description\n7,1076.00,2068.00,oak\n",
       "",
       0},
      {"--decimals",
       {kBase499, "--decimals", "4"},
       "chainage,offset,side\n100,20,left\n",
       "chainage,offset,side,x,y\n100,20,left,1076.0152,2068.0136\n",
       "",
       0},
      {"--decimals 0",
       {kBase499, "--decimals=0"},
       "chainage,offset,side\n100,20,left\n",
       "chainage,offset,side,x,y\n100,20,left,1076,2068\n",
       "",
       0},
      {"--shortest",
       {kBase, "--shortest"},
       "chainage,offset,side\n100,20,left\n0.1,0,right\n",
       "chainage,offset,side,x,y\n100,20,left,1076,2068\n0.1,0,right,1000.06,2000.08\n",
       "",
       0},
      {"the dialogue's rounding: half away from zero from 17 places, the sign of -0 kept",
       {"--base=0,0,1,0,1"},
       "chainage,offset,side\n0.995,0,left\n-0.004,0,left\n1234.567,0,left\n2.675,0,left\n",
       "chainage,offset,side,x,y\n0.995,0,left,1.00,0.00\n-0.004,0,left,-0.00,0.00\n"
       "1234.567,0,left,1234.57,0.00\n2.675,0,left,2.67,0.00\n",
       "",
       0},
  });
}

// The ratio in the message is the length from the coordinates divided by the gap: 500 / 1 gives
// 1:500, 100 / 900 gives 1:0.11, and 100 / 49900.5 gives 1:0.0020, so small ratios need
// significant digits or they would read as zero. A tolerance of 1:400 allows 1.25 in 500 and so
// accepts the gap of 1. In the third entry the first base line comes back after another one and is
// still not warned about again, so remembering just the previous row's line would not be enough. A
// warning leaves the points and status 0 as they are.
TEST(BatchBook, WarnsOnceWhereTheMeasuredLengthDisagrees) {
  expect_books({
      {"1 in 500 is beyond 1:1000; said once for the base line, at its first row",
       {"--base=1000,2000,1300,2400,499"},
       "chainage,offset,side\n0,0,left\n0,0,right\n",
       "chainage,offset,side,x,y\n0,0,left,1000.00,2000.00\n0,0,right,1000.00,2000.00\n",
       "<stdin>:2: warning: base line A=(1000, 2000) B=(1300, 2400): measured 499, "
       "from the coordinates 500.000: 1.000 apart (1:500, tolerance 1:1000)\n",
       0},
      {"within a looser tolerance, no warning",
       {"--base=1000,2000,1300,2400,499", "--tolerance", "1:400"},
       "chainage,offset,side\n0,0,left\n",
       "chainage,offset,side,x,y\n0,0,left,1000.00,2000.00\n",
       "",
       0},
      {"each base line of the book once",
       {},
       "xa,ya,xb,yb,length,chainage,offset,side\n0,0,100,0,99,0,0,left\n"
       "0,0,100,0,99,0,0,left\n0,0,0,100,100,0,0,left\n0,0,100,0,99,0,0,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n0,0,100,0,99,0,0,left,0.00,0.00\n"
       "0,0,100,0,99,0,0,left,0.00,0.00\n0,0,0,100,100,0,0,left,0.00,0.00\n"
       "0,0,100,0,99,0,0,left,0.00,0.00\n",
       "<stdin>:2: warning: base line A=(0, 0) B=(100, 0): measured 99, from the "
       "coordinates 100.000: 1.000 apart (1:100, tolerance 1:1000)\n",
       0},
      {"a gross misfit reads as gross",
       {},
       "xa,ya,xb,yb,length,chainage,offset,side\n0,0,100,0,1000,0,0,left\n"
       "0,0,100,0,10.5,0,0,left\n0,0,100,0,50000.5,0,0,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n0,0,100,0,1000,0,0,left,0.00,0.00\n"
       "0,0,100,0,10.5,0,0,left,0.00,0.00\n0,0,100,0,50000.5,0,0,left,0.00,0.00\n",
       "<stdin>:2: warning: base line A=(0, 0) B=(100, 0): measured 1000, from the "
       "coordinates 100.000: 900.000 apart (1:0.11, tolerance 1:1000)\n"
       "<stdin>:3: warning: base line A=(0, 0) B=(100, 0): measured 10.5, from the "
       "coordinates 100.000: 89.500 apart (1:1.1, tolerance 1:1000)\n"
       "<stdin>:4: warning: base line A=(0, 0) B=(100, 0): measured 50000.5, from the "
       "coordinates 100.000: 49900.500 apart (1:0.0020, tolerance 1:1000)\n",
       0},
  });
}

// Without --keep-going the first bad row ends the run with status 1, after the rows before it have
// been written. The number and its range are checked before the computation, so 1e309 is refused
// under its own column, while 1e5120 is taken as infinite and fails only when x and y are
// computed. Finite input can fail there as well: chainage and offset of 1.5e308 add 0.9e308 and
// 1.2e308 in x, which passes the largest double, about 1.8e308.
TEST(BatchBook, ReportsBadRows) {
  const std::string header = "point,chainage,offset,side\n";
  const std::string out_header = "point,chainage,offset,side,x,y\n";
  const std::string good = "1,100,20,left\n";
  const std::string good_out = "1,100,20,left,1076.00,2068.00\n";
  const auto stops_at = [&](const char* what, std::string row, std::string err) {
    return Book{what, {kBase}, header + good + row + good, out_header + good_out, err, 1};
  };
  // A number one byte over its limit, a 1 and 64 zeros, is quoted in the message as its first 64
  // bytes and an ellipsis; the field of 65537 bytes is cut the same way, so a huge field cannot
  // flood the error output. The row of 8192 commas has 8193 fields, and its message gives the
  // limit of 4096 instead of a full count. Control bytes are shown as escapes, so that a book
  // cannot send commands to the terminal that displays the message.
  expect_books({
      stops_at("a comma as decimal separator", "2,\"12,5\",20,left\n",
               "<stdin>:3: chainage: not a number: '12,5'\n"),
      stops_at("an empty number", "2,,20,left\n", "<stdin>:3: chainage: empty: ''\n"),
      stops_at("a unit after the number, never cut", "2,100,20m,left\n",
               "<stdin>:3: offset: not a number: '20m'\n"),
      stops_at("more than 64 bytes", "2,1" + std::string(64, '0') + ",20,left\n",
               "<stdin>:3: chainage: longer than 64 bytes: '1" + std::string(63, '0') + "...'\n"),
      stops_at("no digit: a surveyor's 'not measured'", "2,-,20,left\n",
               "<stdin>:3: chainage: not a number: '-'\n"),
      stops_at("no digit: a point", "2,100,.,left\n", "<stdin>:3: offset: not a number: '.'\n"),
      stops_at("no digit: a sign and a point", "2,+.,20,left\n",
               "<stdin>:3: chainage: not a number: '+.'\n"),
      stops_at("no digit before the exponent", "2,.e5,20,left\n",
               "<stdin>:3: chainage: not a number: '.e5'\n"),
      stops_at("a negative offset where the side column gives the side", "2,100,-20,left\n",
               "<stdin>:3: offset: negative where the side column gives the side: '-20'\n"),
      stops_at("a field beyond the limit, in a column the output leaves out too",
               "2" + std::string(65536, ' ') + ",100,20,left\n",
               "<stdin>:3: point: longer than the limit of a field or a row: '2" +
                   std::string(63, ' ') + "...'\n"),
      stops_at("more fields than a row may hold", "2" + std::string(2 * 4096, ',') + "\n",
               "<stdin>:3: more than 4096 fields where the header has 4\n"),
      stops_at("an infinite chainage gives no point", "2,1e5120,0,left\n",
               "<stdin>:3: x, y: floating-point overflow\n"),
      stops_at("beyond the double range", "2,1e309,20,left\n",
               "<stdin>:3: chainage: beyond the double range: '1e309'\n"),
      stops_at("a typo in the side never mirrors a point", "2,100,20,lfet\n",
               "<stdin>:3: side: not left, right, l or r: 'lfet'\n"),
      stops_at("an empty side", "2,100,20,\n", "<stdin>:3: side: not left, right, l or r: ''\n"),
      stops_at("control bytes in a field are shown escaped", "2,100,20,\"\x1b[2J\"\n",
               "<stdin>:3: side: not left, right, l or r: '\\x1b[2J'\n"),
      stops_at("too few fields", "2,100,20\n", "<stdin>:3: 3 fields where the header has 4\n"),
      stops_at("too many fields", "2,100,20,left,x\n",
               "<stdin>:3: 5 fields where the header has 4\n"),
      stops_at("a quote inside an unquoted field", "2,1\"00,20,left\n",
               "<stdin>:3: malformed quoting\n"),
      stops_at("bytes after a closing quote", "2,\"100\"x,20,left\n",
               "<stdin>:3: malformed quoting\n"),
      stops_at("a result beyond the double range", "2,1.5e308,1.5e308,left\n",
               "<stdin>:3: x, y: floating-point overflow\n"),
      stops_at("infinity minus infinity", "2,1e5120,1e5120,left\n",
               "<stdin>:3: x, y: invalid floating-point operation\n"),
  });
}

// A base line that comes from the book's columns is data of its row, so a bad one is a row error:
// the header has already been written and the status is 1. The same fault in --base stops the run
// with status 2 and no output. The message names the columns at fault, length for a bad measured
// value and all four coordinates where A and B coincide. Coordinates of -1e308 and 1e308 are each
// valid, but their difference of 2e308 is not a finite double, so that error appears under the
// results x and y.
TEST(BatchBook, ReportsBadBaseLines) {
  expect_books({
      {"a measured length of 0",
       {},
       "xa,ya,xb,yb,length,chainage,offset,side\n0,0,10,0,0,1,1,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n",
       "<stdin>:2: length: zero-length base line: '0'\n",
       1},
      {"a negative or infinite measured length never mirrors or collapses the points",
       {"--keep-going"},
       "xa,ya,xb,yb,length,chainage,offset,side\n0,0,100,0,-100,1,1,left\n"
       "0,0,100,0,1e5120,1,1,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n",
       "<stdin>:2: length: negative: '-100'\n<stdin>:3: length: infinite: '1e5120'\n",
       1},
      {"inverse, an infinite coordinate",
       {"--inverse", kBase},
       "x,y\n1e5120,0\n",
       "x,y,chainage,offset,side\n",
       "<stdin>:2: chainage, offset: floating-point overflow\n",
       1},
      {"A and B the same point",
       {},
       "xa,ya,xb,yb,chainage,offset,side\n5,5,5,5,1,1,left\n",
       "xa,ya,xb,yb,chainage,offset,side,x,y\n",
       "<stdin>:2: xa, ya, xb, yb: zero-length base line: A and B are the same point\n",
       1},
      {"inverse, A and B the same point",
       {"--inverse"},
       "xa,ya,xb,yb,x,y\n5,5,5,5,1,1\n",
       "xa,ya,xb,yb,x,y,chainage,offset,side\n",
       "<stdin>:2: xa, ya, xb, yb: zero-length base line: A and B are the same point\n",
       1},
      {"coordinates whose difference is beyond the double range",
       {},
       "xa,ya,xb,yb,length,chainage,offset,side\n-1e308,0,1e308,0,1,0,0,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n",
       "<stdin>:2: x, y: floating-point overflow\n",
       1},
      {"empty base-line fields and no --base",
       {},
       "xa,ya,xb,yb,chainage,offset,side\n,,,,1,1,left\n",
       "xa,ya,xb,yb,chainage,offset,side,x,y\n",
       "<stdin>:2: xa, ya, xb, yb: no base line: the fields are empty and no --base was given\n",
       1},
  });
}

// Skipped rows still leave status 1, so a script can tell that the output is incomplete. Line
// numbers go on counting through the rows left out: the errors are at 2, 4, 5 and 7, with good
// rows at 3 and 6. After malformed quoting the reader picks up again at the next line, which is
// why the row at 6 is computed. A quote that is never closed takes in the rest of the input, so
// nothing can follow it; the message gives the line where that row began.
TEST(BatchBook, KeepGoingReportsEveryBadRowAndSkipsIt) {
  expect_books({
      {"--keep-going",
       {kBase, "--keep-going"},
       "point,chainage,offset,side\n1,x,20,left\n2,100,20,left\n3,100,20,up\n"
       "4,100,\"20\"x,left\n5,100,20,right\n6,100,20,left,extra\n",
       "point,chainage,offset,side,x,y\n2,100,20,left,1076.00,2068.00\n"
       "5,100,20,right,1044.00,2092.00\n",
       "<stdin>:2: chainage: not a number: 'x'\n<stdin>:4: side: not left, right, l or r: 'up'\n"
       "<stdin>:5: malformed quoting\n<stdin>:7: 5 fields where the header has 4\n",
       1},
      {"an input that ends inside a quoted field",
       {kBase, "--keep-going"},
       "point,chainage,offset,side\n1,100,20,left\n2,\"100,20,left\n",
       "point,chainage,offset,side,x,y\n1,100,20,left,1076.00,2068.00\n",
       "<stdin>:3: the input ends inside a quoted field\n",
       1},
  });
}

TEST(BatchBook, CannotRunWithoutWhatItNeeds) {
  expect_books({
      {"a missing column",
       {kBase},
       "point,chainage,offset\n1,100,20\n",
       "",
       "<stdin>:1: no column 'side' (the header has: point, chainage, offset)\n",
       2},
      {"inverse needs x and y",
       {kBase, "--inverse"},
       "point,x\n1,100\n",
       "",
       "<stdin>:1: no column 'y' (the header has: point, x)\n",
       2},
      {"no base line at all",
       {},
       "chainage,offset,side\n1,1,left\n",
       "",
       "<stdin>:1: no base line: give --base XA,YA,XB,YB[,LENGTH] or the columns xa, ya, xb, yb\n",
       2},
      {"part of the base-line columns",
       {},
       "xa,ya,chainage,offset,side\n1,1,1,1,left\n",
       "",
       "<stdin>:1: a base line needs all four columns xa, ya, xb, yb (the header has: xa, ya, "
       "chainage, offset, side)\n",
       2},
      {"a header name with a line end and an escape sequence is shown escaped",
       {kBase},
       "\"point\nx\",chainage,\"\x1b[2Joffset\"\n",
       "",
       "<stdin>:1: no column 'offset' (the header has: point\\x0ax, chainage, \\x1b[2Joffset)\n",
       2},
      {"a column twice",
       {kBase},
       "side,chainage,offset,Side\n",
       "",
       "<stdin>:1: the column 'side' appears twice\n",
       2},
      {"an empty book", {kBase}, "", "", "<stdin>:1: no header: the book is empty\n", 2},
      {"a book of blank lines is empty",
       {kBase},
       "  \n\t\r\n\n",
       "",
       "<stdin>:1: no header: the book is empty\n",
       2},
      {"a design file without --inverse",
       {kBase},
       "point,x,y\nP1,1100,2150\n",
       "",
       "<stdin>:1: no column 'chainage' (the header has: point, x, y); to compute chainage, "
       "offset and side from x and y, give --inverse\n",
       2},
      {"--columns names a column the output lacks",
       {kBase, "--columns", "point,z"},
       "point,chainage,offset,side\n",
       "",
       "<stdin>:1: --columns: no column 'z' in the output (it has: point, chainage, offset, "
       "side, x, y)\n",
       2},
      {"--base with a bad number",
       {"--base=1,2,3,x"},
       "",
       "",
       "offset-survey-batch: --base: YB not a number: 'x'\n",
       2},
      {"--base with no digit",
       {"--base=1,2,3,4,-"},
       "",
       "",
       "offset-survey-batch: --base: LENGTH not a number: '-'\n",
       2},
      {"--base with a negative length",
       {"--base=1,2,3,4,-5"},
       "",
       "",
       "offset-survey-batch: --base: LENGTH is negative: '-5'\n",
       2},
      {"--base with A equal to B",
       {"--base=1,2,1,2"},
       "",
       "",
       "offset-survey-batch: --base: zero-length base line: A and B are the same point\n",
       2},
      {"--tolerance not a ratio",
       {kBase, "--tolerance", "0.001"},
       "",
       "",
       "offset-survey-batch: --tolerance: give it as A:B, for example 1:1000\n",
       2},
      {"--delimiter not one of the three",
       {kBase, "--delimiter", "|"},
       "",
       "",
       "offset-survey-batch: --delimiter: give ',', ';' or 'tab'\n",
       2},
      {"a file that is not there",
       {kBase, "/nonexistent/book.csv"},
       "",
       "",
       "offset-survey-batch: cannot open '/nonexistent/book.csv': No such file or directory\n",
       2},
      {"a directory",
       {kBase, "/"},
       "",
       "",
       "offset-survey-batch: cannot read '/': Is a directory\n",
       2},
      {"a file name with a line end and an escape byte is shown escaped",
       {kBase, "/nonexistent/a\nb\x1b[2J.csv"},
       "",
       "",
       "offset-survey-batch: cannot open '/nonexistent/a\\x0ab\\x1b[2J.csv': No such file or "
       "directory\n",
       2},
  });
}

TEST(BatchCommandLine, HelpVersionAndUnknownOptions) {
  const ProgramRun help = run_batch({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("offset-survey-batch [OPTIONS] [FILE]"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--inverse"), std::string::npos);
  // The blanks around the text matter: the option must begin its line after two spaces and be
  // followed by the plain placeholder N and a space, with no type note attached to it.
  EXPECT_NE(help.out.find("  --decimals N "), std::string::npos) << help.out;
  // Plain words only: none of CLI11's notes on types and exclusions.
  for (const char* note : {":INT", "Excludes", "[0 - 15]", "TEXT"}) {
    EXPECT_EQ(help.out.find(note), std::string::npos) << note << " in\n" << help.out;
  }
  // Each line is measured by itself, so that the help fits a terminal 80 columns wide; a longer
  // option description has to be wrapped. The size is in bytes, so a character outside ASCII
  // counts for more than one.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(help.err, "");

  const ProgramRun version = run_batch({"--version"}, "");
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the version number after it open. A release therefore needs no change here.
  EXPECT_EQ(version.out.rfind("offset-survey-batch (offset-survey) ", 0), 0u) << version.out;

  // The first entry spells out its vector type because the list's element type is deduced from it;
  // the bare braces after it could not supply one. The entries cover different refusals: a name
  // that does not exist, a value just above the highest number of decimals, a value that is no
  // number, two options that exclude each other, and a second file where one is allowed.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--frobnicate"},
                                                    {"--decimals", "16"},
                                                    {"--decimals", "x"},
                                                    {"--shortest", "--decimals", "3"},
                                                    {"a.csv", "b.csv"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramRun run = run_batch(arguments, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Only the beginning and the pointer to the help are fixed for these errors, since the wording
    // between them differs from one refusal to the next. The empty output checked before this
    // matters to a pipeline: a usage error must not pass for a result.
    EXPECT_EQ(run.err.rfind("offset-survey-batch: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Try 'offset-survey-batch --help'"), std::string::npos) << run.err;
  }
}

TEST(BatchCommandLine, AnUnknownOptionNamesTheClosestOne) {
  struct Case {
    std::vector<std::string> arguments;
    // The text between the program's name and the line that points to the help; the comparison
    // below adds both, so an entry holds neither.
    const char* first_line;
  };
  // A suggestion needs a name close enough: one letter missing, one letter wrong, or a different
  // case, since option names, unlike column names, must match in case. For --sketsh=a.svg the
  // value after the equals sign takes no part in the comparison and is left out of the message.
  // Where nothing is close, the line ends after the unknown name with no guess.
  const Case cases[] = {
      {{"--invers"}, "unknown option '--invers'; did you mean '--inverse'?"},
      {{"--sketsh=a.svg", "book.csv"}, "unknown option '--sketsh'; did you mean '--sketch'?"},
      {{"--Decimals", "3"}, "unknown option '--Decimals'; did you mean '--decimals'?"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const ProgramRun run = run_batch(c.arguments, "");
    // The whole of standard error is compared, so an extra line, or a suggestion added to an
    // option that should have none, fails the test.
    EXPECT_EQ(run.err, std::string("offset-survey-batch: ") + c.first_line +
                           "\nTry 'offset-survey-batch --help' for more information.\n");
    EXPECT_EQ(run.status, 2);
  }
}

// A script with an unset variable writes "--sketch= book.csv" or "--crs \"$CRS\"": the book
// must not become the sketch's name, an empty --output must not mean standard output, nor an
// empty --crs none; every option of a value refuses an empty one, and nothing is written.
TEST(BatchCommandLine, AnEmptyOptionValueIsRefused) {
  const TempFolder folder;
  const std::string book = folder / "book.csv";
  write_file(book, "chainage,offset,side\n1,1,left\n");
  // These are options that take a value; a new one belongs in this list too, or its handling of an
  // empty value goes untested. Giving --base here repeats the one already in the arguments, and
  // the empty value must still be what is reported.
  for (const char* option :
       {"--base", "--alignment", "--alignment-name", "--alignment-layer", "--delimiter",
        "--columns", "--decimals", "--tolerance", "--scale-factor", "--station-format", "--sketch",
        "--output", "--format", "--crs", "--layer"}) {
    // Both spellings are needed because they reach the parser differently: with the equals sign
    // the value is empty within one argument, and in the second form it is an argument of its own.
    // In the first form the book follows directly, so a parser that looked on for a value would
    // take the book's path.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{kBase, std::string(option) + "=", book},
          {kBase, option, "", book}}) {
      SCOPED_TRACE(arguments[1] + " " + arguments[2]);
      const ProgramRun run = run_batch(arguments);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "offset-survey-batch: " + std::string(option) + " needs a value\n");
      EXPECT_EQ(run.status, 2);
    }
  }
  // The folder must still hold one entry, the book, after all 30 runs, two for each of 15 options.
  // The empty braces become a default-constructed directory iterator, which is the end of the
  // listing, so the distance is the number of entries. A sketch or output file written there would
  // raise it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A person who starts the program without a file at a terminal is told what it waits for.
TEST(BatchCommandLine, SaysItReadsATerminalUntilCtrlD) {
  InteractiveRun run(Console::terminal, OFFSET_SURVEY_BATCH_BINARY, {kBase});
  // A carriage return is what the Enter key sends, and the terminal turns it into a line end.
  // Ctrl-D, the last byte, means end of input only at the start of a line; after unfinished text
  // it would just hand that text over, and the program would go on waiting. The return before it
  // is therefore needed.
  run.type("chainage,offset,side\r100,20,left\r\x04");
  const ProgramRun end = run.finish();
  EXPECT_EQ(end.err,
            "offset-survey-batch: reading the field book from standard input; end it with "
            "Ctrl-D. 'offset-survey-batch --help' shows how to give a file and the options.\n");
  EXPECT_EQ(end.out, "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n");
  EXPECT_EQ(end.status, 0);

  // An explicit "-" shows that the user knows the book comes from standard input, so the notice is
  // left out even at a terminal.
  InteractiveRun named(Console::terminal, OFFSET_SURVEY_BATCH_BINARY, {kBase, "-"});
  named.type("chainage,offset,side\r\x04");
  EXPECT_EQ(named.finish().err, "");
}

TEST(BatchOutput, AFailedWriteIsOneMessageAndStatus2) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {kBase};
  options.input_pieces = {"chainage,offset,side\n100,20,left\n"};
  // On Linux this device accepts being opened and fails each write with "no space left", which
  // tests a full disk without filling one. The run has a header and a row to write, yet the
  // failure must be reported once, and the status is 2 because it is the output that failed, not a
  // row.
  options.stdout_path = "/dev/full";
  const ProgramRun full = run_program(options);
  EXPECT_EQ(full.err, "offset-survey-batch: standard output: No space left on device\n");
  EXPECT_EQ(full.status, 2);
}

// A book that grows, as under `tail -f`: each row's result is written as soon as the row is
// complete, while the program waits for more.
TEST(BatchOutput, EachRowIsWrittenAsSoonAsItIsComplete) {
  // Pipes are used instead of a terminal because output to a pipe is commonly held back until a
  // buffer fills. A program that relied on that would leave the first wait below without its row.
  InteractiveRun run(Console::pipes, OFFSET_SURVEY_BATCH_BINARY, {kBase});
  run.type("chainage,offset,side\n100,20,left\n");
  const std::string first = "chainage,offset,side,x,y\n100,20,left,1076.00,2068.00\n";
  EXPECT_EQ(run.output_until(first.size()), first);
  run.type("100,20,");
  // Half a row must produce nothing. The 300 ms bound what this can show: output that came later
  // would escape this check, but a slow machine cannot make it fail wrongly. The exact comparison
  // after the row is completed still catches anything extra before the result.
  EXPECT_FALSE(run.output_arrives_within(std::chrono::milliseconds(300)));
  run.type("right\n");
  const std::string second = first + "100,20,right,1044.00,2092.00\n";
  // The output is counted from the start of the run, not from the last wait, so the text expected
  // here contains the first result as well.
  EXPECT_EQ(run.output_until(second.size()), second);
  // The program goes on waiting for rows until its input is closed, so this has to come before
  // finish. The output is then compared once more, to show that closing the input adds nothing.
  run.end_input();
  const ProgramRun end = run.finish();
  EXPECT_EQ(end.out, second);
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(end.status, 0);
}

// `... | head`: a reader that went away ends the run at once, quietly (nobody is left to read
// why), with status 2, not with SIGPIPE.
TEST(BatchOutput, AReaderThatWentAwayEndsTheRunQuietlyWithStatus2) {
  RunOptions options;
  options.binary = OFFSET_SURVEY_BATCH_BINARY;
  options.arguments = {kBase};
  std::string book = "chainage,offset,side\n";
  // The rows come to 240,000 bytes of input, and the results would be about 560,000 bytes, so a
  // run that ignored its failed write would still have much to do.
  for (int i = 0; i < 20000; ++i) book += "100,20,left\n";
  options.input_pieces = {book};
  // The hook gives the program a standard output that nobody reads. It has to run in the new
  // process, since it replaces descriptor 1. Once the write end is in place there, both original
  // descriptors are closed; closing the read end is what makes a write fail with a broken pipe,
  // and if it stayed open the writes would fill the pipe and then block.
  options.before_exec = [] {
    int fds[2];
    // If no pipe can be made, standard output stays as it was; the run would then succeed with
    // status 0 and the test would fail, not pass by accident.
    if (::pipe(fds) == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
    }
  };
  const ProgramRun run = run_program(options);
  // A write to a pipe without a reader raises SIGPIPE, which by default kills the process before
  // it can choose a status. No signal together with status 2 shows that the program met the failed
  // write itself. Unlike the full device, this failure must leave standard error empty.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace offset_survey::testing::batch_cli_test
