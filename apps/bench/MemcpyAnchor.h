// The anchor of the byte-writing figures: memcpy of as many bytes as a figure
// writes, between two buffers that exist, timed by Google Benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline void TimeMemcpy(benchmark::State& State, std::size_t Bytes) {
  std::vector<char> Source(Bytes, 'x'), Target(Bytes);
  for (auto _ : State) {
    std::memcpy(Target.data(), Source.data(), Bytes);
    benchmark::DoNotOptimize(Target.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
  State.counters["bytes"] = static_cast<double>(Bytes);
}

} // namespace bench
