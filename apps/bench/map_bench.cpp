// The map control's hot paths, each beside its anchor:
// - a new visitor's whole first page with the default settings: the session and its
//   form built, the page written with its script nonces (and, for comparison, the
//   same with the policy off), beside a plain memcpy of the page's bytes;
// - the first render of a new session's default control alone (callbacks
//   registered, template and bridge in place, markup written), beside a memcpy of
//   its bytes;
// - a second render of the same session, for comparison;
// - the memory that an idle session with a default map holds;
// - the parse and dispatch of one callback's state record.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

#include "MemcpyAnchor.h"
#include "ThreadTime.h"
#include "map/EventTable.h"
#include "orvista/IWOrvista.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"
#include "orvista/platform/Settings.h"

using namespace orvista;

namespace {
std::unique_ptr<platform::TIWForm> DefaultMapForm(platform::TIWApplication*) {
  auto Form = std::make_unique<platform::TIWForm>();
  auto* Map = new TOrvista(Form.get()); // owned by the form
  Map->SetName("MAP1");
  return Form;
}

TOrvista* MapOf(platform::TIWApplication& Application) {
  return static_cast<TOrvista*>(Application.ActiveForm()->Controls(0));
}

// RenderHTML of the session's map and the SPAN written out: the control's markup.
std::string RenderControl(platform::TIWApplication& Application) {
  platform::TIWApplicationThreadScope Scope(&Application);
  std::string InitProc;
  platform::TIWBaseHTMLComponentContext Context(&Application, &InitProc);
  auto Span = MapOf(Application)->RenderHTML(&Context);
  return Span->Render();
}

size_t RenderedBytes() {
  platform::TIWApplication Application("bench", DefaultMapForm);
  return RenderControl(Application).size();
}

// The timed regions below are short next to a read of the thread's CPU clock (a
// system call), so each timing covers a batch of new sessions.
constexpr int kBatch = 64;

std::vector<std::unique_ptr<platform::TIWApplication>> NewSessions() {
  std::vector<std::unique_ptr<platform::TIWApplication>> Sessions;
  for (int I = 0; I < kBatch; ++I)
    Sessions.push_back(std::make_unique<platform::TIWApplication>("bench", DefaultMapForm));
  return Sessions;
}

// New sessions each time (built and destroyed outside the timing); only their first
// render is timed, in the thread's CPU time (as every figure here: the machine may
// be busy with other work). An iteration is a batch: the summary divides by
// renders_per_iteration.
void BM_FirstRenderNewSession(benchmark::State& State) {
  size_t Bytes = RenderedBytes();
  for (auto _ : State) {
    auto Sessions = NewSessions();
    double Start = bench::ThreadSeconds();
    for (auto& Application : Sessions) {
      std::string Html = RenderControl(*Application);
      benchmark::DoNotOptimize(Html.data());
    }
    State.SetIterationTime(bench::ThreadSeconds() - Start);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kBatch * Bytes));
  State.counters["bytes"] = static_cast<double>(Bytes);
  State.counters["renders_per_iteration"] = kBatch;
}
BENCHMARK(BM_FirstRenderNewSession)->UseManualTime();

// A new visitor's first page: the session and its form built, then the whole page
// written, as the host does for a request without a session cookie. Timed in
// batches of new sessions (destroyed outside the timing), in the thread's CPU time.
void TimeFirstPages(benchmark::State& State, bool APolicy) {
  platform::TSettings Own = *platform::Settings();
  Own.ContentSecurityPolicy = APolicy;
  platform::SetSettings(Own);
  size_t Bytes = 0;
  for (auto _ : State) {
    std::vector<std::unique_ptr<platform::TIWApplication>> Sessions;
    Sessions.reserve(kBatch);
    double Start = bench::ThreadSeconds();
    for (int I = 0; I < kBatch; ++I) {
      Sessions.push_back(std::make_unique<platform::TIWApplication>("bench", DefaultMapForm));
      std::string Page = Sessions.back()->RenderPage();
      Bytes = Page.size();
      benchmark::DoNotOptimize(Page.data());
    }
    State.SetIterationTime(bench::ThreadSeconds() - Start);
  }
  platform::SetSettings(platform::SettingsFromEnvironment());
  State.counters["bytes"] = static_cast<double>(Bytes);
  State.counters["renders_per_iteration"] = kBatch;
}

void BM_FirstPageNewVisitor(benchmark::State& State) {
  TimeFirstPages(State, true);
}
BENCHMARK(BM_FirstPageNewVisitor)->UseManualTime();

void BM_FirstPageNewVisitorPolicyOff(benchmark::State& State) {
  TimeFirstPages(State, false);
}
BENCHMARK(BM_FirstPageNewVisitorPolicyOff)->UseManualTime();

// The anchor: memcpy of a first page's bytes (with its nonces) between two buffers
// that exist.
void BM_MemcpyFirstPageBytes(benchmark::State& State) {
  platform::TIWApplication Application("bench", DefaultMapForm);
  size_t Bytes = Application.RenderPage().size();
  bench::TimeMemcpy(State, Bytes);
}
BENCHMARK(BM_MemcpyFirstPageBytes);

// The part of the first render that the host's callback table takes: the control's
// registration of its 38 callbacks (one table) on a new session, alone.
void BM_RegisterCallBacksNewSession(benchmark::State& State) {
  for (auto _ : State) {
    auto Sessions = NewSessions();
    std::vector<platform::TIWCallBackRegistration> Registrations(Sessions.size());
    double Start = bench::ThreadSeconds();
    for (std::size_t I = 0; I < Sessions.size(); ++I)
      Registrations[I] =
          Sessions[I]->RegisterCallBacks("MAP1.", detail::MapCallBackTable(), MapOf(*Sessions[I]));
    State.SetIterationTime(bench::ThreadSeconds() - Start);
  }
  State.counters["renders_per_iteration"] = kBatch;
}
BENCHMARK(BM_RegisterCallBacksNewSession)->UseManualTime();

// The anchor: memcpy of the render's byte count between two buffers that exist.
void BM_MemcpyRenderBytes(benchmark::State& State) {
  size_t Bytes = RenderedBytes();
  bench::TimeMemcpy(State, Bytes);
}
BENCHMARK(BM_MemcpyRenderBytes);

// The same session rendered again (a page reload).
void BM_RenderAgainSameSession(benchmark::State& State) {
  platform::TIWApplication Application("bench", DefaultMapForm);
  size_t Bytes = RenderControl(Application).size();
  for (auto _ : State) {
    std::string Html = RenderControl(Application);
    benchmark::DoNotOptimize(Html.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
}
BENCHMARK(BM_RenderAgainSameSession);

// Heap bytes held per idle session: Sessions sessions with a default map, each with
// its page rendered once as a visitor's first request does, all kept alive; the
// growth of the allocator's in-use bytes and of the resident set, divided by their
// number.
void BM_IdleSessionMemory(benchmark::State& State) {
  const auto Sessions = static_cast<size_t>(State.range(0));
  double HeapPerSession = 0, ResidentPerSession = 0;
  auto Resident = [] {
    long Pages = 0, Ignored = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(Statm, "%ld %ld", &Ignored, &Pages) != 2) Pages = 0;
      std::fclose(Statm);
    }
    return static_cast<double>(Pages) * 4096.0;
  };
  for (auto _ : State) {
    RenderedBytes(); // process-wide set-up (template split, settings) out of the count
    std::vector<std::unique_ptr<platform::TIWApplication>> Live;
    Live.reserve(Sessions);
    malloc_trim(0);
    double HeapBefore = static_cast<double>(mallinfo2().uordblks);
    double ResidentBefore = Resident();
    for (size_t I = 0; I < Sessions; ++I) {
      Live.push_back(std::make_unique<platform::TIWApplication>("bench", DefaultMapForm));
      benchmark::DoNotOptimize(Live.back()->RenderPage());
    }
    HeapPerSession = (static_cast<double>(mallinfo2().uordblks) - HeapBefore) / Sessions;
    ResidentPerSession = (Resident() - ResidentBefore) / Sessions;
  }
  State.counters["heap_bytes_per_session"] = HeapPerSession;
  State.counters["resident_bytes_per_session"] = ResidentPerSession;
}
BENCHMARK(BM_IdleSessionMemory)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
