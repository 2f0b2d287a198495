// The map control's hot paths: the full render of a default control beside a
// plain copy of the same number of bytes, and the parse and dispatch of one
// callback's state record.
#include <benchmark/benchmark.h>

#include <cstring>

#include "orvista/IWOrvista.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"

using namespace orvista;

namespace {
struct TFixture {
  TOrvista* Map = nullptr;
  platform::TIWApplication Application{"bench", [this](platform::TIWApplication*) {
                                         auto Form = std::make_unique<platform::TIWForm>();
                                         Map = new TOrvista(Form.get());
                                         Map->SetName("MAP1");
                                         return Form;
                                       }};
};

std::string RenderOnce(TFixture& F) {
  std::string InitProc;
  platform::TIWBaseHTMLComponentContext Context(&F.Application, &InitProc);
  auto Span = F.Map->RenderHTML(&Context);
  return Span->Render();
}

void BM_RenderHTML(benchmark::State& State) {
  TFixture F;
  platform::TIWApplicationThreadScope Scope(&F.Application);
  size_t Bytes = RenderOnce(F).size();
  for (auto _ : State) {
    std::string Html = RenderOnce(F);
    benchmark::DoNotOptimize(Html.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_RenderHTML);

// The limit's yardstick: copying the render's output into a new string.
void BM_CopyRenderedBytes(benchmark::State& State) {
  TFixture F;
  platform::TIWApplicationThreadScope Scope(&F.Application);
  std::string Source = RenderOnce(F);
  for (auto _ : State) {
    std::string Copy(Source.size(), '\0');
    std::memcpy(Copy.data(), Source.data(), Source.size());
    benchmark::DoNotOptimize(Copy.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Source.size()));
}
BENCHMARK(BM_CopyRenderedBytes);

void BM_StateRecordDispatch(benchmark::State& State) {
  TOrvista Map(nullptr);
  double Sum = 0;
  Map.OnAsyncMapClick = [&Sum](TObject*, TStrings*, double Lat, double Lon, int32_t X, int32_t Y,
                               TMouseButton) { Sum += Lat + Lon + X + Y; };
  const std::string Record =
      "48.858370^2.294481^48.85904^2.294297^48.9^2.4^48.8^2.2^0^0^0^0^0^^10^48.85904^2.294297^"
      "412^187^0";
  for (auto _ : State) {
    Map.SetValue(Record);
    Map.DoOnAsyncMapClick(nullptr);
  }
  benchmark::DoNotOptimize(Sum);
}
BENCHMARK(BM_StateRecordDispatch);
// The general decimal form of a typical coordinate (every number in a command).
void BM_GeneralDecimalCoordinate(benchmark::State& State) {
  std::string Out;
  double Value = 48.858370;
  for (auto _ : State) {
    Out.clear();
    AppendGeneral(Out, Value);
    benchmark::DoNotOptimize(Out.data());
  }
}
BENCHMARK(BM_GeneralDecimalCoordinate);
} // namespace

BENCHMARK_MAIN();
