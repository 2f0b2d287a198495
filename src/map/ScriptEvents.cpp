#include "orvista/IWOrvista.h"

namespace orvista {

TScriptEvents::TScriptEvents(TOrvista* AOrvista) : FOrvista(AOrvista) {
  for (auto& List : FLists)
    List = std::make_unique<TStringList>();
}

TScriptEvents::~TScriptEvents() = default;

} // namespace orvista
