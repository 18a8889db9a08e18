/*
 * Wraps a reader or writer in a class of the same interface, which forwards to it and stops
 * exceptions from the calls that do the work. Each wrapper has its own Failure, which turns an
 * exception into a kept text and a fallback result: false, or an empty view. error() then gives
 * that text ahead of the wrapped object's own.
 */
#include "formats/gis/gdal_guarded.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace offset_survey::formats::gis {

namespace {

// What an exception that ended a call means, in `failure`. Its own text is copied into a
// string kept since the start, so that saying why never allocates while memory is short.
class Failure {
 public:
  Failure() { text_.reserve(256); }

  // `otherwise` is the result only after an exception; a call that returns false itself leaves
  // failed_ unset, so its reason stays with the wrapped object. bad_alloc is caught before
  // std::exception, its base, to get the fixed text.
  template <typename Call>
  auto run(Call&& call, decltype(call()) otherwise) noexcept -> decltype(call()) {
    try {
      return call();
    } catch (const std::bad_alloc&) {
      set("out of memory");
    } catch (const std::exception& failure) {
      set(failure.what());
    } catch (...) {
      set("an unexpected failure in the GIS module");
    }
    return otherwise;
  }
  bool failed() const { return failed_; }
  const std::string& text() const { return text_; }

 private:
  void set(const char* what) noexcept {
    failed_ = true;
    // Cut to the capacity, so that assign never has to grow the string: with room for 256
    // characters, a message of 300 keeps its first 256.
    text_.assign(what, std::min(std::char_traits<char>::length(what), text_.capacity()));
  }

  // Never reset: one exception marks the wrapper for good, and a later one only replaces the text.
  bool failed_ = false;
  std::string text_;
};

class GuardedWriter final : public GisWriter {
 public:
  explicit GuardedWriter(std::unique_ptr<GisWriter> writer) : writer_(std::move(writer)) {}

  bool begin_points(std::span<const GisField> fields, bool heights) override {
    return failure_.run([&] { return writer_->begin_points(fields, heights); }, false);
  }
  bool point(double x, double y, std::optional<double> z, std::span<const GisValue> values,
             std::string_view base, std::string_view id) override {
    return failure_.run([&] { return writer_->point(x, y, z, values, base, id); }, false);
  }
  bool base(std::string_view name, std::string_view label, std::int64_t first_line,
            const GisStations& stations, std::span<const GisStep> path) override {
    return failure_.run([&] { return writer_->base(name, label, first_line, stations, path); },
                        false);
  }
  bool perpendicular(double fx, double fy, double x, double y, std::string_view base,
                     std::string_view id) override {
    return failure_.run([&] { return writer_->perpendicular(fx, fy, x, y, base, id); }, false);
  }
  bool close() override {
    return failure_.run([&] { return writer_->close(); }, false);
  }
  const std::string& error() const override {
    return failure_.failed() ? failure_.text() : writer_->error();
  }
  const std::vector<std::string>& warnings() const override { return writer_->warnings(); }

 private:
  std::unique_ptr<GisWriter> writer_;
  Failure failure_;
};

class GuardedReader final : public GisReader {
 public:
  explicit GuardedReader(std::unique_ptr<GisReader> reader) : reader_(std::move(reader)) {}

  std::string_view read() override {
    // After an exception the wrapped reader is not called again, since it may have stopped halfway
    // through a change of its state.
    if (failure_.failed()) return {};
    return failure_.run([&] { return reader_->read(); }, std::string_view());
  }
  const std::string& error() const override {
    return failure_.failed() ? failure_.text() : reader_->error();
  }

 private:
  std::unique_ptr<GisReader> reader_;
  Failure failure_;
};

}  // namespace

std::unique_ptr<GisWriter> guarded(std::unique_ptr<GisWriter> writer) {
  // Null stays null, so that the caller can still test for it; a wrapper around it would look
  // valid and fail at its first call.
  if (!writer) return writer;
  return std::make_unique<GuardedWriter>(std::move(writer));
}

std::unique_ptr<GisReader> guarded(std::unique_ptr<GisReader> reader) {
  if (!reader) return reader;
  return std::make_unique<GuardedReader>(std::move(reader));
}

}  // namespace offset_survey::formats::gis
