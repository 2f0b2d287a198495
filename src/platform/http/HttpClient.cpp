#include "orvista/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>

#include "orvista/platform/Settings.h"

#include "platform/http/KeyedRedirects.h"
#include "platform/text/AsciiText.h"
#include "platform/threads/OutsideWait.h"

namespace orvista::platform {

namespace {

// The transfer library must be set up once, before any thread uses it; a write to
// a closed connection must not kill the process.
CURLcode GlobalInit() {
  static std::once_flag Once;
  static CURLcode Code = CURLE_OK;
  std::call_once(Once, [] {
    struct sigaction Current {};
    if (sigaction(SIGPIPE, nullptr, &Current) == 0 && Current.sa_handler == SIG_DFL)
      std::signal(SIGPIPE, SIG_IGN);
    Code = curl_global_init(CURL_GLOBAL_DEFAULT);
  });
  return Code;
}

// One easy handle per thread: reset before each request, it keeps its connection
// and name caches between requests of that thread.
class TThreadHandle {
public:
  ~TThreadHandle() {
    if (FHandle != nullptr) curl_easy_cleanup(FHandle);
  }
  CURL* Get() {
    if (FHandle == nullptr)
      FHandle = curl_easy_init();
    else
      curl_easy_reset(FHandle);
    return FHandle;
  }

private:
  CURL* FHandle = nullptr;
};

thread_local TThreadHandle GThreadHandle;

class THeaderList {
public:
  ~THeaderList() { curl_slist_free_all(FList); }
  bool Add(const std::string& Line) {
    curl_slist* Next = curl_slist_append(FList, Line.c_str());
    if (Next == nullptr) return false;
    FList = Next;
    return true;
  }
  curl_slist* Get() const { return FList; }

private:
  curl_slist* FList = nullptr;
};

// Where the body goes, and how much of it may come (0: no limit).
struct TBodySink {
  std::string* Body;
  std::size_t MaxBytes;
  bool TooLarge = false;
};

// A piece that would take the body past its limit stops the transfer at once:
// the transfer library ends it when the callback takes less than it was given.
size_t AppendBody(char* Data, size_t Size, size_t Count, void* Target) {
  auto& Sink = *static_cast<TBodySink*>(Target);
  const size_t Bytes = Size * Count;
  if (Sink.MaxBytes != 0 && Bytes > Sink.MaxBytes - std::min(Sink.MaxBytes, Sink.Body->size())) {
    Sink.TooLarge = true;
    return 0;
  }
  Sink.Body->append(Data, Bytes);
  return Bytes;
}

bool CallerSends(const std::vector<std::string>& Headers, std::string_view Name) {
  for (const std::string& Line : Headers)
    if (StartsWithNoCase(Line, Name)) return true;
  return false;
}

std::atomic<bool> GAbortRequests{false};

// Called by the transfer library at least once a second while a request runs.
int CheckAbort(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return GAbortRequests.load(std::memory_order_relaxed) ? 1 : 0;
}

constexpr long kMaxRedirects = 10;

// Follows the redirects of a transfer that has ended with Code, as long as each
// one stays on the key's host; a redirect elsewhere ends the transfer with its
// answer as it came. The time limit counts from the first request.
CURLcode FollowOnKeyHost(CURL* Handle, CURLcode Code, const std::string& FirstUrl,
                         std::string& Body, long TotalTimeoutMs) {
  const auto Deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(TotalTimeoutMs);
  std::string Current = FirstUrl;
  for (long Hops = 0; Code == CURLE_OK; ++Hops) {
    long Status = 0;
    char* Next = nullptr;
    curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Status);
    if (Status < 300 || Status > 399 ||
        curl_easy_getinfo(Handle, CURLINFO_REDIRECT_URL, &Next) != CURLE_OK || Next == nullptr)
      break;
    std::string Target = Next;
    if (!http::SameKeyHost(Current, Target)) break;
    if (Hops == kMaxRedirects) return CURLE_TOO_MANY_REDIRECTS;
    if (TotalTimeoutMs > 0) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
          Deadline - std::chrono::steady_clock::now());
      if (Left.count() <= 0) return CURLE_OPERATION_TIMEDOUT;
      curl_easy_setopt(Handle, CURLOPT_TIMEOUT_MS, static_cast<long>(Left.count()));
    }
    Current = std::move(Target);
    curl_easy_setopt(Handle, CURLOPT_URL, Current.c_str());
    Body.clear(); // the redirect's own page is not the answer
    Code = curl_easy_perform(Handle);
  }
  return Code;
}

THttpResult Failure(int Code, std::string Message) {
  THttpResult Result;
  Result.ErrorCode = Code;
  Result.ErrorMessage = std::move(Message);
  return Result;
}

} // namespace

void AbortHttpRequests(bool AAbort) {
  GAbortRequests.store(AAbort);
}

std::vector<std::string> HeaderLines(std::string_view Block) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start <= Block.size()) {
    size_t End = Block.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) End = Block.size();
    if (End > Start) Lines.emplace_back(Block.substr(Start, End - Start));
    if (End < Block.size() && Block[End] == '\r' && End + 1 < Block.size() &&
        Block[End + 1] == '\n')
      ++End;
    Start = End + 1;
  }
  return Lines;
}

namespace {
// One transfer: a GET, or a POST of *PostBody when it is given.
THttpResult Transfer(std::string_view Url, const std::string* PostBody,
                     const THttpGetOptions& Options) {
  if (GlobalInit() != CURLE_OK)
    return Failure(CURLE_FAILED_INIT, "the HTTP client could not be initialised");
  CURL* Handle = GThreadHandle.Get();
  if (Handle == nullptr) return Failure(CURLE_FAILED_INIT, "no HTTP handle could be created");

  const std::shared_ptr<const TSettings> Config = Settings();
  THttpResult Result;
  char ErrorText[CURL_ERROR_SIZE] = {};
  THeaderList Headers;
  // Ask every cache between here and the service for a fresh answer, unless the
  // caller chose its own cache headers.
  if (!CallerSends(Options.Headers, "cache-control:")) Headers.Add("Cache-Control: no-cache");
  if (!CallerSends(Options.Headers, "pragma:")) Headers.Add("Pragma: no-cache");
  for (const std::string& Line : Options.Headers) {
    if (Line.empty() || Line.find_first_of("\r\n") != std::string::npos) continue;
    Headers.Add(Line);
  }

  const std::string Target(Url);
  curl_easy_setopt(Handle, CURLOPT_URL, Target.c_str());
  if (PostBody != nullptr) {
    curl_easy_setopt(Handle, CURLOPT_POSTFIELDS, PostBody->data());
    curl_easy_setopt(Handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(PostBody->size()));
    // No "Expect: 100-continue" round trip before the body.
    if (!CallerSends(Options.Headers, "expect:")) Headers.Add("Expect:");
  } else {
    curl_easy_setopt(Handle, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(Handle, CURLOPT_ERRORBUFFER, ErrorText);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(Handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(Handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(Handle, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  // A request that carries the services key follows its redirects here, one at a
  // time, so that none takes the key to another host; others let the transfer
  // library follow them. A POST stays a POST on every kind of redirect.
  const bool Keyed = http::CarriesKey(Url, Options.Headers, Config->ServicesApiKey);
  curl_easy_setopt(Handle, CURLOPT_FOLLOWLOCATION, Keyed ? 0L : 1L);
  curl_easy_setopt(Handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(Handle, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl_easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT_MS,
                   Config->HttpConnectTimeoutMs > 0 ? Config->HttpConnectTimeoutMs : 0L);
  curl_easy_setopt(Handle, CURLOPT_TIMEOUT_MS,
                   Config->HttpTotalTimeoutMs > 0 ? Config->HttpTotalTimeoutMs : 0L);
  // A service that sends too much, or next to nothing for too long, costs a bounded
  // amount of memory and time.
  TBodySink Sink{&Result.Body, Config->HttpMaxAnswerBytes};
  if (Sink.MaxBytes != 0)
    curl_easy_setopt(Handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Sink.MaxBytes));
  if (Config->HttpLowSpeedBytes > 0 && Config->HttpLowSpeedSeconds > 0) {
    curl_easy_setopt(Handle, CURLOPT_LOW_SPEED_LIMIT, Config->HttpLowSpeedBytes);
    curl_easy_setopt(Handle, CURLOPT_LOW_SPEED_TIME, Config->HttpLowSpeedSeconds);
  }
  curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, Headers.Get());
  if (!Options.UserAgent.empty())
    curl_easy_setopt(Handle, CURLOPT_USERAGENT, Options.UserAgent.c_str());
  curl_easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
  curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(Handle, CURLOPT_WRITEDATA, &Sink);

  // The transfer waits on the service: the worker pool may lend the jobs to others.
  TOutsideWait Waiting;
  CURLcode Code = curl_easy_perform(Handle);
  if (Keyed) Code = FollowOnKeyHost(Handle, Code, Target, Result.Body, Config->HttpTotalTimeoutMs);

  curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Result.Status);
  if (char* Effective = nullptr;
      curl_easy_getinfo(Handle, CURLINFO_EFFECTIVE_URL, &Effective) == CURLE_OK && Effective)
    Result.EffectiveUrl = Effective;
  if (char* Type = nullptr;
      curl_easy_getinfo(Handle, CURLINFO_CONTENT_TYPE, &Type) == CURLE_OK && Type)
    Result.ContentType = Type;
  // The handle outlives this call: it must not keep pointers into it.
  curl_easy_setopt(Handle, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(Handle, CURLOPT_WRITEDATA, nullptr);

  if (Code == CURLE_OK) {
    Result.Reached = true;
  } else if (Code == CURLE_FILESIZE_EXCEEDED || Sink.TooLarge) {
    Result.ErrorCode = CURLE_FILESIZE_EXCEEDED;
    Result.ErrorMessage = "answer larger than the limit of " + std::to_string(Sink.MaxBytes) +
                          " bytes (ORVISTA_HTTP_MAX_ANSWER_BYTES)";
  } else {
    Result.ErrorCode = static_cast<int>(Code);
    Result.ErrorMessage = ErrorText[0] != '\0' ? ErrorText : curl_easy_strerror(Code);
  }
  return Result;
}
} // namespace

THttpResult HttpGet(std::string_view Url, const THttpGetOptions& Options) {
  return Transfer(Url, nullptr, Options);
}

THttpResult HttpPost(std::string_view Url, std::string_view Body, const THttpGetOptions& Options) {
  const std::string Copy(Body);
  return Transfer(Url, &Copy, Options);
}

} // namespace orvista::platform
