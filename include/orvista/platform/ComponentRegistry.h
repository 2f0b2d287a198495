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

/// A component class as the palette knows it.
struct TComponentClass {
  /// The class name ("TOrvista").
  std::string ClassName;
  /// Makes a component of the class owned by AOwner.
  std::function<TComponent*(TComponent* AOwner)> Create;
};

/// A registered class and the palette page it is on.
struct TPaletteEntry {
  /// The palette page.
  std::string Page;
  /// The registered class.
  TComponentClass Class;
};

/// Adds the classes to the palette page, in order.
void RegisterComponents(const std::string& APage, std::initializer_list<TComponentClass> AClasses);
/// Every class registered so far, in registration order.
std::vector<TPaletteEntry> RegisteredComponents();
/// Empties the palette (a designer unloading its packages).
void ClearRegisteredComponents();

} // namespace orvista::platform
