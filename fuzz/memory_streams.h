// Standard input and standard output in memory, for the fuzz targets: a source that hands
// out its bytes in reads of varying length and then ends or fails, and a sink that keeps
// every write and can refuse one of them.
#ifndef OFFSET_SURVEY_FUZZ_MEMORY_STREAMS_H
#define OFFSET_SURVEY_FUZZ_MEMORY_STREAMS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/standard_streams.h"

namespace offset_survey::fuzz {

// A small deterministic generator (splitmix64), so that one byte of fuzz data picks a whole
// pattern of read lengths.
class Pattern {
 public:
  explicit Pattern(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

class SplitSource final : public io::ByteSource {
 public:
  // `longest_read` 0: each read gets all it asks for. `error_at_end` 0: the stream ends;
  // otherwise, once the bytes are out, reads fail with that error number.
  SplitSource(std::string_view bytes, unsigned longest_read, int error_at_end)
      : bytes_(bytes),
        longest_read_(longest_read),
        error_at_end_(error_at_end),
        pattern_(longest_read) {}

  long read(std::span<char> into) override {
    ++reads_;
    if (before_read) before_read();
    if (finished_) ++reads_after_end_;
    if (delivered_ == bytes_.size()) {
      finished_ = true;
      return error_at_end_ == 0 ? 0 : -static_cast<long>(error_at_end_);
    }
    std::size_t size = std::min(into.size(), bytes_.size() - delivered_);
    if (longest_read_ != 0) size = std::min<std::size_t>(size, 1 + pattern_.next() % longest_read_);
    std::copy_n(bytes_.data() + delivered_, size, into.data());
    delivered_ += size;
    return static_cast<long>(size);
  }

  std::size_t delivered() const { return delivered_; }
  int reads() const { return reads_; }
  // Reads asked for after the source had already said it ended or failed.
  int reads_after_end() const { return reads_after_end_; }

  std::function<void()> before_read;  // called at the start of every read

 private:
  std::string_view bytes_;
  unsigned longest_read_;
  int error_at_end_;
  Pattern pattern_;
  std::size_t delivered_ = 0;
  int reads_ = 0;
  int reads_after_end_ = 0;
  bool finished_ = false;
};

class RecordingSink final : public io::ByteSink {
 public:
  // `refused_write` 0: every write is taken; n: the n-th write is refused with `error`.
  RecordingSink(io::SinkKind kind, unsigned refused_write, int error)
      : kind_(kind), refused_write_(refused_write), error_(error) {}

  io::SinkKind probe() override {
    ++probes_;
    return kind_;
  }

  int write(std::span<const char> bytes) override {
    writes_.emplace_back(bytes.data(), bytes.size());
    attempted_.append(bytes.data(), bytes.size());
    if (writes_.size() == refused_write_) return error_;
    accepted_.append(bytes.data(), bytes.size());
    return 0;
  }

  int probes() const { return probes_; }
  const std::vector<std::string>& writes() const { return writes_; }
  // Everything the program handed over, refused writes included.
  const std::string& attempted() const { return attempted_; }
  // What reached standard output.
  const std::string& accepted() const { return accepted_; }

 private:
  io::SinkKind kind_;
  std::size_t refused_write_;
  int error_;
  int probes_ = 0;
  std::vector<std::string> writes_;
  std::string attempted_;
  std::string accepted_;
};

// Room for one object that is made afresh for every input. An AnswerReader carries a
// 128 KiB buffer: allocated per input, its mapping and unmapping would cost more than the
// work being fuzzed.
template <class T>
class Slot {
 public:
  Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { clear(); }

  template <class... Args>
  T& make(Args&&... args) {
    clear();
    object_ = new (storage_) T(std::forward<Args>(args)...);
    return *object_;
  }
  void clear() {
    if (object_ != nullptr) object_->~T();
    object_ = nullptr;
  }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
  T* object_ = nullptr;
};

}  // namespace offset_survey::fuzz

#endif  // OFFSET_SURVEY_FUZZ_MEMORY_STREAMS_H
