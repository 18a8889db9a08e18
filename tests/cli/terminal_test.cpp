// The program in conversation: on a terminal each question must be on the screen before
// the person types its answer; on a pipe the output waits in its buffer; Ctrl-C ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "cli/transcript.h"

namespace offset_survey::testing::terminal_test {
namespace {

using std::chrono::milliseconds;

// Long enough for a program that would write a held line to have done so.
constexpr milliseconds kQuiet{300};

struct Example {
  std::vector<std::string> answers;  // one per question, 0 to 8
  PointResult result;
};

const Example kExamples[] = {
    {{"1000", "2000", "1300", "2400", "500", "1", "100", "20", "left"}, {"1076.00", "2068.00"}},
    {{"1000", "2000", "1300", "2400", "500", "1", "100", "20", "right"}, {"1044.00", "2092.00"}},
    {{"1000", "2000", "1300", "2400", "499.9", "1", "100", "20", "left"}, {"1076.02", "2068.01"}},
    {{"1000", "2000", "1300", "2400", "499.9", "1", "100", "20", "right"}, {"1044.01", "2092.02"}},
};

TEST(Terminal, EachQuestionIsOnTheScreenBeforeItsAnswerIsTyped) {
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.answers[4] + " " + example.answers[8]);
    InteractiveRun run(Console::terminal);
    for (int question = 0; question < static_cast<int>(example.answers.size()); ++question) {
      SCOPED_TRACE("question " + std::to_string(question));
      const std::string shown = transcript::through_question(question);
      ASSERT_EQ(run.output_until(shown.size()), shown);
      run.type(example.answers[static_cast<std::size_t>(question)] + "\r");
    }
    // The results and the closing line arrive while the program waits for Enter.
    const std::string whole = transcript::whole({example.result});
    ASSERT_EQ(run.output_until(whole.size()), whole);
    run.type("\r");
    EXPECT_TRUE(ended_normally(run.finish(), whole));
  }
}

// Collected output is written when 128 bytes are together, at the end and before a report;
// a line end on a pipe writes nothing.
TEST(Terminal, OnAPipeTheOutputWaitsInItsBuffer) {
  constexpr std::size_t kBuffer = 128;
  const Example& example = kExamples[0];
  InteractiveRun run(Console::pipes);
  for (int question = 0; question < static_cast<int>(example.answers.size()); ++question) {
    SCOPED_TRACE("question " + std::to_string(question));
    const std::string asked = transcript::through_question(question);
    const std::string arrived = asked.substr(0, asked.size() / kBuffer * kBuffer);
    ASSERT_EQ(run.output_until(arrived.size()), arrived);
    // The first question and, at the last, a question cut by the buffer stay unwritten.
    if (question == 0 || question == 8) {
      EXPECT_FALSE(run.output_arrives_within(kQuiet));
    }
    run.type(example.answers[static_cast<std::size_t>(question)] + "\n");
  }
  run.end_input();
  EXPECT_TRUE(ended_normally(run.finish(), transcript::whole({example.result})));
}

TEST(Terminal, CtrlCEndsTheWaitingProgramByTheSignal) {
  struct Case {
    const char* what;
    int question;  // the question waiting for its answer
    bool typed;    // Ctrl-C typed on the terminal, or the signal sent to the process
  };
  const Case cases[] = {
      {"typed at the first question", 0, true},
      {"typed at the side question", 8, true},
      {"sent at the count question", 5, false},
  };
  const std::vector<std::string>& answers = kExamples[0].answers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InteractiveRun run(Console::terminal);
    for (int question = 0; question < c.question; ++question) {
      run.type(answers[static_cast<std::size_t>(question)] + "\r");
    }
    const std::string shown = transcript::through_question(c.question);
    ASSERT_EQ(run.output_until(shown.size()), shown);
    if (c.typed) {
      run.type("\x03");
    } else {
      ::kill(run.pid(), SIGINT);
    }
    const ProgramRun ended = run.finish();
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.signal, SIGINT);
    EXPECT_EQ(ended.status, -1);
    EXPECT_EQ(ended.err, "");
    EXPECT_EQ(ended.out, shown);
  }
}

}  // namespace
}  // namespace offset_survey::testing::terminal_test
