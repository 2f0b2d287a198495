/// @file
/// A callback handler, and the handle that keeps its registration in place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "orvista/platform/Classes.h"

namespace orvista::platform {

class TIWApplication;
namespace host {
class TCallBackRegistry;
}

/// A callback handler; EventParams holds the request's parameters as name=value lines.
using TIWCallBackProc = std::function<void(TStrings* EventParams)>;

/// What a RegisterCallBack or RegisterCallBacks call put in place, for as long as
/// the handle lives: destroying (or resetting) it removes what is left of that
/// registration, so a control that keeps its handles never leaves a callback
/// pointing at it once it is gone. A later registration of one of its names takes
/// that name from it for good. Move-only; an empty handle holds nothing.
class TIWCallBackRegistration {
public:
  TIWCallBackRegistration() = default;
  /// Takes over the registration of AOther, which is left empty.
  TIWCallBackRegistration(TIWCallBackRegistration&& AOther) noexcept;
  /// Removes what this handle held, then takes over the registration of AOther.
  TIWCallBackRegistration& operator=(TIWCallBackRegistration&& AOther) noexcept;
  ~TIWCallBackRegistration() { Reset(); }

  /// Removes what is left of the registration and leaves the handle empty.
  void Reset();
  /// True while the registration is in place whole on the page that AApplication
  /// is handling now: not removed, its page not gone, none of its names taken.
  bool Holds(const TIWApplication& AApplication) const;
  /// True while at least one of its names is still its own.
  bool Active() const;

private:
  friend class TIWApplication;
  TIWCallBackRegistration(std::weak_ptr<host::TCallBackRegistry> ARegistry, uint64_t AId,
                          std::string ASingleName)
      : FRegistry(std::move(ARegistry)), FId(AId), FSingleName(std::move(ASingleName)) {}
  std::weak_ptr<host::TCallBackRegistry> FRegistry;
  uint64_t FId = 0;
  std::string FSingleName; ///< the name of a single registration; empty for a table
};

} // namespace orvista::platform
