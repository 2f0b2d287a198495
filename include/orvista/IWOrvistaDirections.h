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
  explicit TStep(TCollection* Collection);
  ~TStep() override;
  std::string ClassName() const override { return "TStep"; }
  /// Steps are the most numerous objects of a directions model after its points
  /// (hundreds per answer, all replaced by the next answer); they are stored in
  /// per-thread pools of fixed-size blocks.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Block, std::size_t Size) noexcept;
  /// From another TStep: an independent copy of every value, points included.
  void Assign(const TPersistent* Source) override;
  /// Fills the step from one element of a leg's "steps".
  void FromJSON(const TJSONValue* jo);

  TLeg* Leg() const { return FLeg; }
  /// HTML (div blocks turned into font elements), or plain text when the request
  /// that filled the model asked for it.
  const std::string& Instructions() const { return FInstructions; }
  void SetInstructions(const std::string& Value) { FInstructions = Value; }
  int32_t Distance() const { return FDistance; } // metres
  void SetDistance(int32_t Value) { FDistance = Value; }
  const std::string& DistanceText() const { return FDistanceText; }
  void SetDistanceText(const std::string& Value) { FDistanceText = Value; }
  int32_t Duration() const { return FDuration; } // seconds
  void SetDuration(int32_t Value) { FDuration = Value; }
  const std::string& DurationText() const { return FDurationText; }
  void SetDurationText(const std::string& Value) { FDurationText = Value; }
  /// Writing an object property copies the given object's values into the owned one.
  TLocation* EndLocation() const { return &FEndLocation; }
  void SetEndLocation(const TLocation* Value);
  TLocation* StartLocation() const { return &FStartLocation; }
  void SetStartLocation(const TLocation* Value);
  TPolyline* Polyline() const { return &FPolyline; }
  void SetPolyline(const TPolyline* Value);
  TTravelMode TravelMode() const { return FTravelMode; }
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
  explicit TSteps(TLeg* ALeg) : FLeg(ALeg) {}
  std::string ClassName() const override { return "TSteps"; }
  TPersistent* GetOwner() const override;
  TLeg* Leg() const { return FLeg; }

  TStep* Add() { return static_cast<TStep*>(TCollection::Add()); }
  TStep* GetItem(int Index) const { return static_cast<TStep*>(Items(Index)); }
  void SetItem(int Index, const TStep* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TStep>(this); }

private:
  TLeg* FLeg;
};

/// One leg of a route: from one waypoint (or the origin) to the next.
class TLeg : public TCollectionItem {
public:
  explicit TLeg(TCollection* Collection);
  ~TLeg() override;
  std::string ClassName() const override { return "TLeg"; }
  void Assign(const TPersistent* Source) override;
  /// Fills the leg from one element of a route's "legs"; a null object changes nothing.
  void FromJSON(const TJSONValue* jo);

  TRoute* Route() const { return FRoute; }
  int32_t Distance() const { return FDistance; }
  void SetDistance(int32_t Value) { FDistance = Value; }
  const std::string& DistanceText() const { return FDistanceText; }
  void SetDistanceText(const std::string& Value) { FDistanceText = Value; }
  int32_t Duration() const { return FDuration; }
  void SetDuration(int32_t Value) { FDuration = Value; }
  const std::string& DurationText() const { return FDurationText; }
  void SetDurationText(const std::string& Value) { FDurationText = Value; }
  const std::string& EndAddress() const { return FEndAddress; }
  void SetEndAddress(const std::string& Value) { FEndAddress = Value; }
  TLocation* EndLocation() const { return FEndLocation.get(); }
  void SetEndLocation(const TLocation* Value);
  const std::string& StartAddress() const { return FStartAddress; }
  void SetStartAddress(const std::string& Value) { FStartAddress = Value; }
  TLocation* StartLocation() const { return FStartLocation.get(); }
  void SetStartLocation(const TLocation* Value);
  TSteps* Steps() const { return FSteps.get(); }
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
  explicit TLegs(TRoute* ARoute) : FRoute(ARoute) {}
  std::string ClassName() const override { return "TLegs"; }
  TPersistent* GetOwner() const override;
  TRoute* Route() const { return FRoute; }

  TLeg* Add() { return static_cast<TLeg*>(TCollection::Add()); }
  TLeg* GetItem(int Index) const { return static_cast<TLeg*>(Items(Index)); }
  void SetItem(int Index, const TLeg* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TLeg>(this); }

private:
  TRoute* FRoute;
};

/// One route of an answer: its legs, overview path, bounds, summary and copyrights.
class TRoute : public TCollectionItem {
public:
  explicit TRoute(TCollection* Collection);
  ~TRoute() override;
  std::string ClassName() const override { return "TRoute"; }
  void Assign(const TPersistent* Source) override;
  /// Fills the route from one element of the answer's "routes". Legs are appended
  /// after any already there.
  void FromJSON(const TJSONValue* jo);

  TIWControl* Orvista() const { return FOrvista; }
  TPolyline* Polyline() const { return FPolyline.get(); }
  void SetPolyline(const TPolyline* Value);
  const std::string& Summary() const { return FSummary; }
  void SetSummary(const std::string& Value) { FSummary = Value; }
  TBounds* Bounds() const { return FBounds.get(); }
  void SetBounds(const TBounds* Value);
  const std::string& CopyRights() const { return FCopyRights; }
  TLegs* Legs() const { return FLegs.get(); }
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
  explicit TDirections(TIWControl* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TDirections"; }
  TPersistent* GetOwner() const override { return FOrvista; }
  TIWControl* Orvista() const { return FOrvista; }

  TRoute* Add() { return static_cast<TRoute*>(TCollection::Add()); }
  TRoute* GetItem(int Index) const { return static_cast<TRoute*>(Items(Index)); }
  void SetItem(int Index, const TRoute* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TRoute>(this); }

private:
  TIWControl* FOrvista;
};

/// Turns each div block of a step instruction into "<BR>" and a font element.
std::string ConvertDivToFont(std::string_view Instruction);

} // namespace orvista
