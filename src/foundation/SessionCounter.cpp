/*
 * Each operation here looks up its counter anew through Current: the one the thread's session
 * keeps for this object, or the process-wide one when the thread serves no session.
 */
#include "orvista/IWOrvistaCommon.h"
#include "orvista/platform/IWApplication.h"

namespace orvista {

std::atomic<int32_t>& TSessionCounter::Current() const {
  if (platform::TIWApplication* Session = platform::GGetWebApplicationThreadVar())
    return Session->SessionValue<std::atomic<int32_t>>(this);
  return FProcessWide;
}

int32_t TSessionCounter::load() const {
  return Current().load();
}

void TSessionCounter::store(int32_t Value) {
  Current().store(Value);
}

int32_t TSessionCounter::fetch_add(int32_t Delta) {
  return Current().fetch_add(Delta);
}

int32_t TSessionCounter::fetch_sub(int32_t Delta) {
  return Current().fetch_sub(Delta);
}

} // namespace orvista
