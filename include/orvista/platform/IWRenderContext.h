/// @file
/// What a control sees while it renders: its session and the page's start-up script.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform {

class TIWApplication;

/// What a control's render is given: the session and the place for its start-up script. The
/// host makes one per full or asynchronous render.
class TIWBaseHTMLComponentContext {
public:
  /// AInitProc receives the start-up script; during an asynchronous render it is
  /// null and start-up script goes to the callback response instead.
  TIWBaseHTMLComponentContext(TIWApplication* AWebApplication, std::string* AInitProc)
      : FWebApplication(AWebApplication), FInitProc(AInitProc) {}

  /// The session whose page is rendered.
  TIWApplication* WebApplication() const { return FWebApplication; }
  /// Appends script to the page's start-up script, which the client library runs
  /// in the page's global scope once the page has loaded. In an asynchronous
  /// render the script is added to the callback response.
  void AddToInitProc(std::string_view AScript);
  /// Whether this is the asynchronous render after a callback.
  bool IsAsync() const { return FInitProc == nullptr; }

private:
  TIWApplication* FWebApplication;
  std::string* FInitProc;
};

} // namespace orvista::platform
