/// @file
/// Settings of the map's built-in UI controls: whether each is shown, where it
/// sits, and its style or open state. Setters store the value, then send a script
/// through the map control's command channel (nothing outside a callback).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/platform/IWControl.h"

namespace orvista {

using platform::TIWControl;

/// Script names under google.maps.ControlPosition, ZoomControlStyle,
/// MapTypeControlStyle and NavigationControlStyle; empty outside their tables.
std::string_view ControlPositionScriptName(TControlPosition Value);
std::string_view ZoomStyleScriptName(TZoomStyle Value);
std::string_view MapTypeStyleScriptName(TMapTypeStyle Value);
std::string_view ControlsTypeScriptName(TControlsType Value);

/// Text with every occurrence of Placeholder, in any letter case, replaced by the
/// script name of Position.
std::string ReplaceTextControlPosition(std::string_view Text, std::string_view Placeholder,
                                       TControlPosition Position);

// Every settings object refers to the map control as a plain web control; the
// setters need it to be a TOrvista and fail with EInvalidCast otherwise.
// Assign from an object of the same class copies its values (each object keeps
// its own control reference) and sends nothing; from null or another class it
// fails with EAssignError. Writing a settings object property of
// TControlsOptions assigns the given object to the owned one.

class TPanControl : public TPersistent {
public:
  explicit TPanControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TPanControl"; }

  TControlPosition Position() const { return FPosition; }
  void SetPosition(TControlPosition Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TIWControl* Orvista() const { return FOrvista; }
  void Assign(const TPersistent* Source) override;

private:
  TControlPosition FPosition = cpTopLeft;
  bool FVisible = true;
  TIWControl* FOrvista;
};

class TZoomControl : public TPersistent {
public:
  explicit TZoomControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TZoomControl"; }

  TControlPosition Position() const { return FPosition; }
  void SetPosition(TControlPosition Value);
  TZoomStyle Style() const { return FStyle; }
  void SetStyle(TZoomStyle Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TIWControl* Orvista() const { return FOrvista; }
  void Assign(const TPersistent* Source) override;

private:
  TControlPosition FPosition = cpTopLeft;
  bool FVisible = true;
  TIWControl* FOrvista;
  TZoomStyle FStyle = zsDefault;
};

class TMapTypeControl : public TPersistent {
public:
  explicit TMapTypeControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TMapTypeControl"; }

  TControlPosition Position() const { return FPosition; }
  void SetPosition(TControlPosition Value);
  TMapTypeStyle Style() const { return FStyle; }
  void SetStyle(TMapTypeStyle Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TIWControl* Orvista() const { return FOrvista; }
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FVisible = true;
  TMapTypeStyle FStyle = mtsDefault;
  TControlPosition FPosition = cpTopRight;
};

class TScaleControl : public TPersistent {
public:
  explicit TScaleControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TScaleControl"; }

  TControlPosition Position() const { return FPosition; }
  void SetPosition(TControlPosition Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TIWControl* Orvista() const { return FOrvista; }
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FVisible = true;
  TControlPosition FPosition = cpBottomLeft;
};

class TStreetViewControl : public TPersistent {
public:
  explicit TStreetViewControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TStreetViewControl"; }

  TControlPosition Position() const { return FPosition; }
  void SetPosition(TControlPosition Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TIWControl* Orvista() const { return FOrvista; }
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FVisible = true;
  TControlPosition FPosition = cpTopLeft;
};

/// The small overview map has no position, only whether it is shown and open.
class TOverviewMapControl : public TPersistent {
public:
  explicit TOverviewMapControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TOverviewMapControl"; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Open() const { return FOpen; }
  void SetOpen(bool Value);

  TIWControl* Orvista() const { return FOrvista; }
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FOpen = false;
  bool FVisible = true;
};

/// Owns one settings object per UI control for its whole life, and the style of
/// the navigation control.
class TControlsOptions : public TPersistent {
public:
  /// Creates the settings objects in the order pan, zoom, map type, scale, street
  /// view, overview map.
  explicit TControlsOptions(TIWControl* AOrvista);
  /// Frees them in the reverse order.
  ~TControlsOptions() override;
  TControlsOptions(const TControlsOptions&) = delete;
  TControlsOptions& operator=(const TControlsOptions&) = delete;
  std::string ClassName() const override { return "TControlsOptions"; }

  TControlsType ControlsType() const { return FControlsType; }
  void SetControlsType(TControlsType Value);

  TPanControl* PanControl() const { return FPanControl.get(); }
  void SetPanControl(const TPanControl* Value);
  TZoomControl* ZoomControl() const { return FZoomControl.get(); }
  void SetZoomControl(const TZoomControl* Value);
  TMapTypeControl* MapTypeControl() const { return FMapTypeControl.get(); }
  void SetMapTypeControl(const TMapTypeControl* Value);
  TScaleControl* ScaleControl() const { return FScaleControl.get(); }
  void SetScaleControl(const TScaleControl* Value);
  TStreetViewControl* StreetViewControl() const { return FStreetViewControl.get(); }
  void SetStreetViewControl(const TStreetViewControl* Value);
  TOverviewMapControl* OverviewMapControl() const { return FOverviewMapControl.get(); }
  void SetOverviewMapControl(const TOverviewMapControl* Value);

  TIWControl* Orvista() const { return FOrvista; }
  /// Copies every setting of Source, the six settings objects included.
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  TControlsType FControlsType = ctDefault;
  std::unique_ptr<TOverviewMapControl> FOverviewMapControl;
  std::unique_ptr<TScaleControl> FScaleControl;
  std::unique_ptr<TZoomControl> FZoomControl;
  std::unique_ptr<TMapTypeControl> FMapTypeControl;
  std::unique_ptr<TPanControl> FPanControl;
  std::unique_ptr<TStreetViewControl> FStreetViewControl;
};

} // namespace orvista
