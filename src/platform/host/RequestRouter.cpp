#include "platform/host/RequestRouter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

#include <boost/beast/websocket/rfc6455.hpp>

#include "orvista/platform/Settings.h"
#include "platform/host/AnswerCompression.h"
#include "platform/host/ClientAddress.h"
#include "platform/host/ContentSecurityPolicy.h"
#include "platform/host/FormEncoding.h"
#include "platform/host/LivePage.h"
#include "platform/host/PostedFields.h"
#include "platform/host/RequestConformance.h"
#include "platform/host/SessionEnded.h"
#include "platform/host/StaticFiles.h"
#include "platform/log/LogText.h"
#include "platform/text/AsciiText.h"
#include "tiles/TileService.h"

namespace orvista::platform::host {

namespace http = boost::beast::http;

namespace {

std::string_view ToStd(boost::beast::string_view Text) {
  return {Text.data(), Text.size()};
}

void AddCommonHeaders(THttpResponse& Response) {
  // Pages and callback answers belong to one session and must not be kept by caches. ServeFile
  // sets its own headers because static files may be stored.
  Response.set("X-Content-Type-Options", "nosniff");
  Response.set(http::field::cache_control, "no-store");
}

std::string_view PathOf(std::string_view Target) {
  // Without a '?' find returns npos, and substr then takes the whole target.
  return Target.substr(0, Target.find('?'));
}

// The value of a query parameter of the target (plain [0-9a-f] ids only), or "".
std::string_view QueryParam(std::string_view Target, std::string_view Name) {
  std::size_t Question = Target.find('?');
  if (Question == std::string_view::npos) return {};
  std::string_view Query = Target.substr(Question + 1);
  while (!Query.empty()) {
    std::size_t End = Query.find('&');
    std::string_view Pair = Query.substr(0, End);
    Query = End == std::string_view::npos ? std::string_view() : Query.substr(End + 1);
    // The size test comes first so that the index stays inside Pair. For "/?x=1&page=3f" and the
    // name "page" the result is "3f"; "pages=3f" does not match, because an 's' stands where '='
    // must be. The value is not percent-decoded, and it is a view into the target.
    if (Pair.size() > Name.size() && Pair.starts_with(Name) && Pair[Name.size()] == '=')
      return Pair.substr(Name.size() + 1);
  }
  return {};
}

bool IsFormEncoded(const THttpRequest& Request) {
  return IsMediaType(ToStd(Request[http::field::content_type]),
                     "application/x-www-form-urlencoded");
}

// One line naming the control and the event that failed, and what the exception said.
void ReportHandlerError(const TIWRequestResult& Result, std::string_view What) {
  std::fprintf(stderr, "orvista host: %.*s failed (%s): %s\n", static_cast<int>(What.size()),
               What.data(), LogText(Result.Where).c_str(), LogText(Result.Error).c_str());
}

// The policy header of a page whose scripts carry the nonce. Refused extra
// directives are reported once per process: the setting does not change while it runs.
std::string PagePolicy(std::string_view Nonce) {
  std::string Error;
  std::string Policy = ContentSecurityPolicy(Nonce, Settings()->ContentSecurityPolicyExtra, &Error);
  if (!Error.empty()) {
    static std::once_flag Reported;
    std::call_once(Reported, [&Error] {
      std::fprintf(stderr, "orvista host: ORVISTA_CSP_EXTRA ignored: %s\n", Error.c_str());
    });
  }
  return Policy;
}

// ANewCookie: the Set-Cookie value of a new session, or "".
THttpResponse PageResponse(const THttpRequest& Request, std::string&& Page,
                           const std::string& ANewCookie, std::string_view ScriptNonce) {
  THttpResponse Response(http::status::ok, Request.version());
  Response.body() = std::move(Page);
  Response.set(http::field::content_type, "text/html; charset=utf-8");
  AddCommonHeaders(Response);
  Response.set(http::field::x_frame_options, "DENY");
  Response.set("Referrer-Policy", "same-origin");
  if (!ScriptNonce.empty()) Response.set("Content-Security-Policy", PagePolicy(ScriptNonce));
  if (!ANewCookie.empty()) Response.set(http::field::set_cookie, ANewCookie);
  Response.keep_alive(Request.keep_alive());
  // Sets Content-Length from the body, so it must come after the body is in place.
  Response.prepare_payload();
  return Response;
}

// Renders a page of the session: the page named in the target's "page" parameter
// again (a submit's redirect returns there), else a new one.
void RenderPageJob(TSession& Session, const std::string& NewCookie, std::chrono::seconds IdleTime,
                   const TRespond& Respond) {
  const THttpRequest& Request = Respond.Request();
  TIWApplication& Application = Session.Application();
  std::optional<std::string> Page;
  try {
    Application.RemoveIdlePages(std::chrono::steady_clock::now() - IdleTime);
    std::string_view PageId = QueryParam(ToStd(Request.target()), "page");
    if (!PageId.empty()) Page = Application.RenderPage(PageId);
    if (!Page) Page = Application.RenderPage();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "orvista host: rendering the page failed: %s\n",
                 LogText(Error.what()).c_str());
  } catch (...) {
    std::fprintf(stderr, "orvista host: rendering the page failed\n");
  }
  if (!Page)
    return Respond(TRequestRouter::TextResponse(Request, http::status::internal_server_error,
                                                "render failed"));
  Respond(PageResponse(Request, std::move(*Page), NewCookie, Application.LastPageScriptNonce()));
}

} // namespace

TRequestRouter::TRequestRouter(TSessionStore& ASessions, TWorkerPool& APool,
                               TRouterOptions AOptions)
    : FSessions(ASessions), FPool(APool), FOptions(std::move(AOptions)),
      FNewSessions(FOptions.NewSessionsPerMinute),
      FStaticFiles(FOptions.WebDir, FOptions.LeafletDir, FOptions.MarkerClustererDir),
      FTrustedProxies(ParseAddressList(FOptions.TrustedProxy)) {}

THttpResponse TRequestRouter::TextResponse(const THttpRequest& ARequest, http::status AStatus,
                                           std::string_view AText) {
  THttpResponse Response(AStatus, ARequest.version());
  Response.set(http::field::content_type, "text/plain; charset=utf-8");
  AddCommonHeaders(Response);
  Response.keep_alive(ARequest.keep_alive());
  Response.body() = std::string(AText) + "\n";
  Response.prepare_payload();
  return Response;
}

namespace {
// The last entry of a forwarding header's list: the one the trusted proxy added.
std::string_view LastListEntry(std::string_view List) {
  std::size_t Comma = List.rfind(',');
  // The list "a, b, c" gives "c", and a header without a comma gives its whole value. Earlier
  // entries may have come from the client itself.
  return TrimBlanks(Comma == std::string_view::npos ? List : List.substr(Comma + 1));
}
} // namespace

bool TRequestRouter::FromTrustedProxy(const TPeer& APeer) const {
  if (FTrustedProxies.empty()) return false;
  const std::string Peer = CanonicalAddress(APeer.Address);
  return std::find(FTrustedProxies.begin(), FTrustedProxies.end(), Peer) != FTrustedProxies.end();
}

std::string TRequestRouter::ClientAddress(const THttpRequest& ARequest, const TPeer& APeer) const {
  if (!FromTrustedProxy(APeer)) return APeer.Address;
  // Every line of the header: a proxy may add its own line rather than extend the
  // client's, and the client chose the lines before it.
  std::vector<std::string_view> Lines;
  for (auto Range = ARequest.equal_range("X-Forwarded-For"); Range.first != Range.second;
       ++Range.first)
    Lines.push_back(ToStd(Range.first->value()));
  return ForwardedClient(Lines, APeer.Address, FTrustedProxies);
}

bool TRequestRouter::CameOverHttps(const THttpRequest& ARequest, const TPeer& APeer) const {
  if (APeer.Tls) return true;
  // Behind a proxy the connection to this host may be plain although the browser used HTTPS, so
  // the proxy's word is taken for it.
  return FromTrustedProxy(APeer) &&
         EqualsNoCase(LastListEntry(ToStd(ARequest["X-Forwarded-Proto"])), "https");
}

std::string TRequestRouter::SessionCookie(const std::string& ASessionId, bool AHttps) const {
  // Secure is added only over HTTPS: a browser does not return such a cookie over plain HTTP, and
  // every page load would then start another session.
  return SessionCookieHeader(ASessionId, FOptions.BasePath,
                             AHttps ? "HttpOnly; SameSite=Strict; Secure"
                                    : "HttpOnly; SameSite=Strict");
}

void TRequestRouter::Route(const TPeer& APeer, TRespond ARespond) {
  const THttpRequest& ARequest = ARespond.Request();
  std::string_view Path = PathOf(ToStd(ARequest.target()));
  http::verb Method = ARequest.method();
  if (!FOptions.BasePath.empty()) {
    // Mounted under a base path: only what lies under it is served, with the
    // base path taken off; the bare base path is sent on to its page.
    std::string_view Base = FOptions.BasePath;
    if (Path == Base) {
      THttpResponse Response = TextResponse(ARequest, http::status::permanent_redirect, "moved");
      std::string_view Target = ToStd(ARequest.target());
      Response.set(http::field::location,
                   std::string(Base) + "/" + std::string(Target.substr(Path.size())));
      return ARespond(std::move(Response));
    }
    if (Path.size() <= Base.size() || !Path.starts_with(Base) || Path[Base.size()] != '/')
      return ARespond(TextResponse(ARequest, http::status::not_found, "not found"));
    Path.remove_prefix(Base.size());
  }
  bool IsRead = Method == http::verb::get || Method == http::verb::head;
  if (Path == "/healthz" && IsRead) {
    // For load balancers and supervisors: answers without touching any session,
    // and says so when the workers take no new work (all wait, say, on a service).
    THttpResponse Response =
        FPool.TakesWork()
            ? TextResponse(ARequest, http::status::ok, "ok")
            : TextResponse(ARequest, http::status::service_unavailable, "no new work is taken");
    if (Method == http::verb::head) Response.body().clear();
    return ARespond(std::move(Response));
  }
  if (Path == "/" && Method == http::verb::get) return ServePage(APeer, std::move(ARespond));
  if (Path == "/" && Method == http::verb::head) {
    // The headers of a page, without building one: a HEAD creates no session.
    THttpResponse Response(http::status::ok, ARequest.version());
    Response.set(http::field::content_type, "text/html; charset=utf-8");
    AddCommonHeaders(Response);
    Response.keep_alive(ARequest.keep_alive());
    return ARespond(std::move(Response));
  }
  if (Path == "/live" && Method == http::verb::get && boost::beast::websocket::is_upgrade(ARequest))
    return ServeLive(APeer, std::move(ARespond));
  if (Path == "/" && Method == http::verb::post)
    return ServeSessionPost(std::move(ARespond), false);
  if (Path == "/callback" && Method == http::verb::post)
    return ServeSessionPost(std::move(ARespond), true);
  if (Method == http::verb::post && Path.size() > 1)
    if (TSessionEndpoint Endpoint = FindSessionEndpoint(Path.substr(1)))
      return ServeSessionEndpoint(Endpoint, std::move(ARespond));
  if (Path == "/" || Path == "/callback" || !IsRead)
    return ARespond(TextResponse(ARequest, http::status::method_not_allowed, "method not allowed"));
  if (FOptions.Tiles && Path.starts_with("/tiles/"))
    return ServeTile(FOptions.BasePath.size() + std::string_view("/tiles/").size(),
                     std::move(ARespond));
  ServeFile(ARequest, Path, ARespond);
}

// A tile of the archive, read by a worker: a read of the file or of its database
// may wait on the disk, which a network loop never does. The tile's path is taken
// again from the request there (ATilePathAt: where it starts in the path).
void TRequestRouter::ServeTile(std::size_t ATilePathAt, TRespond&& ARespond) {
  FPool.Post([Tiles = FOptions.Tiles.get(), ATilePathAt, Respond = std::move(ARespond)] {
    const THttpRequest& Request = Respond.Request();
    tiles::TTileAnswer Answer = tiles::AnswerTileRequest(
        *Tiles, PathOf(ToStd(Request.target())).substr(ATilePathAt),
        ToStd(Request[http::field::accept_encoding]), ToStd(Request[http::field::if_none_match]));
    THttpResponse Response(static_cast<http::status>(Answer.Status), Request.version());
    for (const auto& [Name, Value] : Answer.Headers)
      Response.set(Name, Value);
    Response.set("X-Content-Type-Options", "nosniff");
    Response.keep_alive(Request.keep_alive());
    Response.body() = std::move(Answer.Body);
    Response.prepare_payload();
    if (Request.method() == http::verb::head) Response.body().clear();
    Respond(std::move(Response));
  });
}

void TRequestRouter::ServeFile(const THttpRequest& ARequest, std::string_view APath,
                               TRespond& ARespond) {
  std::optional<TStaticAnswer> Answer =
      FStaticFiles.Find({APath, ToStd(ARequest[http::field::if_none_match]),
                         ToStd(ARequest[http::field::if_modified_since]),
                         ToStd(ARequest[http::field::accept_encoding])});
  if (!Answer) return ARespond(TextResponse(ARequest, http::status::not_found, "not found"));
  THttpResponse Response(Answer->NotModified ? http::status::not_modified : http::status::ok,
                         ARequest.version());
  // A 304 has no content to describe, but it repeats the validators set below.
  if (!Answer->NotModified)
    Response.set(http::field::content_type, std::string(Answer->ContentType));
  Response.set("X-Content-Type-Options", "nosniff");
  // Unlike no-store, this lets the browser keep its copy as long as it asks again before using it.
  // The ETag and Last-Modified headers then allow a short 304 answer.
  Response.set(http::field::cache_control, "no-cache");
  Response.set(http::field::etag, Answer->ETag);
  Response.set(http::field::last_modified, Answer->LastModified);
  if (Answer->VaryAcceptEncoding) Response.set(http::field::vary, "Accept-Encoding");
  if (Answer->Gzipped && !Answer->NotModified) Response.set(http::field::content_encoding, "gzip");
  Response.keep_alive(ARequest.keep_alive());
  if (Answer->Body) Response.body() = *Answer->Body;
  Response.prepare_payload();
  // As with the health check, the length set by prepare_payload stays in the header.
  if (ARequest.method() == http::verb::head) Response.body().clear();
  ARespond(std::move(Response));
}

void TRequestRouter::ServePage(const TPeer& APeer, TRespond&& ARespond) {
  const THttpRequest& Request = ARespond.Request();
  std::string_view Id = SessionIdFromCookies(ToStd(Request[http::field::cookie]));
  std::shared_ptr<TSession> Session = Id.empty() ? nullptr : FSessions.Find(Id);
  std::chrono::seconds IdleTime = FSessions.IdleTime();
  if (Session) {
    FSessions.MarkReturned(*Session);
    return Session->Post([Session, IdleTime, Respond = std::move(ARespond)] {
      RenderPageJob(*Session, {}, IdleTime, Respond);
    });
  }
  // A new session: who asks for it, and over what, decide its admission and cookie.
  bool Https = CameOverHttps(Request, APeer);
  std::string Client = ClientAddress(Request, APeer);
  if (!FNewSessions.Admit(Client))
    return ARespond(TextResponse(Request, http::status::service_unavailable,
                                 "too many new sessions from this address; try again shortly"));
  // Building the form is user code: it runs on a worker, never on the loop.
  FPool.Post([this, IdleTime, Https, Group = AddressGroup(Client),
              Respond = std::move(ARespond)]() mutable {
    std::shared_ptr<TSession> Fresh;
    try {
      Fresh = FSessions.Create(Group);
      if (!Fresh)
        return Respond(TextResponse(Respond.Request(), http::status::service_unavailable,
                                    "too many sessions"));
    } catch (const std::exception& Error) {
      std::fprintf(stderr, "orvista host: building a session's form failed: %s\n",
                   LogText(Error.what()).c_str());
    } catch (...) {
      std::fprintf(stderr, "orvista host: building a session's form failed\n");
    }
    if (!Fresh)
      return Respond(
          TextResponse(Respond.Request(), http::status::internal_server_error, "form failed"));
    Fresh->Post(
        [Fresh, IdleTime, Cookie = SessionCookie(Fresh->Id(), Https),
         Respond = std::move(Respond)] { RenderPageJob(*Fresh, Cookie, IdleTime, Respond); });
  });
}

std::shared_ptr<TSession> TRequestRouter::PostedSession(TRespond& ARespond, bool AIsCallBack) {
  const THttpRequest& ARequest = ARespond.Request();
  std::string_view Id = SessionIdFromCookies(ToStd(ARequest[http::field::cookie]));
  std::shared_ptr<TSession> Session = Id.empty() ? nullptr : FSessions.Find(Id);
  if (!Session) {
    ARespond(SessionEndedResponse(ARequest, AIsCallBack, !Id.empty(), FOptions.BasePath));
    return nullptr;
  }
  if (!IsFormEncoded(ARequest)) {
    ARespond(TextResponse(ARequest, http::status::unsupported_media_type,
                          "expected application/x-www-form-urlencoded"));
    return nullptr;
  }
  return Session;
}

void TRequestRouter::ServeSessionPost(TRespond&& ARespond, bool AIsCallBack) {
  std::shared_ptr<TSession> Session = PostedSession(ARespond, AIsCallBack);
  if (!Session) return;
  Session->Post([this, Session, Respond = std::move(ARespond), AIsCallBack] {
    const THttpRequest* Request = &Respond.Request();
    // The fields are decoded here rather than on the loop, into the worker's own
    // list: its lines keep their storage from one request to the next.
    thread_local TStringList Params;
    if (!ParseFormBodyInPlace(Request->body(), Params))
      return Respond(TextResponse(*Request, http::status::bad_request, "malformed form body"));
    FSessions.MarkReturned(*Session);
    TIWApplication& Application = Session->Application();
    TIWRequestResult Result =
        AIsCallBack ? Application.ProcessCallBack(Params) : Application.ProcessSubmit(Params);
    switch (Result.Outcome) {
    case TIWRequestOutcome::BadToken:
      return Respond(
          TextResponse(*Request, http::status::forbidden, "missing or wrong page token"));
    case TIWRequestOutcome::UnknownCallBack:
      return Respond(TextResponse(*Request, http::status::not_found, "unknown callback"));
    case TIWRequestOutcome::UnknownControl:
      return Respond(TextResponse(*Request, http::status::not_found, "unknown control"));
    case TIWRequestOutcome::HandlerFailed:
      ReportHandlerError(Result, AIsCallBack ? "a callback" : "a submit");
      if (!AIsCallBack || Result.Body.empty())
        return Respond(
            TextResponse(*Request, http::status::internal_server_error, "handler failed"));
      break; // a callback's answer still carries what was queued, and the error
    case TIWRequestOutcome::Ok:
      break;
    }
    bool Failed = Result.Outcome == TIWRequestOutcome::HandlerFailed;
    THttpResponse Response(AIsCallBack
                               ? (Failed ? http::status::internal_server_error : http::status::ok)
                               : http::status::see_other,
                           Request->version());
    AddCommonHeaders(Response);
    if (AIsCallBack) {
      Response.set(http::field::content_type, "application/xml; charset=utf-8");
      Response.body() = std::move(Result.Body);
      // A live page's answer: its place among the page's pushes.
      if (Result.Sequence != 0) Response.set("X-Orvista-Seq", std::to_string(Result.Sequence));
      CompressAnswer(*Request, Response);
    } else {
      // Back to the same page (tab) of the session, shown anew.
      Response.set(http::field::location, FOptions.BasePath + "/?page=" + Result.PageId);
    }
    Response.keep_alive(Request->keep_alive());
    Response.prepare_payload();
    Respond(std::move(Response));
  });
}

void TRequestRouter::ServeLive(const TPeer& APeer, TRespond&& ARespond) {
  const THttpRequest& Request = ARespond.Request();
  // A page of another site must not open a connection with this browser's
  // cookie: the Origin names this host, as the browser reached it.
  std::string_view Origin = ToStd(Request[http::field::origin]);
  std::string Expected = (CameOverHttps(Request, APeer) ? "https://" : "http://") +
                         std::string(ToStd(Request[http::field::host]));
  if (Origin.empty() || !EqualsNoCase(Origin, Expected) || !ARespond.CanUpgrade())
    return ARespond(TextResponse(Request, http::status::forbidden, "foreign origin"));
  std::string_view Id = SessionIdFromCookies(ToStd(Request[http::field::cookie]));
  std::shared_ptr<TSession> Session = Id.empty() ? nullptr : FSessions.Find(Id);
  if (!Session)
    return ARespond(SessionEndedResponse(Request, true, !Id.empty(), FOptions.BasePath));
  std::string_view Target = ToStd(Request.target());
  uint64_t Since = 0;
  std::string_view SinceText = QueryParam(Target, "since");
  std::from_chars(SinceText.data(), SinceText.data() + SinceText.size(), Since);
  Session->Post([Session, Since, Respond = std::move(ARespond)] {
    std::string_view Target = ToStd(Respond.Request().target());
    std::shared_ptr<TLivePage> Page = FindLivePage(
        Session->Application(), QueryParam(Target, "page"), QueryParam(Target, "token"));
    if (!Page)
      return Respond(
          TextResponse(Respond.Request(), http::status::forbidden, "missing or wrong page token"));
    Respond.Upgrade(std::move(Page), Since);
  });
}

// A registered endpoint: refused as a callback is without the session or the page's
// token; its answer computed on the session's worker, as the session's requests are.
void TRequestRouter::ServeSessionEndpoint(TSessionEndpoint AEndpoint, TRespond&& ARespond) {
  std::shared_ptr<TSession> Session = PostedSession(ARespond, true);
  if (!Session) return;
  Session->Post([this, Session, AEndpoint, Respond = std::move(ARespond)] {
    const THttpRequest& Request = Respond.Request();
    thread_local TStringList Params;
    if (!ParseFormBodyInPlace(Request.body(), Params))
      return Respond(TextResponse(Request, http::status::bad_request, "malformed form body"));
    TPostedFieldLookup Posted(Params);
    std::string_view Token, Json;
    if (!Posted.Find(IWFieldToken, Token) || !Session->Application().IsPageToken(Token))
      return Respond(TextResponse(Request, http::status::forbidden, "missing or wrong page token"));
    Posted.Find(SessionEndpointRequestField, Json);
    FSessions.MarkReturned(*Session);
    THttpResponse Response(http::status::ok, Request.version());
    try {
      Response.body() = AEndpoint(Json);
    } catch (const std::exception& Error) {
      std::fprintf(stderr, "orvista host: an endpoint failed: %s\n", LogText(Error.what()).c_str());
      return Respond(TextResponse(Request, http::status::internal_server_error, "endpoint failed"));
    }
    AddCommonHeaders(Response);
    Response.set(http::field::content_type, "application/json; charset=utf-8");
    CompressAnswer(Request, Response);
    Response.keep_alive(Request.keep_alive());
    Response.prepare_payload();
    Respond(std::move(Response));
  });
}

} // namespace orvista::platform::host
