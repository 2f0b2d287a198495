// The bulk marker path: a map whose model holds 10,000 markers creates them all in
// the browser at its first tiles-loaded callback. Measured twice inside a real
// session: the handler alone (building the 10,000 creation commands into the
// callback response), against a memcpy of the commands' bytes, and the whole
// callback from the request's body to its answer document, against a memcpy of
// the answer's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "MemcpyAnchor.h"
#include "ThreadTime.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"
#include "platform/host/FormEncoding.h"
#include "platform/host/Gzip.h"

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

// The whole callback as the host serves it, from the request's form body (as the
// browser posts it) to the finished answer body: the fields decoded, the state
// applied, the handler's 10,000 creation commands and the answer document written.
// The answer's gzip form, for a browser that asks for it, is timed on its own
// (BM_TilesLoadedAnswerGzip).
std::string TilesLoadedBody(TFixture& F) {
  return std::string(platform::IWFieldCallBack) + "=MAP1.DoOnAsyncMapTilesLoad&" +
         std::string(platform::IWFieldToken) + "=" + F.Application.PageToken() + "&" +
         std::string(platform::IWFieldEvent) + "=onMapTilesLoad&" +
         std::string(platform::IWFieldChanged) + "=";
}

void BM_TilesLoadedCallback(benchmark::State& State) {
  TFixture F;
  size_t ResponseBytes = 0;
  TStringList Params;
  for (auto _ : State) {
    F.NewPage();
    std::string Body = TilesLoadedBody(F);
    double Start = bench::ThreadSeconds();
    if (!platform::host::ParseFormBodyInPlace(Body, Params)) State.SkipWithError("body");
    platform::TIWRequestResult Result = F.Application.ProcessCallBack(Params);
    benchmark::DoNotOptimize(Result.Body.data());
    State.SetIterationTime(bench::ThreadSeconds() - Start);
    ResponseBytes = Result.Body.size();
  }
  State.counters["response_bytes"] = static_cast<double>(ResponseBytes);
}
BENCHMARK(BM_TilesLoadedCallback)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string TilesLoadedAnswer() {
  TFixture F;
  return F.Post("MAP1.DoOnAsyncMapTilesLoad").Body;
}

// The anchor of the whole callback: memcpy of the answer's bytes.
void BM_MemcpyAnswerBytes(benchmark::State& State) {
  const size_t Bytes = TilesLoadedAnswer().size();
  bench::TimeMemcpy(State, Bytes);
}
BENCHMARK(BM_MemcpyAnswerBytes)->Unit(benchmark::kMillisecond);

// The answer's gzip form, as the host sends it to a browser that accepts gzip.
void BM_TilesLoadedAnswerGzip(benchmark::State& State) {
  const std::string Answer = TilesLoadedAnswer();
  size_t Compressed = 0;
  for (auto _ : State) {
    std::string Gzipped = platform::host::GzipCompress(Answer);
    Compressed = Gzipped.size();
    benchmark::DoNotOptimize(Gzipped.data());
  }
  State.counters["gzip_bytes"] = static_cast<double>(Compressed);
}
BENCHMARK(BM_TilesLoadedAnswerGzip)->Unit(benchmark::kMillisecond);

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
  bench::TimeMemcpy(State, Bytes);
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
