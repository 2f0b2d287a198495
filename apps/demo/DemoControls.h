// The small web controls of the demo page: a button that raises a server event,
// a text box, and an event log that grows during callbacks.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "orvista/platform/IWControl.h"

namespace demo {

using orvista::platform::TComponent;
using orvista::platform::TIWBaseHTMLComponentContext;
using orvista::platform::TIWControl;
using orvista::platform::TIWHTMLTag;

// A push button; a click raises OnClick on the server as an asynchronous callback.
class TDemoButton : public TIWControl {
public:
  TDemoButton(TComponent* AOwner, std::string ACaption, std::function<void()> AOnClick);
  std::string ClassName() const override { return "TDemoButton"; }
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override;

private:
  std::string FCaption;
  std::function<void()> FOnClick;
};

// A one-line text box whose text reaches the server with the next callback.
class TDemoEdit : public TIWControl {
public:
  TDemoEdit(TComponent* AOwner, std::string APlaceholder, std::string AText = "");
  std::string ClassName() const override { return "TDemoEdit"; }
  const std::string& Text() const { return FText; }
  void SetValue(const std::string& AValue) override { FText = AValue; }
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override;

private:
  std::string FPlaceholder;
  std::string FText;
};

// The event log: the newest lines first. Lines added during a callback appear at
// once in the page; a full render shows the lines kept so far.
class TDemoLog : public TIWControl {
public:
  explicit TDemoLog(TComponent* AOwner);
  std::string ClassName() const override { return "TDemoLog"; }
  void Add(const std::string& ALine);
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override;

private:
  std::deque<std::string> FLines;
};

} // namespace demo
