// The full HTML page of a form.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform {
class TIWApplication;
class TIWForm;
} // namespace orvista::platform

namespace orvista::platform::host {

// Renders every control of the session's form into one page: the client library,
// a POST form with the page token and the submit fields, each control's client
// object and markup inside a positioned container, and the start-up script.
// With a script nonce, every script element of the page carries it (the host's
// own and those in the controls' markup); without one the page has no nonce.
// AApplication is the session the controls see while they render. A live page
// (ALivePageId, its id) also loads the client of its live connection.
std::string WritePage(TIWForm& AForm, TIWApplication* AApplication, const std::string& APageToken,
                      std::string_view AScriptNonce = {}, std::string_view ALivePageId = {});

// Makes script text safe inside a <script> element: "</script" and "<!--" lose
// their meaning to the HTML parser ("<\/script", "<\!--"), which leaves string
// literals unchanged.
void AppendScriptElementText(std::string& Out, std::string_view AScript);

} // namespace orvista::platform::host
