/*
 * Builds each script event's line list on first request.
 */
#include "orvista/IWOrvista.h"

namespace orvista {

TScriptEvents::TScriptEvents(TOrvista* AOrvista) : FOrvista(AOrvista) {}

TStrings* TScriptEvents::List(TScriptEvent Event) const {
  // Bound by reference, so a list created below stays owned by FLists.
  std::unique_ptr<TStringList>& Lines = FLists[Event];
  if (!Lines) Lines = std::make_unique<TStringList>();
  return Lines.get();
}

TScriptEvents::~TScriptEvents() = default;

} // namespace orvista
