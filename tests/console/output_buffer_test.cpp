// The output buffer: when collected bytes are handed to the system, and what a refused or
// impossible write leaves pending.
#include "console/output_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/memory_streams.h"

namespace offset_survey::output_buffer_test {
namespace {

using testing::RecordingSink;

TEST(OutputBuffer, OnACharacterDeviceEachLineGoesOutAtItsLineEnd) {
  RecordingSink sink(io::SinkKind::character_device);
  PendingIoError pending;
  OutputBuffer out(sink, pending);
  out.text("Enter: ");
  // Text without a line end stays in the buffer even on a character device; it is line_end() that
  // hands it over.
  EXPECT_TRUE(sink.writes.empty());
  out.line_end();
  out.line_end();
  out.text("n=");
  out.whole_number(255);
  out.line_end();
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"Enter: \r\n", "\r\n", "n=255\r\n"}));
  // The sink's kind is asked for once and remembered, although three lines went out.
  EXPECT_EQ(sink.probes, 1);
}

TEST(OutputBuffer, ElsewhereBytesGoOutInWritesOf128) {
  RecordingSink sink(io::SinkKind::other);
  PendingIoError pending;
  OutputBuffer out(sink, pending);
  const std::string line(100, 'a');
  out.text(line);
  out.line_end();
  EXPECT_TRUE(sink.writes.empty());
  // The first line left 100 + 2 = 102 bytes collected, so 26 of these 100 fill the buffer to 128
  // and go out; the other 74 wait with their line end for the flush.
  out.text(line);  // crosses 128 in the middle of the item
  out.line_end();
  ASSERT_EQ(sink.writes.size(), 1u);
  EXPECT_EQ(sink.writes[0], line + "\r\n" + std::string(26, 'a'));
  out.flush();
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[1], std::string(74, 'a') + "\r\n");
  out.flush();  // nothing collected: no write
  EXPECT_EQ(sink.writes.size(), 2u);
  EXPECT_FALSE(pending.take().failed());
}

TEST(OutputBuffer, ARefusedWriteDropsItsBytesAndLeavesTheErrorPending) {
  RecordingSink sink(io::SinkKind::character_device);
  PendingIoError pending;
  OutputBuffer out(sink, pending);
  sink.error = EPIPE;
  out.text("lost");
  out.line_end();
  EXPECT_EQ(pending.take(), IoError::system(EPIPE));
  // Once the sink accepts writes again, only "kept" arrives: the refused bytes were not held back
  // for another try.
  sink.error = 0;
  out.text("kept");
  out.line_end();
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"kept\r\n"}));
}

TEST(OutputBuffer, NoStandardOutputMeansCode105AndNoWrite) {
  RecordingSink sink(io::SinkKind::unavailable);
  PendingIoError pending;
  OutputBuffer out(sink, pending);
  // 300 bytes are more than two full buffers of 128, so the buffer has to be emptied repeatedly,
  // yet the sink is probed once and its write() is not called.
  out.text(std::string(300, 'x'));
  out.line_end();
  out.flush();
  EXPECT_EQ(pending.take(), IoError::program(IoError::kNoStandardOutput));
  EXPECT_TRUE(sink.writes.empty());
  EXPECT_EQ(sink.probes, 1);
}

// The sink is probed only when there are bytes to hand over, so a run that prints nothing does not
// fail for lack of a standard output.
TEST(OutputBuffer, NothingWrittenNothingAsked) {
  RecordingSink sink(io::SinkKind::unavailable);
  PendingIoError pending;
  OutputBuffer out(sink, pending);
  out.flush();
  EXPECT_EQ(sink.probes, 0);
  EXPECT_FALSE(pending.take().failed());
}

}  // namespace
}  // namespace offset_survey::output_buffer_test
