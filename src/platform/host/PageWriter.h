// The full HTML page of a form.
#pragma once

#include <string>

namespace orvista::platform {
class TIWApplication;
}

namespace orvista::platform::host {

// Renders every control of the session's form into one page: the client library,
// a POST form with the page token and the submit fields, each control's client
// object and markup inside a positioned container, and the start-up script.
std::string WritePage(TIWApplication& AApplication, const std::string& APageToken);

// Makes script text safe inside a <script> element: "</script" and "<!--" lose
// their meaning to the HTML parser ("<\/script", "<\!--"), which leaves string
// literals unchanged.
void AppendScriptElementText(std::string& Out, std::string_view AScript);

} // namespace orvista::platform::host
