/*
 * Keeps a process-wide list of component classes by palette page, in order of registration, with
 * one mutex around every access.
 */
#include "orvista/platform/ComponentRegistry.h"

#include <mutex>

namespace orvista::platform {

namespace {
std::mutex GPaletteMutex;
std::vector<TPaletteEntry>& Palette() {
  // Built on first use, so registration during static initialisation finds a constructed list.
  static std::vector<TPaletteEntry> Entries;
  return Entries;
}
} // namespace

void RegisterComponents(const std::string& APage, std::initializer_list<TComponentClass> AClasses) {
  std::lock_guard Lock(GPaletteMutex);
  for (const auto& Class : AClasses)
    Palette().push_back({APage, Class});
}

std::vector<TPaletteEntry> RegisteredComponents() {
  std::lock_guard Lock(GPaletteMutex);
  // The copy is made under the lock.
  return Palette();
}

void ClearRegisteredComponents() {
  std::lock_guard Lock(GPaletteMutex);
  Palette().clear();
}

} // namespace orvista::platform
