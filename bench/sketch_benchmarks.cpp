// The sketch of a long alignment, in milliseconds: a road of 10,000 elements (lines,
// transitions and arcs, a quarter turn each four elements, round and round a track 440 m
// across) added to a sketch and written to memory, as a run ends with it. The bytes of the
// document are counted beside the time.
#include <benchmark/benchmark.h>

#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/alignment_file.h"
#include "geometry/alignment.h"
#include "io/buffered_writer.h"
#include "sketch/sketch.h"

namespace offset_survey {
namespace {

Alignment track(int elements) {
  std::vector<AlignmentPart> parts;
  ElementStart start{5123456.789, 612345.678, 1, 0};
  const auto next = [&](const AlignmentElement& element) {
    const ElementPoint end = element.point_at(element.length());
    start = {static_cast<double>(end.x), static_cast<double>(end.y), static_cast<double>(end.tx),
             static_cast<double>(end.ty)};
    parts.push_back({element, nullptr});
  };
  constexpr double kRadius = 100;
  while (static_cast<int>(parts.size()) < elements) {
    next(*AlignmentElement::line(start, 200));
    next(*AlignmentElement::clothoid(start, 40, 0, 1 / kRadius));
    next(*AlignmentElement::arc(start, (std::numbers::pi / 2 - 0.4) * kRadius, 1 / kRadius));
    next(*AlignmentElement::clothoid(start, 40, 1 / kRadius, 0));
  }
  return Alignment(std::move(parts));
}

void sketch_of_an_alignment(benchmark::State& state) {
  const formats::AlignmentDefinition definition{
      "track", 1, track(static_cast<int>(state.range(0))), 0, {}, {}, {}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    sketch::Sketch sketch("track.csv");
    sketch.add_alignment(definition);
    std::string svg;
    io::BufferedWriter out(svg);
    sketch.write(out);
    out.flush();
    bytes = svg.size();
    benchmark::DoNotOptimize(svg);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(sketch_of_an_alignment)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace offset_survey

BENCHMARK_MAIN();
