/// @file
/// The server-side model of a Directions web service answer: routes, each with its
/// legs, each leg with its steps, filled from the JSON answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaJSON.h"
#include "orvista/IWOrvistaPolylines.h"
#include "orvista/platform/IWControl.h"

namespace orvista {

using platform::TIWControl;

class TDirections;
class TRoute;
class TLegs;
class TLeg;
class TSteps;
class TStep;
namespace services {
class TModelBuilder;
class TAnswerReader;
} // namespace services

/// One step of a leg: an instruction with its distance, duration, end points and path.
class TStep : public TCollectionItem {
public:
  /// An empty step at the end of Collection (a TSteps).
  explicit TStep(TCollection* Collection);
  ~TStep() override;
  std::string ClassName() const override { return "TStep"; }
  /// Steps are the most numerous objects of a directions model after its points
  /// (hundreds per answer, all replaced by the next answer); they are stored in
  /// per-thread pools of fixed-size blocks.
  static void* operator new(std::size_t Size);
  /// Gives the block back to the pool of the thread that frees it.
  static void operator delete(void* Block, std::size_t Size) noexcept;
  /// From another TStep: an independent copy of every value, points included.
  void Assign(const TPersistent* Source) override;
  /// Fills the step from one element of a leg's "steps".
  void FromJSON(const TJSONValue* jo);

  /// The leg the step belongs to.
  TLeg* Leg() const { return FLeg; }
  /// HTML (div blocks turned into font elements), or plain text when the request
  /// that filled the model asked for it.
  const std::string& Instructions() const { return FInstructions; }
  /// Sets the instruction. The model only stores: nothing is sent to the browser.
  void SetInstructions(const std::string& Value) { FInstructions = Value; }
  /// The step's length in metres.
  int32_t Distance() const { return FDistance; }
  /// Sets the length in metres.
  void SetDistance(int32_t Value) { FDistance = Value; }
  /// The length as the service writes it ("1.2 km").
  const std::string& DistanceText() const { return FDistanceText; }
  /// Sets the written length.
  void SetDistanceText(const std::string& Value) { FDistanceText = Value; }
  /// The step's travel time in seconds.
  int32_t Duration() const { return FDuration; }
  /// Sets the travel time in seconds.
  void SetDuration(int32_t Value) { FDuration = Value; }
  /// The travel time as the service writes it ("4 mins").
  const std::string& DurationText() const { return FDurationText; }
  /// Sets the written travel time.
  void SetDurationText(const std::string& Value) { FDurationText = Value; }
  /// Where the step ends, in degrees; owned. Writing an object property copies the
  /// given object's values into the owned one.
  TLocation* EndLocation() const { return &FEndLocation; }
  /// Copies the position of Value (null: nothing) into the step's end.
  void SetEndLocation(const TLocation* Value);
  /// Where the step starts, in degrees; owned.
  TLocation* StartLocation() const { return &FStartLocation; }
  /// Copies the position of Value (null: nothing) into the step's start.
  void SetStartLocation(const TLocation* Value);
  /// The step's path (an uncounted polyline); owned.
  TPolyline* Polyline() const { return &FPolyline; }
  /// Copies Value (null: nothing), points included, into the step's path.
  void SetPolyline(const TPolyline* Value);
  /// How the step is travelled.
  TTravelMode TravelMode() const { return FTravelMode; }
  /// Sets how the step is travelled.
  void SetTravelMode(TTravelMode Value) { FTravelMode = Value; }

private:
  /// The reader of a Directions answer writes the values in place.
  friend class services::TAnswerReader;
  TLeg* FLeg;
  std::string FInstructions;
  int32_t FDistance = 0;
  int32_t FDuration = 0;
  /// Held in place: steps are the most numerous objects of the model. The accessors
  /// hand out writable objects, as the owned objects of every item are.
  mutable TLocation FStartLocation;
  mutable TLocation FEndLocation;
  mutable TPolyline FPolyline;
  TTravelMode FTravelMode = tmDriving;
  std::string FDistanceText;
  std::string FDurationText;
};

/// The steps of a leg; GetOwner reports the leg.
class TSteps : public TCollection {
public:
  /// The steps of ALeg.
  explicit TSteps(TLeg* ALeg) : FLeg(ALeg) {}
  std::string ClassName() const override { return "TSteps"; }
  TPersistent* GetOwner() const override;
  /// The leg the steps belong to.
  TLeg* Leg() const { return FLeg; }

  /// An empty step at the end.
  TStep* Add() { return static_cast<TStep*>(TCollection::Add()); }
  /// The step at Index (0 to Count() - 1; outside that EListError).
  TStep* GetItem(int Index) const { return static_cast<TStep*>(Items(Index)); }
  /// Copies Value into the step at Index.
  void SetItem(int Index, const TStep* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TStep>(this); }

private:
  TLeg* FLeg;
};

/// One leg of a route: from one waypoint (or the origin) to the next.
class TLeg : public TCollectionItem {
public:
  /// An empty leg at the end of Collection (a TLegs).
  explicit TLeg(TCollection* Collection);
  ~TLeg() override;
  std::string ClassName() const override { return "TLeg"; }
  void Assign(const TPersistent* Source) override;
  /// Fills the leg from one element of a route's "legs"; a null object changes nothing.
  void FromJSON(const TJSONValue* jo);

  /// The route the leg belongs to.
  TRoute* Route() const { return FRoute; }
  /// The leg's length in metres. The model only stores: nothing is sent to the browser.
  int32_t Distance() const { return FDistance; }
  /// Sets the length in metres.
  void SetDistance(int32_t Value) { FDistance = Value; }
  /// The length as the service writes it ("12.3 km").
  const std::string& DistanceText() const { return FDistanceText; }
  /// Sets the written length.
  void SetDistanceText(const std::string& Value) { FDistanceText = Value; }
  /// The leg's travel time in seconds.
  int32_t Duration() const { return FDuration; }
  /// Sets the travel time in seconds.
  void SetDuration(int32_t Value) { FDuration = Value; }
  /// The travel time as the service writes it ("25 mins").
  const std::string& DurationText() const { return FDurationText; }
  /// Sets the written travel time.
  void SetDurationText(const std::string& Value) { FDurationText = Value; }
  /// The address the leg ends at, as the service writes it.
  const std::string& EndAddress() const { return FEndAddress; }
  /// Sets the end address.
  void SetEndAddress(const std::string& Value) { FEndAddress = Value; }
  /// Where the leg ends, in degrees; owned.
  TLocation* EndLocation() const { return FEndLocation.get(); }
  /// Copies the position of Value (null: nothing) into the leg's end.
  void SetEndLocation(const TLocation* Value);
  /// The address the leg starts at, as the service writes it.
  const std::string& StartAddress() const { return FStartAddress; }
  /// Sets the start address.
  void SetStartAddress(const std::string& Value) { FStartAddress = Value; }
  /// Where the leg starts, in degrees; owned.
  TLocation* StartLocation() const { return FStartLocation.get(); }
  /// Copies the position of Value (null: nothing) into the leg's start.
  void SetStartLocation(const TLocation* Value);
  /// The leg's steps, in travel order; owned.
  TSteps* Steps() const { return FSteps.get(); }
  /// Copies the steps of Value (null: nothing) into the leg's own.
  void SetSteps(const TSteps* Value);

private:
  /// The reader of a Directions answer writes the values in place.
  friend class services::TAnswerReader;
  TRoute* FRoute;
  int32_t FDistance = 0;
  std::string FStartAddress;
  int32_t FDuration = 0;
  std::unique_ptr<TSteps> FSteps;
  std::unique_ptr<TLocation> FStartLocation;
  std::string FEndAddress;
  std::unique_ptr<TLocation> FEndLocation;
  std::string FDistanceText;
  std::string FDurationText;
};

/// The legs of a route; GetOwner reports the route.
class TLegs : public TCollection {
public:
  /// The legs of ARoute.
  explicit TLegs(TRoute* ARoute) : FRoute(ARoute) {}
  std::string ClassName() const override { return "TLegs"; }
  TPersistent* GetOwner() const override;
  /// The route the legs belong to.
  TRoute* Route() const { return FRoute; }

  /// An empty leg at the end.
  TLeg* Add() { return static_cast<TLeg*>(TCollection::Add()); }
  /// The leg at Index (0 to Count() - 1; outside that EListError).
  TLeg* GetItem(int Index) const { return static_cast<TLeg*>(Items(Index)); }
  /// Copies Value into the leg at Index.
  void SetItem(int Index, const TLeg* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TLeg>(this); }

private:
  TRoute* FRoute;
};

/// One route of an answer: its legs, overview path, bounds, summary and copyrights.
class TRoute : public TCollectionItem {
public:
  /// An empty route at the end of Collection (a TDirections).
  explicit TRoute(TCollection* Collection);
  ~TRoute() override;
  std::string ClassName() const override { return "TRoute"; }
  void Assign(const TPersistent* Source) override;
  /// Fills the route from one element of the answer's "routes". Legs are appended
  /// after any already there.
  void FromJSON(const TJSONValue* jo);

  /// The map control whose directions hold the route.
  TIWControl* Orvista() const { return FOrvista; }
  /// The route's overview path (an uncounted polyline, not drawn by itself); owned. The
  /// model only stores: nothing is sent to the browser.
  TPolyline* Polyline() const { return FPolyline.get(); }
  /// Copies Value (null: nothing), points included, into the overview path.
  void SetPolyline(const TPolyline* Value);
  /// A short description of the route (its main roads), as the service writes it.
  const std::string& Summary() const { return FSummary; }
  /// Sets the summary.
  void SetSummary(const std::string& Value) { FSummary = Value; }
  /// The box holding the whole route, in degrees; owned.
  TBounds* Bounds() const { return FBounds.get(); }
  /// Copies the corners of Value (null: nothing) into the route's bounds.
  void SetBounds(const TBounds* Value);
  /// The copyright text the service asks to show with the route. Read-only.
  const std::string& CopyRights() const { return FCopyRights; }
  /// The route's legs, one per stretch between waypoints; owned.
  TLegs* Legs() const { return FLegs.get(); }
  /// Copies the legs of Value (null: nothing) into the route's own.
  void SetLegs(const TLegs* Value);

private:
  /// The readers of the other directions services fill the read-only copyrights.
  friend class services::TModelBuilder;
  friend class services::TAnswerReader;
  TIWControl* FOrvista;
  std::unique_ptr<TPolyline> FPolyline;
  std::string FSummary;
  std::unique_ptr<TBounds> FBounds;
  std::string FCopyRights;
  std::unique_ptr<TLegs> FLegs;
};

/// The routes of the last directions answer; GetOwner reports the map control.
class TDirections : public TCollection {
public:
  /// The directions model of the map control AOrvista (which owns it).
  explicit TDirections(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TDirections"; }
  TPersistent* GetOwner() const override { return FOrvista; }
  /// The map control the model belongs to.
  TIWControl* Orvista() const { return FOrvista; }

  /// An empty route at the end.
  TRoute* Add() { return static_cast<TRoute*>(TCollection::Add()); }
  /// The route at Index (0 to Count() - 1; outside that EListError).
  TRoute* GetItem(int Index) const { return static_cast<TRoute*>(Items(Index)); }
  /// Copies Value into the route at Index.
  void SetItem(int Index, const TRoute* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TRoute>(this); }

private:
  TIWControl* FOrvista;
};

/// Turns each div block of a step instruction into "<BR>" and a font element.
std::string ConvertDivToFont(std::string_view Instruction);

} // namespace orvista
