// The options of how a field book writes its distances, through the real binary: the signed
// offset, the scale factor from ground to grid and the chainage as a station. Expected
// coordinates are worked by hand on A=(1000,2000), B=(1300,2400), |AB| = 500 from the
// coordinates: the direction of AB is (0.6, 0.8) and the left normal (0.8, -0.6), so
// (chainage 100, offset 20) is (1076, 2068) on the left and (1044, 2092) on the right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/book_runs.h"
#include "cli/program_run.h"

namespace offset_survey::testing::batch_options_cli_test {
namespace {

// Runs the real field-book program on small CSV books and compares standard output, standard error
// and exit status as exact text. Most tests are tables of Book entries that expect_books passes to
// run_batch one after another; the test that compares two runs calls run_batch itself. The tests
// share nothing but the constant option strings below, so they can run in any order. Status 0
// stands for a book computed whole, 1 for an error in a row, and 2 for an option or header refused
// before any output.
const std::string kBase = "--base=1000,2000,1300,2400";
// The fifth number is the measured length. It equals the 500 of the coordinates, so it changes no
// expected coordinate; another value would stretch the chainages and spoil the hand-worked
// numbers.
const std::string kMeasured = "--base=1000,2000,1300,2400,500";
// Books run with this option carry no side column, neither in the input nor in the expected
// output; the refusals below are the exception.
const std::string kSigned = "--signed-offset";

TEST(BatchSignedOffset, TheSignGivesTheSide) {
  expect_books({
      {"forward: negative is left; the book's own text passes through",
       {kSigned, kBase},
       "point,chainage,offset\n1,100,-20\n2,100,20\n3,-50,-20\n4,100,+20\n",
       "point,chainage,offset,x,y\n1,100,-20,1076.00,2068.00\n2,100,20,1044.00,2092.00\n"
       "3,-50,-20,986.00,1948.00\n4,100,+20,1044.00,2092.00\n",
       "",
       0},
      {"forward: -0 is an offset of zero, the point on the line",
       {kSigned, kBase, "--shortest"},
       "chainage,offset\n100,-0\n100,0\n",
       "chainage,offset,x,y\n100,-0,1060,2080\n100,0,1060,2080\n",
       "",
       0},
      {"inverse: a signed offset and no side column; a point on the line is 0, never -0",
       {kSigned, kMeasured, "--inverse"},
       "point,x,y\n1,1076,2068\n2,1044,2092\n3,1150,2200\n",
       "point,x,y,chainage,offset\n1,1076,2068,100.00,-20.00\n2,1044,2092,100.00,20.00\n"
       "3,1150,2200,250.00,0.00\n",
       "",
       0},
      {"inverse: a left offset that rounds to zero keeps its sign, as any negative value does",
       {kSigned, kBase, "--inverse", "--decimals=2"},
       "x,y\n1060.0008,2079.9994\n",
       "x,y,chainage,offset\n1060.0008,2079.9994,100.00,-0.00\n",
       "",
       0},
      {"inverse: --columns chooses among chainage and offset",
       {kSigned, kBase, "--inverse", "--columns=offset,point"},
       "point,x,y\n1,1076,2068\n",
       "offset,point\n-20.00,1\n",
       "",
       0},
  });
}

TEST(BatchSignedOffset, RefusesWhatWouldSayTheSideTwice) {
  // The column is quoted as the header spells it, 'Side', so this text also pins that header names
  // match whatever their case. Forward and inverse must give the same message.
  const std::string twice =
      "<stdin>:1: --signed-offset: the offset's sign gives the side; the column 'Side' would "
      "give it twice\n";
  expect_books({
      {"forward, a side column",
       {kSigned, kBase},
       "chainage,offset,Side\n100,-20,left\n",
       "",
       twice,
       2},
      {"inverse, a side column that would pass through",
       {kSigned, kBase, "--inverse"},
       "x,y,Side\n1076,2068,left\n",
       "",
       twice,
       2},
      {"inverse, --columns asks for the side",
       {kSigned, kBase, "--inverse", "--columns=point,side"},
       "point,x,y\n1,1076,2068\n",
       "",
       "<stdin>:1: --columns: no column 'side' in the output (it has: point, x, y, chainage, "
       "offset)\n",
       2},
      {"forward, an offset that is no number is still an error of its row",
       {kSigned, kBase, "--keep-going"},
       "chainage,offset\n100,\n100,-\n100,-1e5120\n100,-20\n",
       "chainage,offset,x,y\n100,-20,1076.00,2068.00\n",
       "<stdin>:2: offset: empty: ''\n<stdin>:3: offset: not a number: '-'\n"
       "<stdin>:4: x, y: floating-point overflow\n",
       1},
      {"without it, the side column is still needed",
       {kBase},
       "chainage,offset\n100,-20\n",
       "",
       "<stdin>:1: no column 'side' (the header has: chainage, offset)\n",
       2},
  });
}

// Ground distances times K are grid distances: K = 2 doubles the chainage and the offset on
// the coordinates' grid, and a usual K of 0.9996 puts a ground chainage of 1000 at 999.6 and
// an offset of 10 at 9.996.
TEST(BatchScaleFactor, ScalesGroundDistancesToTheGrid) {
  // With K = 2, chainage 100 and offset 20 left become 200 and 40: x = 1000 + 120 + 32 = 1152, y =
  // 2000 + 160 - 24 = 2136. The echoed columns keep the ground values. The last case has no
  // --base: its line runs from (0,0) to (100,0), where left points to negative y, so 10 and 5
  // doubled give (20, -10).
  expect_books({
      {"forward, K = 2: (200, 40) on the grid",
       {kBase, "--scale-factor=2"},
       "chainage,offset,side\n100,20,left\n100,20,right\n",
       "chainage,offset,side,x,y\n100,20,left,1152.00,2136.00\n100,20,right,1088.00,2184.00\n",
       "",
       0},
      {"forward, K = 0.9996",
       {kBase, "--scale-factor", "0.9996", "--decimals=4"},
       "chainage,offset,side\n1000,0,right\n1000,10,right\n",
       "chainage,offset,side,x,y\n1000,0,right,1599.7600,2799.6800\n"
       "1000,10,right,1591.7632,2805.6776\n",
       "",
       0},
      {"inverse divides by K",
       {kBase, "--scale-factor=0.9996", "--inverse", "--decimals=4"},
       "x,y\n1591.7632,2805.6776\n",
       "x,y,chainage,offset,side\n1591.7632,2805.6776,1000.0000,10.0000,right\n",
       "",
       0},
      {"inverse, K = 2",
       {kBase, "--scale-factor=2", "--inverse"},
       "x,y\n1152,2136\n",
       "x,y,chainage,offset,side\n1152,2136,100.00,20.00,left\n",
       "",
       0},
      {"a row's own base line with an empty length is scaled too",
       {"--scale-factor=2"},
       "xa,ya,xb,yb,length,chainage,offset,side\n0,0,100,0,,10,5,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n0,0,100,0,,10,5,left,20.00,-10.00\n",
       "",
       0},
  });
}

// What counts is that a length is present, not its value: K = 1 is refused too, and in a row even
// the unreadable length 'x' gets the message about scaling twice and not one about a bad number.
TEST(BatchScaleFactor, RefusesAMeasuredLengthAndBadValues) {
  // Builds the entry for a run that stops at the option. The book itself is sound, so nothing but
  // the --scale-factor argument can cause the failure; `err` is the message without the program's
  // prefix and the line end.
  const auto refused = [](const char* what, std::vector<std::string> arguments,
                          const std::string& err) {
    // The values follow the order of Book's fields. The empty string is the expected standard
    // output: not even the header is written.
    return Book{what,
                std::move(arguments),
                "chainage,offset,side\n100,20,left\n",
                "",
                "offset-survey-batch: --scale-factor: " + err + "\n",
                2};
  };
  const std::string length_in_base =
      "not with a LENGTH in --base, which scales the distances itself";
  // Ends in a colon and a space because the callers append the value in quotes, as it was typed.
  const std::string positive = "give a number greater than 0 and finite, for example 0.9996: ";
  // The two large values take different paths: 1e309 is above the largest double, about 1.8e308,
  // and gets a message of its own, while 1e5120 is reported like zero and negative values, as not
  // finite.
  expect_books({
      refused("with a LENGTH in --base", {kMeasured, "--scale-factor=0.9996"}, length_in_base),
      refused("with a LENGTH in --base, even K = 1", {kMeasured, "--scale-factor=1"},
              length_in_base),
      refused("not a number", {kBase, "--scale-factor=x"}, "not a number: 'x'"),
      refused("no digit", {kBase, "--scale-factor=-"}, "not a number: '-'"),
      refused("zero", {kBase, "--scale-factor=0"}, positive + "'0'"),
      refused("negative", {kBase, "--scale-factor=-0.9996"}, positive + "'-0.9996'"),
      refused("infinite", {kBase, "--scale-factor=1e5120"}, positive + "'1e5120'"),
      refused("beyond the double range", {kBase, "--scale-factor=1e309"},
              "beyond the double range: '1e309'"),
      {"a measured length in a row is an error of that row; rows without one are scaled",
       {"--scale-factor=2", "--keep-going"},
       "xa,ya,xb,yb,length,chainage,offset,side\n0,0,100,0,100,10,5,left\n"
       "0,0,100,0,,10,5,left\n0,0,100,0,x,10,5,left\n",
       "xa,ya,xb,yb,length,chainage,offset,side,x,y\n0,0,100,0,,10,5,left,20.00,-10.00\n",
       "<stdin>:2: length: a measured length with --scale-factor would scale the distances "
       "twice: '100'\n<stdin>:4: length: a measured length with --scale-factor would scale "
       "the distances twice: 'x'\n",
       1},
  });
}

// K = 1 given is the run without it, digit for digit, on base lines whose results are not
// round: the shortest text shows every bit.
TEST(BatchScaleFactor, OneGivesTheDigitsOfNoScaleFactor) {
  // The first two rows bring their own base line; the last leaves those cells empty and so depends
  // on --base. That way both sources of a base line are compared.
  const std::string forward =
      "xa,ya,xb,yb,chainage,offset,side\n12.3,45.6,789.01,-234.5,17.77,3.3,left\n"
      "0.1,0.2,0.3,0.7,0.123,1e-5,right\n,,,,1e6,-0,right\n";
  // The same base lines as in the forward book, now with points to be staked.
  const std::string inverse =
      "xa,ya,xb,yb,x,y\n12.3,45.6,789.01,-234.5,100.1,-7.7\n0.1,0.2,0.3,0.7,0.5,0.5\n,,,,3,4\n";
  // Both directions are needed, because forward multiplies by K and inverse divides by it, and
  // either step could disturb the last bit.
  for (const bool is_inverse : {false, true}) {
    SCOPED_TRACE(is_inverse ? "inverse" : "forward");
    std::vector<std::string> arguments = {"--shortest", "--base=1.1,2.2,3.3,4.5"};
    if (is_inverse) arguments.emplace_back("--inverse");
    const std::string& book = is_inverse ? inverse : forward;
    // This run has to come before the option is appended below, since both runs use the same
    // vector; run_batch takes its own copy, so the vector is still whole afterwards.
    const ProgramRun without = run_batch(arguments, book);
    arguments.emplace_back("--scale-factor=1");
    const ProgramRun with = run_batch(arguments, book);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err, "");
    // Two runs that failed alike would also have equal output, so the statuses must be checked for
    // the comparison to mean anything.
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(with.status, 0);
  }
}

// A station as road plans write it: 1+234.567 is 1234.567 (kilometres + metres), 12+34.56
// is 1234.56 (hundreds of feet + feet). Inverse on A=(0,0), B=(1,0) the chainage is x itself.
TEST(BatchStationFormat, ReadsAndWritesTheChainageAsAStation) {
  // The line has length 1 and lies on the x axis, so the inverse offset is y, positive to the
  // right, and a chainage with chosen digits can be given directly as x.
  const std::string along_x = "--base=0,0,1,0";
  // The sign belongs to the whole station: -0+050 is -50, although its kilometres are zero.
  // Inverse, the plus is put in after rounding: 999.996 becomes 1000.00 and then 1+000.00, not
  // 0+1000.00. Short numbers are padded, 5.2 to 0+005.20. With plus100 and no decimals, 1234.56
  // rounds to 1235 and is written 12+35. Spaces around a station are accepted and echoed.
  expect_books({
      {"forward plus: the same point as the plain chainage",
       {kBase, "--station-format=plus"},
       "chainage,offset,side\n0+100,20,left\n0+100.000,20,right\n-0+050,20,left\n",
       "chainage,offset,side,x,y\n0+100,20,left,1076.00,2068.00\n"
       "0+100.000,20,right,1044.00,2092.00\n-0+050,20,left,986.00,1948.00\n",
       "",
       0},
      {"forward plus100",
       {kBase, "--station-format", "plus100"},
       "chainage,offset,side\n1+00,20,left\n -0+50 ,20,left\n",
       "chainage,offset,side,x,y\n1+00,20,left,1076.00,2068.00\n -0+50 ,20,left,986.00,1948.00\n",
       "",
       0},
      {"inverse plus: padded, signed, on the rounded digits",
       {along_x, "--inverse", "--station-format=plus"},
       "x,y\n1234.567,0\n5.2,0\n-1234.5,0\n999.996,0\n0,1\n",
       "x,y,chainage,offset,side\n1234.567,0,1+234.57,0.00,right\n5.2,0,0+005.20,0.00,right\n"
       "-1234.5,0,-1+234.50,0.00,right\n999.996,0,1+000.00,0.00,right\n"
       "0,1,0+000.00,1.00,right\n",
       "",
       0},
      {"inverse plus100, no decimals",
       {along_x, "--inverse", "--station-format=plus100", "--decimals=0"},
       "x,y\n1234.56,0\n7,0\n",
       "x,y,chainage,offset,side\n1234.56,0,12+35,0,right\n7,0,0+07,0,right\n",
       "",
       0},
      {"inverse --shortest: the shortest digits; an exponent form stays plain",
       {along_x, "--inverse", "--station-format=plus", "--shortest"},
       "x,y\n1234.567,0\n1e22,0\n1e-7,0\n",
       "x,y,chainage,offset,side\n1234.567,0,1+234.567,0,right\n1e22,0,1e+22,0,right\n"
       "1e-7,0,1e-07,0,right\n",
       "",
       0},
      {"inverse from 2^120 on: the exponent form stays plain",
       {along_x, "--inverse", "--station-format=plus"},
       "x,y\n1e40,0\n",
       "x,y,chainage,offset,side\n1e40,0,1.0E+0040,0.00,right\n",
       "",
       0},
      {"plain is the default's digits",
       {along_x, "--inverse", "--station-format=PLAIN"},
       "x,y\n1234.567,0\n",
       "x,y,chainage,offset,side\n1234.567,0,1234.57,0.00,right\n",
       "",
       0},
  });
}

// A bad station is an error of its row, found after the header has been written, so the output
// still holds the header and the status is 1. An unknown format name stops the run with no output
// and status 2.
TEST(BatchStationFormat, RefusesAChainageNotInTheForm) {
  const std::string plus = "not a chainage of the form 1+234.567";
  // The digits between the plus and the point are counted: plus wants three, so 1+23.4 fails, and
  // plus100 wants two, so 0+100 fails. A point must have a digit after it. An empty cell keeps the
  // general message for empty values.
  expect_books({
      {"plus: a plain number, the wrong group, an exponent, nothing",
       {kBase, "--station-format=plus", "--keep-going"},
       "chainage,offset,side\n1234.5,0,left\n1+23.4,0,left\n0+100e1,0,left\n,0,left\n"
       "0+100.,0,left\n0+100,0,left\n",
       "chainage,offset,side,x,y\n0+100,0,left,1060.00,2080.00\n",
       "<stdin>:2: chainage: " + plus + ": '1234.5'\n<stdin>:3: chainage: " + plus +
           ": '1+23.4'\n<stdin>:4: chainage: " + plus +
           ": '0+100e1'\n<stdin>:5: chainage: "
           "empty: ''\n<stdin>:6: chainage: " +
           plus + ": '0+100.'\n",
       1},
      {"plus100: a station of plus",
       {kBase, "--station-format=plus100"},
       "chainage,offset,side\n0+100,0,left\n",
       "chainage,offset,side,x,y\n",
       "<stdin>:2: chainage: not a chainage of the form 12+34.56: '0+100'\n",
       1},
      {"plain: a station is no number",
       {kBase},
       "chainage,offset,side\n0+100,0,left\n",
       "chainage,offset,side,x,y\n",
       "<stdin>:2: chainage: not a number: '0+100'\n",
       1},
      {"not one of the three forms",
       {kBase, "--station-format=feet"},
       "chainage,offset,side\n",
       "",
       "offset-survey-batch: --station-format: give plain, plus (1+234.567) or plus100 "
       "(12+34.56)\n",
       2},
  });
}

TEST(BatchOptions, AllThreeTogether) {
  // The second book's input repeats the chainage and offset texts expected from the first, so a
  // change to one entry has to be made in the other as well.
  expect_books({
      {"inverse: a signed offset, ground distances, a station",
       {kBase, "--inverse", kSigned, "--scale-factor=2", "--station-format=plus"},
       "point,x,y\n1,1152,2136\n",
       "point,x,y,chainage,offset\n1,1152,2136,0+100.00,-20.00\n",
       "",
       0},
      {"forward: the same point back",
       {kBase, kSigned, "--scale-factor=2", "--station-format=plus"},
       "point,chainage,offset\n1,0+100.00,-20.00\n",
       "point,chainage,offset,x,y\n1,0+100.00,-20.00,1152.00,2136.00\n",
       "",
       0},
  });
}

}  // namespace
}  // namespace offset_survey::testing::batch_options_cli_test
