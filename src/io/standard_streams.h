// The dialogue's standard streams. The dialogue reads from a ByteSource and writes to a
// ByteSink, so that it can be tested on bytes in memory; these two are the real ones.
#ifndef OFFSET_SURVEY_IO_STANDARD_STREAMS_H
#define OFFSET_SURVEY_IO_STANDARD_STREAMS_H

#include <cstddef>
#include <span>

namespace offset_survey::io {

// Where answers come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Like read(2): the number of bytes placed in `into` (> 0), 0 at the end of the stream,
  // or minus the system error number.
  virtual long read(std::span<char> into) = 0;
};

enum class SinkKind { character_device, other, unavailable };

// Where the dialogue goes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // What the sink is; asked once, at the first write.
  virtual SinkKind probe() = 0;
  // Hands all of `bytes` to the system: 0, or the system error number of a refused write.
  virtual int write(std::span<const char> bytes) = 0;
};

// Descriptor 0. A read interrupted by a signal is retried.
class StandardInput final : public ByteSource {
 public:
  long read(std::span<char> into) override;

  // At the normal end: when standard input is a regular file, moves its offset back over
  // the `unconsumed` bytes that were read ahead, as the POSIX utilities do, so that
  // `{ offset-survey; cat; } < file` leaves the rest of the file to the next command.
  // Pipes and terminals cannot be rewound and are left alone.
  void give_back(std::size_t unconsumed);
};

// Descriptor 1. A write the system takes only in part is completed by further writes, and
// one interrupted by a signal is retried, so no accepted output is lost.
class StandardOutput final : public ByteSink {
 public:
  SinkKind probe() override;
  int write(std::span<const char> bytes) override;
};

}  // namespace offset_survey::io

#endif  // OFFSET_SURVEY_IO_STANDARD_STREAMS_H
