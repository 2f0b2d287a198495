// A host on a free loopback port serving a form of two recorder controls, R1 and
// R2, which write what the host does to them into one shared log.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvista/platform/HttpServer.h"
#include "orvista/platform/IWControl.h"

namespace orvista::test {

class TEventLog {
public:
  void Add(std::string Entry);
  std::vector<std::string> Entries() const;
  void Clear();

private:
  mutable std::mutex FMutex;
  std::vector<std::string> FEntries;
};

// Logs "<name>.SetValue(<value>) callback=<flag>", "<name>.Submit(<param>)" and,
// in its callbacks, "<name>.<handler> callback=<flag> value=<value>".
// Callbacks: Record (adds the scripts "first();" and "second();"), Params (logs
// every EventParams line), Throw (adds a script, then raises), Slow (checks that no
// other request of the session runs at the same time).
class TRecorder : public platform::TIWControl {
public:
  TRecorder(platform::TComponent* AOwner, std::shared_ptr<TEventLog> ALog);
  std::string ClassName() const override { return "TRecorder"; }
  void SetValue(const std::string& AValue) override;
  void Submit(const std::string& AValue) override;
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override;

  std::string FValue;

private:
  void Log(const std::string& What);
  std::shared_ptr<TEventLog> FLog;
  int FRunning = 0;
};

class HostTest : public ::testing::Test {
protected:
  // Starts the host; SetUp uses the defaults, a test may restart it with its own limits.
  void StartHost(platform::TSettings ASettings);
  void SetUp() override;
  void TearDown() override;
  uint16_t Port() const { return FServer->Port(); }

  std::shared_ptr<TEventLog> Log = std::make_shared<TEventLog>();
  std::filesystem::path WebDir;
  std::filesystem::path LeafletDir;

private:
  std::unique_ptr<platform::THttpServer> FServer;
};

} // namespace orvista::test
