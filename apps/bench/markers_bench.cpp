// The bulk marker path: a map whose model holds 10,000 markers creates them all in
// the browser at its first tiles-loaded callback. Measured twice inside a real
// session: the handler alone (building the 10,000 creation commands into the
// callback response) and the whole callback with its response document; the
// anchor is a plain memcpy of the commands' bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ThreadTime.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"

using namespace orvista;

namespace {
constexpr int kMarkerCount = 10000;

// Markers spread over Paris with varied titles, every tenth one labelled. The
// coordinates have seven decimals, as typed or geocoded positions do (each is the
// double nearest to its decimal text).
void FillModel(TMarkers& Markers) {
  for (int I = 0; I < kMarkerCount; ++I) {
    TMarker* Marker = Markers.Add();
    Marker->SetLatitude((488000000.0 + I * 137) / 1e7);
    Marker->SetLongitude((22500000.0 + I * 291) / 1e7);
    Marker->SetTitle("Stop " + std::to_string(I) + " \"Rue\"");
    if (I % 10 == 0) Marker->MapLabel()->SetText("Hub " + std::to_string(I));
  }
}

struct TFixture {
  TOrvista* Map = nullptr;
  platform::TIWApplication Application{"bench", [this](platform::TIWApplication*) {
                                         auto Form = std::make_unique<platform::TIWForm>();
                                         Map = new TOrvista(Form.get());
                                         Map->SetName("MAP1");
                                         FillModel(*Map->Markers());
                                         return Form;
                                       }};
  TFixture() { Application.RenderPage(); }

  platform::TIWRequestResult Post(const std::string& CallBack) {
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" + Application.PageToken());
    Params.Add(std::string(platform::IWFieldCallBack) + "=" + CallBack);
    return Application.ProcessCallBack(Params);
  }
  // A submit starts a new page life: the next tiles-loaded callback creates again.
  void NewPage() {
    platform::TIWApplicationThreadScope Scope(&Application);
    Map->Submit("");
  }
};

// The tiles-loaded handler alone, timed inside the callback.
void BM_TilesLoadedMarkerCommands(benchmark::State& State) {
  TFixture F;
  double Seconds = 0;
  size_t Scripts = 0, ScriptBytes = 0;
  auto CallBack = F.Application.RegisterCallBack("bench.Tiles", [&](TStrings* Params) {
    double Start = bench::ThreadSeconds();
    F.Map->DoOnAsyncMapTilesLoad(Params);
    Seconds = bench::ThreadSeconds() - Start;
    const auto& Added = F.Application.CallBackResponse()->JavaScriptToExecute();
    Scripts = Added.size();
    ScriptBytes = 0;
    for (const std::string& Script : Added)
      ScriptBytes += Script.size();
  });
  for (auto _ : State) {
    F.NewPage();
    F.Post("bench.Tiles");
    State.SetIterationTime(Seconds);
  }
  State.counters["scripts"] = static_cast<double>(Scripts);
  State.counters["script_bytes"] = static_cast<double>(ScriptBytes);
}
BENCHMARK(BM_TilesLoadedMarkerCommands)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole callback as the host serves it: state handling, the handler and the
// response document that the browser receives.
void BM_TilesLoadedCallback(benchmark::State& State) {
  TFixture F;
  size_t ResponseBytes = 0;
  for (auto _ : State) {
    F.NewPage();
    platform::TIWRequestResult Result = F.Post("MAP1.DoOnAsyncMapTilesLoad");
    ResponseBytes = Result.Body.size();
    benchmark::DoNotOptimize(Result.Body.data());
  }
  State.counters["response_bytes"] = static_cast<double>(ResponseBytes);
}
BENCHMARK(BM_TilesLoadedCallback)->Unit(benchmark::kMillisecond);

// The anchor: memcpy of as many bytes as the 10,000 commands hold, between two
// buffers that exist.
void BM_MemcpyMarkerScriptBytes(benchmark::State& State) {
  TFixture F;
  size_t Bytes = 0;
  auto CallBack = F.Application.RegisterCallBack("bench.Tiles", [&](TStrings* Params) {
    F.Map->DoOnAsyncMapTilesLoad(Params);
    for (const std::string& Script : F.Application.CallBackResponse()->JavaScriptToExecute())
      Bytes += Script.size();
  });
  F.NewPage();
  F.Post("bench.Tiles");
  std::vector<char> Source(Bytes, 'x'), Target(Bytes);
  for (auto _ : State) {
    std::memcpy(Target.data(), Source.data(), Bytes);
    benchmark::DoNotOptimize(Target.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
  State.counters["script_bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_MemcpyMarkerScriptBytes)->Unit(benchmark::kMillisecond);

// One creation command on its own.
void BM_CreateMapMarkerCommand(benchmark::State& State) {
  TFixture F;
  TMarker* Marker = F.Map->Markers()->GetItem(kMarkerCount / 2);
  auto CallBack = F.Application.RegisterCallBack("bench.One", [&](TStrings*) {
    for (auto _ : State) {
      F.Map->CreateMapMarker(Marker);
      F.Application.CallBackResponse()->Clear();
    }
  });
  F.Post("bench.One");
}
BENCHMARK(BM_CreateMapMarkerCommand);
} // namespace

BENCHMARK_MAIN();
