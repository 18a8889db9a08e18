// Standard input and output as bytes in memory, for tests of the reading and writing side.
#ifndef OFFSET_SURVEY_TESTS_CONSOLE_MEMORY_STREAMS_H
#define OFFSET_SURVEY_TESTS_CONSOLE_MEMORY_STREAMS_H

#include <algorithm>
#include <string>
#include <vector>

#include "io/standard_streams.h"

namespace offset_survey::testing {

// Delivers each piece as one read (a long piece over several reads if the buffer is
// smaller), then the end of the stream, or `error` (a positive errno) if it is set.
class PieceSource final : public io::ByteSource {
 public:
  explicit PieceSource(std::vector<std::string> pieces, int error = 0)
      : pieces_(std::move(pieces)), error_(error) {}

  long read(std::span<char> into) override {
    ++reads;
    if (next_ == pieces_.size()) return error_ != 0 ? -error_ : 0;
    std::string& piece = pieces_[next_];
    const std::size_t n = std::min(into.size(), piece.size() - offset_);
    std::copy_n(piece.data() + offset_, n, into.data());
    offset_ += n;
    if (offset_ == piece.size()) {
      ++next_;
      offset_ = 0;
    }
    return static_cast<long>(n);
  }

  int reads = 0;

 private:
  std::vector<std::string> pieces_;
  int error_;
  std::size_t next_ = 0;
  std::size_t offset_ = 0;
};

// Records every write as one string; refuses writes with `error` while it is set.
class RecordingSink final : public io::ByteSink {
 public:
  explicit RecordingSink(io::SinkKind kind) : kind_(kind) {}

  io::SinkKind probe() override {
    ++probes;
    return kind_;
  }
  int write(std::span<const char> bytes) override {
    if (error != 0) return error;
    writes.emplace_back(bytes.data(), bytes.size());
    return 0;
  }

  std::vector<std::string> writes;
  int probes = 0;
  int error = 0;

 private:
  io::SinkKind kind_;
};

}  // namespace offset_survey::testing

#endif  // OFFSET_SURVEY_TESTS_CONSOLE_MEMORY_STREAMS_H
