// Point layers in the map control, with one shared set of the demo's spread of
// 1,000,000 points:
// - one viewport callback of a session's map (parse, query with the margin, compare
//   with what the page holds, the update script built), for a page that holds
//   nothing yet and for one that holds the view before a pan of a fifth of it;
// - the memory of 1,000 sessions whose maps each show the shared set and have
//   answered one city viewport, beside 1,000 sessions with a default map: the
//   difference per session is all that the layer costs a session.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "PointSpread.h"
#include "ThreadTime.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"

using namespace orvista;

namespace {
const std::shared_ptr<const TMapPointSet>& SharedSet() {
  static const std::shared_ptr<const TMapPointSet> Set = [] {
    TMapPointSet Points;
    auto Spread = apps::SpreadPoints(1000000);
    Points.Reserve(Spread.size());
    for (size_t I = 0; I < Spread.size(); ++I)
      Points.Add(Spread[I].Latitude, Spread[I].Longitude, static_cast<uint32_t>(I));
    Points.Build();
    return std::make_shared<const TMapPointSet>(std::move(Points));
  }();
  return Set;
}

std::unique_ptr<platform::TIWForm> MapForm(platform::TIWApplication*, bool WithLayer) {
  auto Form = std::make_unique<platform::TIWForm>();
  auto* Map = new TOrvista(Form.get()); // owned by the form
  Map->SetName("MAP1");
  if (WithLayer) Map->PointLayers()->Add(SharedSet());
  return Form;
}

TOrvista* MapOf(platform::TIWApplication& Application) {
  return static_cast<TOrvista*>(Application.ActiveForm()->Controls(0));
}

struct TView {
  const char* Box;
  int Zoom;
};
// 1280 x 800 pixels: Paris at zoom 12, France at zoom 6, the world at zoom 2, and
// Paris again a fifth of the width further east.
const TView kViews[] = {{"48.7870,2.1325,48.9261,2.5719", 12},
                        {"42.0708,-4.6312,50.7708,9.4312", 6},
                        {"-85.0511,-180,85.0511,180", 2}};
const TView kPanned = {"48.7870,2.2204,48.9261,2.6598", 12};

// One viewport callback: the scripts it sends, through the session's command channel.
size_t AnswerView(platform::TIWApplication& Application, const TView& View, uint32_t Number) {
  TStringList Params;
  Params.Add(std::string(platform::IWFieldToken) + "=" + Application.PageToken());
  Params.Add(std::string(platform::IWFieldCallBack) + "=MAP1.DoOnAsyncPointLayerView");
  Params.Add(std::string("PointBounds=") + View.Box);
  Params.Add("PointZoom=" + std::to_string(View.Zoom));
  Params.Add("PointUpdates=" + std::to_string(Number));
  auto Result = Application.ProcessCallBack(Params);
  return Result.Body.size();
}

void BM_ViewportFromNothing(benchmark::State& State) {
  const TView& View = kViews[State.range(0)];
  SharedSet();
  platform::TIWApplication Application("bench", [](auto* A) { return MapForm(A, true); });
  Application.RenderPage();
  size_t Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Application.RenderPage(); // a new page holds nothing
    State.ResumeTiming();
    double Start = bench::ThreadSeconds();
    Bytes = AnswerView(Application, View, 0);
    State.SetIterationTime(bench::ThreadSeconds() - Start);
  }
  State.counters["answer_bytes"] = static_cast<double>(Bytes);
  State.counters["elements"] =
      static_cast<double>(MapOf(Application)->PointLayers()->GetItem(0)->HeldKeys().size());
}
BENCHMARK(BM_ViewportFromNothing)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ViewportAfterPan(benchmark::State& State) {
  SharedSet();
  platform::TIWApplication Application("bench", [](auto* A) { return MapForm(A, true); });
  Application.RenderPage();
  TMapPointLayer* Layer = MapOf(Application)->PointLayers()->GetItem(0);
  size_t Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    AnswerView(Application, kViews[0], Layer->UpdateNumber());
    State.ResumeTiming();
    double Start = bench::ThreadSeconds();
    Bytes = AnswerView(Application, kPanned, Layer->UpdateNumber());
    State.SetIterationTime(bench::ThreadSeconds() - Start);
  }
  State.counters["answer_bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_ViewportAfterPan)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Heap bytes per session of Sessions sessions, each rendered once and, with a layer,
// having answered the city viewport; all kept alive while measured.
double HeapPerSession(size_t Sessions, bool WithLayer, double* ViewState) {
  std::vector<std::unique_ptr<platform::TIWApplication>> Live;
  Live.reserve(Sessions);
  malloc_trim(0);
  auto Before = static_cast<double>(mallinfo2().uordblks);
  double State = 0;
  for (size_t I = 0; I < Sessions; ++I) {
    Live.push_back(std::make_unique<platform::TIWApplication>(
        "bench", [WithLayer](auto* A) { return MapForm(A, WithLayer); }));
    benchmark::DoNotOptimize(Live.back()->RenderPage());
    if (WithLayer) {
      AnswerView(*Live.back(), kViews[0], 0);
      State +=
          static_cast<double>(MapOf(*Live.back())->PointLayers()->GetItem(0)->ViewStateBytes());
    }
  }
  if (ViewState) *ViewState = State / static_cast<double>(Sessions);
  return (static_cast<double>(mallinfo2().uordblks) - Before) / static_cast<double>(Sessions);
}

void BM_SessionsSharingOneSet(benchmark::State& State) {
  const auto Sessions = static_cast<size_t>(State.range(0));
  SharedSet();
  HeapPerSession(10, true, nullptr); // process-wide set-up out of the count
  double Plain = 0, Layered = 0, ViewState = 0;
  for (auto _ : State) {
    Plain = HeapPerSession(Sessions, false, nullptr);
    Layered = HeapPerSession(Sessions, true, &ViewState);
  }
  auto Memory = SharedSet()->Memory();
  State.counters["default_map_bytes_per_session"] = Plain;
  State.counters["with_layer_bytes_per_session"] = Layered;
  State.counters["layer_bytes_per_session"] = Layered - Plain;
  State.counters["layer_view_state_bytes"] = ViewState;
  State.counters["shared_set_bytes"] = static_cast<double>(Memory.Total());
}
BENCHMARK(BM_SessionsSharingOneSet)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
