// A Directions answer read straight into the model must give exactly what the
// general reader (the JSON tree and each route's FromJSON) gives: the same model,
// and the same failure with the same part of the model filled, for every answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvistaDirections.h"
#include "services/directions/DirectionsRequest.h"

namespace orvista {
namespace {

// 17 significant digits tell any two different doubles apart, and the sign of a negative zero is
// printed as well, so readers that differ in the last bit give different text. The longest such
// number takes 24 characters, which fits the buffer with the bar and the terminator.
void Put(std::string& Out, double Value) {
  char Buffer[40];
  std::snprintf(Buffer, sizeof Buffer, "%.17g|", Value);
  Out += Buffer;
}

void PutPath(std::string& Out, const TPolyline& Line) {
  for (int I = 0; I < Line.Path()->Count(); ++I) {
    Put(Out, Line.Path()->GetItem(I)->Latitude());
    Put(Out, Line.Path()->GetItem(I)->Longitude());
  }
  // The line end closes the path even when it has no points, so an empty path still leaves its
  // mark in the text.
  Out += '\n';
}

void PutLocation(std::string& Out, const TLocation& Location) {
  Put(Out, Location.Latitude());
  Put(Out, Location.Longitude());
}

// Every value of the model, with the routes that a previous answer left.
std::string Dump(const TDirections& Directions) {
  // The words "route", "leg" and "step" open each level, so a missing or additional item changes
  // the text even if its values are empty or zero.
  std::string Out;
  for (int R = 0; R < Directions.Count(); ++R) {
    const TRoute& Route = *Directions.GetItem(R);
    Out += "route " + Route.Summary() + "|" + Route.CopyRights() + "|";
    PutLocation(Out, *Route.Bounds()->NorthEast());
    PutLocation(Out, *Route.Bounds()->SouthWest());
    PutPath(Out, *Route.Polyline());
    for (int L = 0; L < Route.Legs()->Count(); ++L) {
      const TLeg& Leg = *Route.Legs()->GetItem(L);
      Out += "leg " + std::to_string(Leg.Distance()) + Leg.DistanceText() + "|" +
             std::to_string(Leg.Duration()) + Leg.DurationText() + "|" + Leg.StartAddress() + "|" +
             Leg.EndAddress() + "|";
      PutLocation(Out, *Leg.StartLocation());
      PutLocation(Out, *Leg.EndLocation());
      for (int S = 0; S < Leg.Steps()->Count(); ++S) {
        const TStep& Step = *Leg.Steps()->GetItem(S);
        // The mode is written as its number. It matters for an unknown mode, where both readers
        // have to leave the step's former value.
        Out += "step " + Step.Instructions() + "|" + std::to_string(Step.TravelMode()) +
               std::to_string(Step.Distance()) + Step.DistanceText() + "|" +
               std::to_string(Step.Duration()) + Step.DurationText() + "|";
        PutLocation(Out, *Step.StartLocation());
        PutLocation(Out, *Step.EndLocation());
        PutPath(Out, *Step.Polyline());
      }
    }
  }
  return Out;
}

// The model after loading Body over an earlier answer, and the failure, if any.
template <typename TLoad> std::string Outcome(TLoad Load, const std::string& Body, bool Strip) {
  TDirections Directions(nullptr);
  // Both loaders start from the same filled model, so the comparison also shows whether the
  // earlier routes were cleared or kept. The strip scope begins only afterwards and governs the
  // reading of Body alone.
  LoadDirectionsAnswerThroughTree(&Directions,
                                  test::FixtureFile("directions/driving_alternatives.json"));
  TDirectionsStripScope Scope(Strip);
  std::string Failure;
  try {
    Load(&Directions, Body);
  } catch (const std::exception& Error) {
    // The type name and the message both count: two readers that fail with different exception
    // classes or texts don't agree.
    Failure = std::string(typeid(Error).name()) + ": " + Error.what();
  }
  // The model is written out after a failure too, so the part filled before the exception is
  // compared as well.
  return Failure + "\n" + Dump(Directions);
}

// Changes the first occurrence only and works on its own copy of the text. A From that isn't found
// is reported, since otherwise the unchanged answer would be tested under a wrong name.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  size_t At = Text.find(From);
  EXPECT_NE(At, std::string::npos) << From;
  if (At != std::string::npos) Text.replace(At, From.size(), To);
  return Text;
}

TEST(DirectionsReading, DirectAndGeneralReadersAgreeOnEveryAnswer) {
  const std::string Walking = test::FixtureFile("directions/walking_ru.json");
  std::vector<std::pair<std::string, std::string>> Answers;
  for (const char* Name : {"driving_alternatives.json", "long_route.json", "walking_ru.json",
                           "bicycling_ja.json", "zero_results.json"})
    Answers.emplace_back(Name, test::FixtureFile(std::string("directions/") + Name));
  // One change of the walking answer each: kinds, numbers whose text matters,
  // duplicate and missing members, and texts that are no answer at all.
  const std::vector<std::pair<std::string, std::string>> Changes = {
      {"\"value\" : ", "\"value\" : 1.0, \"x\" : "},
      {"\"value\" : ", "\"value\" : \"12\", \"x\" : "},
      {"\"value\" : ", "\"value\" : \"12a\", \"x\" : "},
      {"\"value\" : ", "\"value\" : 3000000000, \"x\" : "},
      {"\"value\" : ", "\"value\" : -0, \"x\" : "},
      {"\"lat\" : ", "\"lat\" : -0.0, \"x\" : "},
      {"\"lat\" : ", "\"lat\" : 1e-400, \"x\" : "},
      {"\"lng\" : ", "\"lng\" : -1e-400, \"x\" : "},
      {"\"lat\" : ", "\"lat\" : \"52.5\", \"x\" : "},
      {"\"lat\" : ", "\"lat\" : true, \"x\" : "},
      {"\"lat\" : ", "\"lat\" : 123456789012345678901234567890, \"x\" : "},
      {"\"lng\" : ", "\"lng\" : 1E2, \"x\" : "},
      {"\"distance\" : {", "\"distance\" : { \"value\" : 7, \"text\" : \"first\" }, \"y\" : {"},
      {"\"distance\" : {", "\"distance\" : [], \"y\" : {"},
      {"\"steps\" : [", "\"steps\" : 5, \"y\" : ["},
      {"\"steps\" : [", "\"steps\" : [ 1, "},
      {"\"legs\" : [", "\"legs\" : { \"a\" : 1 }, \"y\" : ["},
      {"\"routes\" : [", "\"routes\" : [ [], "},
      {"\"routes\" : [", "\"routes\" : {}, \"y\" : ["},
      {"\"routes\" : [", "\"routez\" : ["},
      {"\"travel_mode\" : \"WALKING\"", "\"travel_mode\" : 1"},
      {"\"html_instructions\" : ", "\"html_instructions\" : 15, \"x\" : "},
      {"\"html_instructions\" : ", "\"html_instructions\" : null, \"x\" : "},
      {"\"points\" : ", "\"points\" : false, \"x\" : "},
      {"\"points\" : ", "\"points\" : 12, \"x\" : "},
      {"\"northeast\" : {", "\"northwest\" : {"},
      {"\"summary\" : ", "\"summary\" : [1], \"x\" : "},
      {"\"status\" : ", "\"status\" : tru, \"x\" : "},
      {"{", "\xEF\xBB\xBF{"},
      {"{", "[1] {"},
  };
  // Most changes put a new value under the tested name and move the old one to an unused name:
  // "value" : 200 would become "value" : 1.0, "x" : 200. The rest of the answer stays well formed,
  // so only the new value makes a difference.
  for (const auto& [From, To] : Changes)
    Answers.emplace_back(From + " -> " + To, Replaced(Walking, From, To));
  Answers.emplace_back("trailing text", Walking + "x");
  // The byte FF can't occur in UTF-8, and it is placed inside the summary text, where the
  // structure of the JSON is not disturbed.
  Answers.emplace_back("not UTF-8", Replaced(Walking, "\"summary\" : \"", "\"summary\" : \"\xFF"));
  // The brackets balance, so only the depth of 300 levels sets this text apart. Both readers have
  // to treat such nesting alike.
  Answers.emplace_back("deep", std::string(300, '[') + std::string(300, ']'));
  Answers.emplace_back("scalar", "12");
  for (const auto& [What, Body] : Answers) {
    SCOPED_TRACE(What);
    // Both settings are tried because the instructions take a different path through the text
    // conversion in each.
    for (bool Strip : {false, true}) {
      std::string Direct = Outcome(LoadDirectionsAnswer, Body, Strip);
      std::string General = Outcome(LoadDirectionsAnswerThroughTree, Body, Strip);
      // Compared as a truth value so that a mismatch prints 300 characters of each side rather
      // than the whole dumps. The failure text comes first in them and is therefore shown.
      EXPECT_TRUE(Direct == General) << Direct.substr(0, 300) << "\n---\n"
                                     << General.substr(0, 300);
    }
  }
}

} // namespace
} // namespace orvista
