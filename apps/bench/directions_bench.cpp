// In-process figures of the directions feature: a Directions answer read into the
// model beside simdjson's own DOM parse of the same bytes (the anchor), and encoded
// polyline decoding into a polyline's path (points per second).
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "orvista/IWOrvistaJSON.h"
#include "orvista/IWOrvistaPolylines.h"
#include "services/directions/DirectionsRequest.h"

namespace {

using namespace orvista;

std::string ReadFixture(const std::string& Name) {
  std::ifstream In(std::string(ORVISTA_FIXTURE_DIR) + "/directions/" + Name, std::ios::binary);
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  return Buffer.str();
}

// A route-like random walk of Count points, encoded.
std::string EncodedWalk(size_t Count) {
  std::mt19937 Random(7);
  std::uniform_int_distribution<int32_t> Step(-2000, 2000);
  auto Number = [](std::string& Out, int32_t Value) {
    uint32_t V =
        Value < 0 ? ~(static_cast<uint32_t>(Value) << 1) : static_cast<uint32_t>(Value) << 1;
    while (V >= 0x20) {
      Out += static_cast<char>((0x20 | (V & 0x1f)) + 63);
      V >>= 5;
    }
    Out += static_cast<char>(V + 63);
  };
  std::string Out;
  for (size_t I = 0; I < Count; ++I) {
    Number(Out, Step(Random));
    Number(Out, Step(Random));
  }
  return Out;
}

void AnswerToModel(benchmark::State& State, const std::string& Fixture) {
  const std::string Body = ReadFixture(Fixture);
  TDirections Directions(nullptr);
  for (auto _ : State) {
    LoadDirectionsAnswer(&Directions, Body);
    benchmark::DoNotOptimize(Directions.Count());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Body.size()));
}
BENCHMARK_CAPTURE(AnswerToModel, long_route, "long_route.json");
BENCHMARK_CAPTURE(AnswerToModel, driving_alternatives, "driving_alternatives.json");

// The anchor: simdjson's DOM parse of the same bytes, with its parser reused.
void DomParse(benchmark::State& State, const std::string& Fixture) {
  const std::string Body = ReadFixture(Fixture);
  simdjson::dom::parser Parser;
  for (auto _ : State) {
    simdjson::dom::element Root;
    if (Parser.parse(Body).get(Root)) State.SkipWithError("the answer does not parse");
    benchmark::DoNotOptimize(Root);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Body.size()));
}
BENCHMARK_CAPTURE(DomParse, long_route, "long_route.json");
BENCHMARK_CAPTURE(DomParse, driving_alternatives, "driving_alternatives.json");

// The JSON tree of IWOrvistaJSON alone (what FromJSON callers read).
void JsonTreeOnly(benchmark::State& State) {
  const std::string Body = ReadFixture("long_route.json");
  for (auto _ : State)
    benchmark::DoNotOptimize(TJSONDocument::Parse(Body));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Body.size()));
}
BENCHMARK(JsonTreeOnly);

void DecodeToPoints(benchmark::State& State) {
  const std::string Encoded = EncodedWalk(static_cast<size_t>(State.range(0)));
  std::vector<TPolylinePoint> Points;
  for (auto _ : State) {
    Points.clear();
    DecodePolyline(Encoded, Points);
    benchmark::DoNotOptimize(Points.data());
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}
BENCHMARK(DecodeToPoints)->Arg(1000)->Arg(100000);

void DecodeIntoPath(benchmark::State& State) {
  // A fresh polyline each time: its points are made, then freed with it.
  const std::string Encoded = EncodedWalk(static_cast<size_t>(State.range(0)));
  for (auto _ : State) {
    TPolyline Line(nullptr, TPolyline::TUncounted{});
    Line.DecodeValues(Encoded);
    benchmark::DoNotOptimize(Line.Path()->Count());
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}
BENCHMARK(DecodeIntoPath)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
