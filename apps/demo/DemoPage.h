// The demo's page: a map with markers, every server event shown in a log beside
// it, and buttons that call the map's server commands during callbacks.
#pragma once

#include <memory>

#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"

namespace demo {
std::unique_ptr<orvista::platform::TIWForm>
BuildDemoPage(orvista::platform::TIWApplication* Session);
}
