// Whole runs of the real binary: the dialogue's bytes, the results and the exit status.
#include <gtest/gtest.h>

#include "cli/program_run.h"
#include "cli/transcript.h"

namespace offset_survey::testing {
namespace {

TEST(Dialogue, WorkedExamplesAsAScriptPipesThem) {
  struct Case {
    const char* input;
    PointResult result;
  };
  const Case cases[] = {
      {"1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n", {"1076.00", "2068.00"}},
      {"1000\n2000\n1300\n2400\n500\n1\n100\n20\nright\n\n", {"1044.00", "2092.00"}},
      {"1000\n2000\n1300\n2400\n499.9\n1\n100\n20\nleft\n\n", {"1076.02", "2068.01"}},
      {"1000\n2000\n1300\n2400\n499.9\n1\n100\n20\nright\n\n", {"1044.01", "2092.02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ProgramRun run = run_program(c.input);
    EXPECT_EQ(run.out, transcript::whole({c.result}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

}  // namespace
}  // namespace offset_survey::testing
