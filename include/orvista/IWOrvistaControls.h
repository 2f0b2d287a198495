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
/// The script name of a zoom control style ("SMALL").
std::string_view ZoomStyleScriptName(TZoomStyle Value);
/// The script name of a map type control style ("DROPDOWN_MENU").
std::string_view MapTypeStyleScriptName(TMapTypeStyle Value);
/// The script name of a navigation control style ("ZOOM_PAN").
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

/// The pan control: the arrows that move the map.
class TPanControl : public TPersistent {
public:
  /// The settings of the map control AOrvista (a TOrvista; the setters check it).
  explicit TPanControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TPanControl"; }

  /// Where the control sits (cpTopLeft by default).
  TControlPosition Position() const { return FPosition; }
  /// Sets the position. Any time; during a callback it sends the map's setOptions with the
  /// control's position (a position outside the table sends nothing); EInvalidCast when the
  /// settings do not belong to a TOrvista.
  void SetPosition(TControlPosition Value);
  /// Whether the control is shown (by default it is).
  bool Visible() const { return FVisible; }
  /// Shows or hides the control. Any time; during a callback it sends the map's setOptions
  /// for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetVisible(bool Value);

  /// The map control the settings belong to.
  TIWControl* Orvista() const { return FOrvista; }
  /// From an object of the same class: copies its values (this object keeps its own
  /// control) and sends nothing; from null or another class: EAssignError.
  void Assign(const TPersistent* Source) override;

private:
  TControlPosition FPosition = cpTopLeft;
  bool FVisible = true;
  TIWControl* FOrvista;
};

/// The zoom control: the buttons (or slider) that zoom the map.
class TZoomControl : public TPersistent {
public:
  /// The settings of the map control AOrvista (a TOrvista; the setters check it).
  explicit TZoomControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TZoomControl"; }

  /// Where the control sits (cpTopLeft by default).
  TControlPosition Position() const { return FPosition; }
  /// Sets the position. Any time; during a callback it sends the map's setOptions with the
  /// control's position (a position outside the table sends nothing); EInvalidCast when the
  /// settings do not belong to a TOrvista.
  void SetPosition(TControlPosition Value);
  /// Its size (zsDefault: the API chooses).
  TZoomStyle Style() const { return FStyle; }
  /// Sets the style. Any time; during a callback it sends the map's setOptions with it (a
  /// style outside the table sends nothing); EInvalidCast when the settings do not belong
  /// to a TOrvista.
  void SetStyle(TZoomStyle Value);
  /// Whether the control is shown (by default it is).
  bool Visible() const { return FVisible; }
  /// Shows or hides the control. Any time; during a callback it sends the map's setOptions
  /// for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetVisible(bool Value);

  /// The map control the settings belong to.
  TIWControl* Orvista() const { return FOrvista; }
  /// From an object of the same class: copies its values (this object keeps its own
  /// control) and sends nothing; from null or another class: EAssignError.
  void Assign(const TPersistent* Source) override;

private:
  TControlPosition FPosition = cpTopLeft;
  bool FVisible = true;
  TIWControl* FOrvista;
  TZoomStyle FStyle = zsDefault;
};

/// The map type control: the choice between road map, satellite, hybrid and terrain.
class TMapTypeControl : public TPersistent {
public:
  /// The settings of the map control AOrvista (a TOrvista; the setters check it).
  explicit TMapTypeControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TMapTypeControl"; }

  /// Where the control sits (cpTopRight by default).
  TControlPosition Position() const { return FPosition; }
  /// Sets the position. Any time; during a callback it sends the map's setOptions with the
  /// control's position (a position outside the table sends nothing); EInvalidCast when the
  /// settings do not belong to a TOrvista.
  void SetPosition(TControlPosition Value);
  /// How it offers the types (mtsDefault: the API chooses).
  TMapTypeStyle Style() const { return FStyle; }
  /// Sets the style. Any time; during a callback it sends the map's setOptions with it (a
  /// style outside the table sends nothing); EInvalidCast when the settings do not belong
  /// to a TOrvista.
  void SetStyle(TMapTypeStyle Value);
  /// Whether the control is shown (by default it is).
  bool Visible() const { return FVisible; }
  /// Shows or hides the control. Any time; during a callback it sends the map's setOptions
  /// for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetVisible(bool Value);

  /// The map control the settings belong to.
  TIWControl* Orvista() const { return FOrvista; }
  /// From an object of the same class: copies its values (this object keeps its own
  /// control) and sends nothing; from null or another class: EAssignError.
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FVisible = true;
  TMapTypeStyle FStyle = mtsDefault;
  TControlPosition FPosition = cpTopRight;
};

/// The scale bar.
class TScaleControl : public TPersistent {
public:
  /// The settings of the map control AOrvista (a TOrvista; the setters check it).
  explicit TScaleControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TScaleControl"; }

  /// Where the control sits (cpBottomLeft by default).
  TControlPosition Position() const { return FPosition; }
  /// Sets the position. Any time; during a callback it sends the map's setOptions with the
  /// control's position (a position outside the table sends nothing); EInvalidCast when the
  /// settings do not belong to a TOrvista.
  void SetPosition(TControlPosition Value);
  /// Whether the control is shown (by default it is).
  bool Visible() const { return FVisible; }
  /// Shows or hides the control. Any time; during a callback it sends the map's setOptions
  /// for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetVisible(bool Value);

  /// The map control the settings belong to.
  TIWControl* Orvista() const { return FOrvista; }
  /// From an object of the same class: copies its values (this object keeps its own
  /// control) and sends nothing; from null or another class: EAssignError.
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FVisible = true;
  TControlPosition FPosition = cpBottomLeft;
};

/// The street view figure, dragged onto a street to open its panorama (the local maps
/// engine has no panoramas).
class TStreetViewControl : public TPersistent {
public:
  /// The settings of the map control AOrvista (a TOrvista; the setters check it).
  explicit TStreetViewControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TStreetViewControl"; }

  /// Where the control sits (cpTopLeft by default).
  TControlPosition Position() const { return FPosition; }
  /// Sets the position. Any time; during a callback it sends the map's setOptions with the
  /// control's position (a position outside the table sends nothing); EInvalidCast when the
  /// settings do not belong to a TOrvista.
  void SetPosition(TControlPosition Value);
  /// Whether the control is shown (by default it is).
  bool Visible() const { return FVisible; }
  /// Shows or hides the control. Any time; during a callback it sends the map's setOptions
  /// for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetVisible(bool Value);

  /// The map control the settings belong to.
  TIWControl* Orvista() const { return FOrvista; }
  /// From an object of the same class: copies its values (this object keeps its own
  /// control) and sends nothing; from null or another class: EAssignError.
  void Assign(const TPersistent* Source) override;

private:
  TIWControl* FOrvista;
  bool FVisible = true;
  TControlPosition FPosition = cpTopLeft;
};

/// The small overview map has no position, only whether it is shown and open.
class TOverviewMapControl : public TPersistent {
public:
  /// The settings of the map control AOrvista (a TOrvista; the setters check it).
  explicit TOverviewMapControl(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TOverviewMapControl"; }

  /// Whether the control is shown (by default it is).
  bool Visible() const { return FVisible; }
  /// Shows or hides the control. Any time; during a callback it sends the map's setOptions
  /// for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetVisible(bool Value);
  /// Whether the overview map is shown open (by default it is collapsed).
  bool Open() const { return FOpen; }
  /// Opens or collapses the overview map. Any time; during a callback it sends the map's
  /// setOptions for it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetOpen(bool Value);

  /// The map control the settings belong to.
  TIWControl* Orvista() const { return FOrvista; }
  /// From an object of the same class: copies its values (this object keeps its own
  /// control) and sends nothing; from null or another class: EAssignError.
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

  /// The style of the navigation control (ctDefault: the API chooses).
  TControlsType ControlsType() const { return FControlsType; }
  /// Sets the navigation style. Any time; during a callback it sends the map's setOptions
  /// with it; EInvalidCast when the settings do not belong to a TOrvista.
  void SetControlsType(TControlsType Value);

  /// The pan control's settings, owned; edit them in place.
  TPanControl* PanControl() const { return FPanControl.get(); }
  /// Assigns Value to the owned settings (see TPanControl::Assign).
  void SetPanControl(const TPanControl* Value);
  /// The zoom control's settings, owned.
  TZoomControl* ZoomControl() const { return FZoomControl.get(); }
  /// Assigns Value to the owned settings.
  void SetZoomControl(const TZoomControl* Value);
  /// The map type control's settings, owned.
  TMapTypeControl* MapTypeControl() const { return FMapTypeControl.get(); }
  /// Assigns Value to the owned settings.
  void SetMapTypeControl(const TMapTypeControl* Value);
  /// The scale bar's settings, owned.
  TScaleControl* ScaleControl() const { return FScaleControl.get(); }
  /// Assigns Value to the owned settings.
  void SetScaleControl(const TScaleControl* Value);
  /// The street view figure's settings, owned.
  TStreetViewControl* StreetViewControl() const { return FStreetViewControl.get(); }
  /// Assigns Value to the owned settings.
  void SetStreetViewControl(const TStreetViewControl* Value);
  /// The overview map's settings, owned.
  TOverviewMapControl* OverviewMapControl() const { return FOverviewMapControl.get(); }
  /// Assigns Value to the owned settings.
  void SetOverviewMapControl(const TOverviewMapControl* Value);

  /// The map control the settings belong to.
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
