#include "platform/host/SessionEnded.h"

#include "platform/host/SessionCookie.h"

namespace orvista::platform::host {

namespace http = boost::beast::http;

namespace {

// Static text only: nothing of the request is written into it. The link is
// relative, so it leads to the page the form was posted to.
constexpr std::string_view SessionEndedPage =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Session ended</title>\n"
    "</head>\n"
    "<body>\n"
    "<main>\n"
    "<h1>Session ended</h1>\n"
    "<p>This page's session has ended, so what you did last was not received. "
    "Sessions end after a time without use or when the server restarts.</p>\n"
    "<p><a href=\"./\">Start again</a></p>\n"
    "</main>\n"
    "</body>\n"
    "</html>\n";

// The page runs and loads nothing, so its policy allows nothing.
constexpr char SessionEndedPolicy[] =
    "default-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

} // namespace

THttpResponse SessionEndedResponse(const THttpRequest& ARequest, bool AIsCallBack, bool AHadCookie,
                                   std::string_view ABasePath) {
  THttpResponse Response(http::status::forbidden, ARequest.version());
  Response.set("X-Content-Type-Options", "nosniff");
  Response.set(http::field::cache_control, "no-store");
  Response.set(SessionEndedHeader, SessionEndedValue);
  if (AHadCookie)
    Response.set(http::field::set_cookie,
                 SessionCookieHeader("", ABasePath, "Max-Age=0; HttpOnly; SameSite=Strict"));
  if (AIsCallBack) {
    Response.set(http::field::content_type, "text/plain; charset=utf-8");
    Response.body() = "session ended\n";
  } else {
    Response.set(http::field::content_type, "text/html; charset=utf-8");
    Response.set("Content-Security-Policy", SessionEndedPolicy);
    Response.set(http::field::x_frame_options, "DENY");
    Response.set("Referrer-Policy", "same-origin");
    Response.body() = SessionEndedPage;
  }
  Response.keep_alive(ARequest.keep_alive());
  Response.prepare_payload();
  return Response;
}

} // namespace orvista::platform::host
