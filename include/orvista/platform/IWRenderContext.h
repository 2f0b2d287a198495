/// @file
/// What a control sees while it renders: its session and the page's start-up script.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform {

class TIWApplication;

class TIWBaseHTMLComponentContext {
public:
  // AInitProc receives the start-up script; during an asynchronous render it is
  // null and start-up script goes to the callback response instead.
  TIWBaseHTMLComponentContext(TIWApplication* AWebApplication, std::string* AInitProc)
      : FWebApplication(AWebApplication), FInitProc(AInitProc) {}

  TIWApplication* WebApplication() const { return FWebApplication; }
  // Appends script to the page's start-up script, which the client library runs
  // in the page's global scope once the page has loaded. In an asynchronous
  // render the script is added to the callback response.
  void AddToInitProc(std::string_view AScript);
  bool IsAsync() const { return FInitProc == nullptr; }

private:
  TIWApplication* FWebApplication;
  std::string* FInitProc;
};

} // namespace orvista::platform
