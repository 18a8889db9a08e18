// Micro-benchmarks, in nanoseconds each: reading one real answer, reading one integer
// answer, formatting one result, and an alignment element's point and foot. Answers come
// from memory through the reader the program uses, so a figure is the program's own work on
// one answer without the system calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/answer_reader.h"
#include "console/io_error.h"
#include "geometry/alignment_element.h"
#include "geometry/fp_env.h"
#include "io/standard_streams.h"
#include "numbers/number_text.h"
#include "numbers/result_format.h"

namespace offset_survey {
namespace {

// Standard input that repeats one answer line for ever, as many whole lines as fit in
// each read, as a script feeding a long survey would.
class RepeatingSource final : public io::ByteSource {
 public:
  explicit RepeatingSource(std::string_view line) : line_(line) {}

  long read(std::span<char> into) override {
    std::size_t filled = 0;
    while (into.size() - filled >= line_.size()) {
      std::copy(line_.begin(), line_.end(), into.begin() + static_cast<std::ptrdiff_t>(filled));
      filled += line_.size();
    }
    return static_cast<long>(filled);
  }

 private:
  std::string line_;
};

// One answer as the dialogue reads it: the answer, then the rest of its line discarded.
template <class Read>
void read_answer(benchmark::State& state, std::string_view line, Read read) {
  RepeatingSource source(line);
  PendingIoError pending;
  AnswerReader reader(source, pending);
  for (auto _ : state) {
    const auto answer = read(reader);
    reader.discard_line();
    benchmark::DoNotOptimize(answer);
  }
}

// A real answer: the word and its value.
void read_real_answer(benchmark::State& state, std::string_view line) {
  read_answer(state, line, [](AnswerReader& reader) {
    return read_real_number(reader.read_word(AnswerReader::kRealLength));
  });
}
BENCHMARK_CAPTURE(read_real_answer, coordinate, "2400.125\r\n");
BENCHMARK_CAPTURE(read_real_answer, small_integer, "20\r\n");
BENCHMARK_CAPTURE(read_real_answer, exponent, "-1.5e-12\r\n");
BENCHMARK_CAPTURE(read_real_answer, twenty_digits, "12345678901234567890.5\r\n");

// The integer answer: the point count.
void read_integer_answer(benchmark::State& state, std::string_view line) {
  read_answer(state, line, [](AnswerReader& reader) {
    return read_integer_number(reader.read_word(AnswerReader::kIntegerLength));
  });
}
BENCHMARK_CAPTURE(read_integer_answer, decimal, "255\r\n");
BENCHMARK_CAPTURE(read_integer_answer, hexadecimal, "$FF\r\n");

// A side answer.
void read_side_answer(benchmark::State& state, std::string_view line) {
  read_answer(state, line, [](AnswerReader& reader) { return reader.read_side(); });
}
BENCHMARK_CAPTURE(read_side_answer, left, "left\r\n");
BENCHMARK_CAPTURE(read_side_answer, right, "right\r\n");

// One result in the result format.
void format_one_result(benchmark::State& state, double value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    const ResultText text = format_result(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK_CAPTURE(format_one_result, coordinate, 1076.02);
BENCHMARK_CAPTURE(format_one_result, below_ten, 0.995);
BENCHMARK_CAPTURE(format_one_result, large, 5234567.125);
BENCHMARK_CAPTURE(format_one_result, twenty_digits, 1e20);
BENCHMARK_CAPTURE(format_one_result, exponent_form, -1e40);

// One alignment element of each kind, 200 m long at national-grid coordinates: its point
// at an arc length and the foot of a point 7.5 m to its left. The clothoid goes from a
// straight to radius 250 m (parameter about 224), a common transition of a main road.
AlignmentElement bench_element(ElementKind kind) {
  const ElementStart start{5123456.789, 612345.678, 0.6, 0.8};
  switch (kind) {
    case ElementKind::line: return *AlignmentElement::line(start, 200);
    case ElementKind::arc: return *AlignmentElement::arc(start, 200, 1.0 / 250);
    case ElementKind::clothoid: return *AlignmentElement::clothoid(start, 200, 0, 1.0 / 250);
  }
  return *AlignmentElement::line(start, 200);
}

void element_point_at(benchmark::State& state, ElementKind kind) {
  const AlignmentElement element = bench_element(kind);
  Ext s = 123.456L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s);
    const ElementPoint point = element.point_at(s);
    benchmark::DoNotOptimize(point);
  }
}
BENCHMARK_CAPTURE(element_point_at, line, ElementKind::line);
BENCHMARK_CAPTURE(element_point_at, arc, ElementKind::arc);
BENCHMARK_CAPTURE(element_point_at, clothoid, ElementKind::clothoid);

void element_foot(benchmark::State& state, ElementKind kind) {
  const AlignmentElement element = bench_element(kind);
  PlanPoint point = element.position(123.456L, 7.5L);
  for (auto _ : state) {
    benchmark::DoNotOptimize(point);
    const std::optional<ElementFoot> foot = element.nearest(point.x, point.y);
    benchmark::DoNotOptimize(foot);
  }
}
BENCHMARK_CAPTURE(element_foot, line, ElementKind::line);
BENCHMARK_CAPTURE(element_foot, arc, ElementKind::arc);
BENCHMARK_CAPTURE(element_foot, clothoid, ElementKind::clothoid);

}  // namespace
}  // namespace offset_survey

int main(int argc, char** argv) {
  // The conversions run in the program's floating-point environment, as in a run.
  offset_survey::fp::set_run_environment();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
