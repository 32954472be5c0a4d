// Reading, checking and writing a large project through the record layer, beside nlohmann::json
// parsing and dumping the same text. Run: cmake --build build --target records_bench &&
// build/bench/records_bench
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "schemas/project_records.h"
#include "schemas_sample_project.h"

namespace {

using Clock = std::chrono::steady_clock;

// These three sizes go to make_sample_project and into the header line; larger values lengthen the
// JSON text that every rate is measured over.
constexpr int kServiceAreas = 30;
constexpr int kGoals = 200;
constexpr int kDataSheets = 100;
// Each measure spends about this long in total, split over kRounds: with 1.0 and 3, each round
// keeps calling the work for at least a third of a second.
constexpr double kSecondsPerMeasure = 1.0;
constexpr int kRounds = 3;

// Operations per second of `work`, the best of a few rounds.
double rate(const std::function<std::size_t()>& work) {
  double best = 0;
  std::size_t sink = 0;
  // The best round is kept, so a round slowed by other load on the machine does not lower the
  // figure: 150 calls in 0.34 s gives about 441 per second.
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    long count = 0;
    double elapsed = 0;
    while (elapsed < kSecondsPerMeasure / kRounds) {
      // Summing the returned sizes gives every call a result that is used.
      sink += work();
      ++count;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    best = std::max(best, count / elapsed);
  }
  if (sink == 42) std::puts("");  // keeps the work from being optimised away
  return best;
}

void report(const char* label, double per_second, std::size_t bytes) {
  // MB/s is the rate times the text size over 1e6: 500 trips a second over 2,000,000 bytes prints
  // 1000.0 MB/s.
  std::printf("  %-58s %9.0f /s %8.1f MB/s\n", label, per_second,
              per_second * static_cast<double>(bytes) / 1e6);
}

void measure_records() {
  using namespace vellora::schemas;
  const ProjectDetail project =
      vellora::test_samples::make_sample_project(kServiceAreas, kGoals, kDataSheets);
  // Made once and reused as the input of every parse measure, so all rates cover the same bytes.
  const std::string text = to_json_text(project);
  std::printf("ProjectDetail with %d service areas, %d goals, %d data sheets: %zu bytes of JSON\n",
              kServiceAreas, kGoals, kDataSheets, text.size());

  // A full round trip into ProjectDetail and back to text, set against nlohmann's parse and dump
  // of the same text.
  const double ours =
      rate([&] { return to_json_text(parse_json_text<ProjectDetail>(text)).size(); });
  const double plain = rate([&] { return nlohmann::json::parse(text).dump().size(); });

  std::printf("Whole trip (text in, text out):\n");
  report("records: parse + validate + serialise", ours, text.size());
  report("nlohmann::json: parse + dump", plain, text.size());
  // Both are operations per second, so 0.50 means the records path manages half as many trips.
  std::printf("  ratio records / nlohmann: %.2f\n", ours / plain);

  std::printf("Parts:\n");
  report("records: parse_json_text (ordered DOM + fields + checks)",
         rate([&] { return parse_json_text<ProjectDetail>(text).goals.size(); }), text.size());
  report("records: to_json_text (checks + text)",
         rate([&] { return to_json_text(project).size(); }), text.size());
  // validate returns nothing, so a constant 1 feeds the sink.
  report("records: validate only", rate([&] {
           validate(project);
           return std::size_t{1};
         }),
         text.size());
  report("records: to_ordered_json + dump (the slower way to write)",
         rate([&] { return to_ordered_json(project).dump().size(); }), text.size());
  // Parsed once, outside the timed work, so the dump measure below times writing alone.
  const nlohmann::json document = nlohmann::json::parse(text);
  report("nlohmann::json: parse", rate([&] { return nlohmann::json::parse(text).size(); }),
         text.size());
  report("nlohmann::ordered_json: parse",
         rate([&] { return nlohmann::ordered_json::parse(text).size(); }), text.size());
  report("nlohmann::json: dump", rate([&] { return document.dump().size(); }), text.size());
}

}  // namespace

int main() {
  try {
    measure_records();
    return 0;
  } catch (const std::exception& error) {
    // Any exception from the measures ends the run with the message and exit status 1.
    std::fprintf(stderr, "records_bench: %s\n", error.what());
    return 1;
  }
}
