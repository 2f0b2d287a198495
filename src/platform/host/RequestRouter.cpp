#include "platform/host/RequestRouter.h"

#include <cstdio>

#include "platform/host/FormEncoding.h"
#include "platform/host/StaticFiles.h"

namespace orvista::platform::host {

namespace http = boost::beast::http;

namespace {

std::string_view ToStd(boost::beast::string_view Text) {
  return {Text.data(), Text.size()};
}

void AddCommonHeaders(THttpResponse& Response) {
  Response.set("X-Content-Type-Options", "nosniff");
  Response.set(http::field::cache_control, "no-store");
}

std::string_view PathOf(std::string_view Target) {
  return Target.substr(0, Target.find('?'));
}

bool IsFormEncoded(const THttpRequest& Request) {
  std::string_view Type = ToStd(Request[http::field::content_type]);
  return Type.substr(0, Type.find(';')) == "application/x-www-form-urlencoded";
}

void ReportHandlerError(const TIWRequestResult& Result, std::string_view What) {
  std::fprintf(stderr, "orvista host: %.*s failed: %s\n", static_cast<int>(What.size()),
               What.data(), Result.Error.c_str());
}

} // namespace

std::string SessionIdFromCookies(std::string_view ACookieHeader) {
  while (!ACookieHeader.empty()) {
    std::size_t End = ACookieHeader.find(';');
    std::string_view Pair = ACookieHeader.substr(0, End);
    ACookieHeader =
        End == std::string_view::npos ? std::string_view() : ACookieHeader.substr(End + 1);
    while (!Pair.empty() && Pair.front() == ' ')
      Pair.remove_prefix(1);
    if (Pair.size() > SessionCookieName.size() && Pair.starts_with(SessionCookieName) &&
        Pair[SessionCookieName.size()] == '=')
      return std::string(Pair.substr(SessionCookieName.size() + 1));
  }
  return {};
}

TRequestRouter::TRequestRouter(TSessionStore& ASessions, std::filesystem::path AWebDir,
                               std::filesystem::path ALeafletDir)
    : FSessions(ASessions), FWebDir(std::move(AWebDir)), FLeafletDir(std::move(ALeafletDir)) {}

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

void TRequestRouter::Route(THttpRequest&& ARequest, TRespond ARespond) {
  std::string_view Path = PathOf(ToStd(ARequest.target()));
  http::verb Method = ARequest.method();
  bool IsRead = Method == http::verb::get || Method == http::verb::head;
  if (Path == "/" && IsRead) return ServePage(std::move(ARequest), std::move(ARespond));
  if (Path == "/" && Method == http::verb::post)
    return ServeSessionPost(std::move(ARequest), std::move(ARespond), false);
  if (Path == "/callback" && Method == http::verb::post)
    return ServeSessionPost(std::move(ARequest), std::move(ARespond), true);
  if (Path == "/" || Path == "/callback" || !IsRead)
    return ARespond(TextResponse(ARequest, http::status::method_not_allowed, "method not allowed"));
  ServeFile(ARequest, Path, ARespond);
}

void TRequestRouter::ServeFile(const THttpRequest& ARequest, std::string_view APath,
                               TRespond& ARespond) {
  constexpr std::string_view LeafletPrefix = "/leaflet/";
  std::optional<std::filesystem::path> File =
      APath.starts_with(LeafletPrefix)
          ? ResolveStaticPath(FLeafletDir, APath.substr(LeafletPrefix.size() - 1))
          : ResolveStaticPath(FWebDir, APath);
  std::optional<std::string> Content;
  if (File) Content = ReadWholeFile(*File);
  if (!Content) return ARespond(TextResponse(ARequest, http::status::not_found, "not found"));
  THttpResponse Response(http::status::ok, ARequest.version());
  Response.set(http::field::content_type, std::string(ContentTypeFor(*File)));
  Response.set("X-Content-Type-Options", "nosniff");
  Response.set(http::field::cache_control, "no-cache");
  Response.keep_alive(ARequest.keep_alive());
  Response.body() = std::move(*Content);
  Response.prepare_payload();
  if (ARequest.method() == http::verb::head) Response.body().clear();
  ARespond(std::move(Response));
}

void TRequestRouter::ServePage(THttpRequest&& ARequest, TRespond&& ARespond) {
  std::string Id = SessionIdFromCookies(ToStd(ARequest[http::field::cookie]));
  std::shared_ptr<TSession> Session;
  bool IsNew = false;
  if (!Id.empty()) Session = FSessions.Find(Id);
  if (!Session) {
    try {
      Session = FSessions.Create();
    } catch (const std::exception& Error) {
      std::fprintf(stderr, "orvista host: building a session's form failed: %s\n", Error.what());
      return ARespond(TextResponse(ARequest, http::status::internal_server_error, "form failed"));
    }
    if (!Session)
      return ARespond(
          TextResponse(ARequest, http::status::service_unavailable, "too many sessions"));
    IsNew = true;
  }
  auto Request = std::make_shared<THttpRequest>(std::move(ARequest));
  Session->RunSerialized([Session, Request, IsNew, Respond = std::move(ARespond)] {
    THttpResponse Response(http::status::ok, Request->version());
    try {
      Response.body() = Session->Application().RenderPage();
    } catch (const std::exception& Error) {
      std::fprintf(stderr, "orvista host: rendering the page failed: %s\n", Error.what());
      return Respond(TextResponse(*Request, http::status::internal_server_error, "render failed"));
    }
    Response.set(http::field::content_type, "text/html; charset=utf-8");
    AddCommonHeaders(Response);
    Response.set(http::field::x_frame_options, "DENY");
    Response.set("Referrer-Policy", "same-origin");
    if (IsNew)
      Response.set(http::field::set_cookie, std::string(SessionCookieName) + "=" + Session->Id() +
                                                "; Path=/; HttpOnly; SameSite=Strict");
    Response.keep_alive(Request->keep_alive());
    Response.prepare_payload();
    if (Request->method() == http::verb::head) Response.body().clear();
    Respond(std::move(Response));
  });
}

void TRequestRouter::ServeSessionPost(THttpRequest&& ARequest, TRespond&& ARespond,
                                      bool AIsCallBack) {
  std::string Id = SessionIdFromCookies(ToStd(ARequest[http::field::cookie]));
  std::shared_ptr<TSession> Session = Id.empty() ? nullptr : FSessions.Find(Id);
  if (!Session)
    return ARespond(TextResponse(ARequest, http::status::forbidden, "unknown or expired session"));
  if (!IsFormEncoded(ARequest))
    return ARespond(TextResponse(ARequest, http::status::unsupported_media_type,
                                 "expected application/x-www-form-urlencoded"));
  auto Params = std::make_shared<TStringList>();
  if (!ParseFormBody(ARequest.body(), *Params))
    return ARespond(TextResponse(ARequest, http::status::bad_request, "malformed form body"));
  auto Request = std::make_shared<THttpRequest>(std::move(ARequest));
  Session->RunSerialized([Session, Request, Params, AIsCallBack, Respond = std::move(ARespond)] {
    TIWApplication& Application = Session->Application();
    TIWRequestResult Result =
        AIsCallBack ? Application.ProcessCallBack(*Params) : Application.ProcessSubmit(*Params);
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
      return Respond(TextResponse(*Request, http::status::internal_server_error, "handler failed"));
    case TIWRequestOutcome::Ok:
      break;
    }
    THttpResponse Response(AIsCallBack ? http::status::ok : http::status::see_other,
                           Request->version());
    AddCommonHeaders(Response);
    if (AIsCallBack) {
      Response.set(http::field::content_type, "application/xml; charset=utf-8");
      Response.body() = std::move(Result.Body);
    } else {
      Response.set(http::field::location, "/");
    }
    Response.keep_alive(Request->keep_alive());
    Response.prepare_payload();
    Respond(std::move(Response));
  });
}

} // namespace orvista::platform::host
