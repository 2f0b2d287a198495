/// @file
/// The designer's component palette: classes registered on named pages, each with
/// a way to create an instance on an owner.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "orvista/platform/Classes.h"

namespace orvista::platform {

struct TComponentClass {
  std::string ClassName;
  std::function<TComponent*(TComponent* AOwner)> Create;
};

struct TPaletteEntry {
  std::string Page;
  TComponentClass Class;
};

// Adds the classes to the palette page, in order.
void RegisterComponents(const std::string& APage, std::initializer_list<TComponentClass> AClasses);
// Every class registered so far, in registration order.
std::vector<TPaletteEntry> RegisteredComponents();
// Empties the palette (a designer unloading its packages).
void ClearRegisteredComponents();

} // namespace orvista::platform
