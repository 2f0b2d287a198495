#include "services/providers/ServiceLog.h"

#include <iostream>
#include <mutex>
#include <set>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/Settings.h"
#include "platform/log/LogText.h"

namespace orvista::services {

namespace {
constexpr std::size_t kLineMaxBytes = 1024;
std::mutex GLogMutex;
std::function<void(const std::string&)> GSink;
std::set<std::string, std::less<>> GLoggedOnce;

void ReplaceAll(std::string& Text, std::string_view What) {
  if (What.empty()) return;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 3))
    Text.replace(At, What.size(), "***");
}
} // namespace

std::string MaskServiceKey(std::string_view Text) {
  std::string Masked(Text);
  const std::string& Key = platform::Settings()->ServicesApiKey;
  if (Key.empty()) return Masked;
  // The encoded form first: it may contain the plain one.
  ReplaceAll(Masked, URLEncode(Key));
  ReplaceAll(Masked, Key);
  return Masked;
}

namespace {
// The line holds outside text (the URL with the caller's address, the service's
// own words): escaped and bounded, it stays one line of reasonable size.
std::string LineText(std::string_view Line) {
  return "orvista: " + platform::LogText(MaskServiceKey(Line), kLineMaxBytes);
}

void Write(const std::string& Text) {
  if (GSink)
    GSink(Text);
  else
    std::cerr << Text << std::endl;
}
} // namespace

void LogServiceLine(std::string_view Line) {
  const std::string Text = LineText(Line);
  std::lock_guard Lock(GLogMutex);
  Write(Text);
}

void LogServiceLineOnce(std::string_view Line) {
  const std::string Text = LineText(Line);
  std::lock_guard Lock(GLogMutex);
  if (GLoggedOnce.insert(Text).second) Write(Text);
}

void SetServiceLogSink(std::function<void(const std::string&)> Sink) {
  std::lock_guard Lock(GLogMutex);
  GSink = std::move(Sink);
}

void ForgetServiceLinesLoggedOnce() {
  std::lock_guard Lock(GLogMutex);
  GLoggedOnce.clear();
}

} // namespace orvista::services
