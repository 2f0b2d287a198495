// The directions request against a loopback stand-in of the Directions service:
// URLs, the model filled from full answers, per-request stripping, failures.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "fixtures/FixtureServer.h"
#include "services/directions/DirectionsRequest.h"

namespace orvista {
namespace {

using test::FixtureFile;
using test::FixtureRequest;
using test::FixtureResponse;
using test::FixtureServer;

// The server answers on this path, and DirectionsURL adds the same path to the endpoint, so the
// two have to match.
constexpr const char* kPath = "/maps/api/directions/json";

// Takes the body by value and moves it into the response. The status can differ from 200, for
// answers that carry JSON along with an error.
FixtureResponse JsonAnswer(std::string Body, int Status = 200) {
  return FixtureResponse{Status, "application/json; charset=UTF-8", std::move(Body), {}};
}

// Each test gets a new server and an empty model. Within one test both persist, and the failure
// tests rely on that to see what a later request does to earlier routes.
class DirectionsRequest : public ::testing::Test {
protected:
  // The defaults give the shortest query: driving and the default language add no parameter, and a
  // null waypoint list leaves that parameter out.
  std::string Url(const std::string& Origin = "Berlin", const std::string& Destination = "Potsdam",
                  bool Alternatives = false, TTravelMode Mode = tmDriving, TUnits Units = usMetric,
                  TLanguageName Language = lnDefault, bool AvoidHighways = false,
                  bool AvoidTolls = false, const TStrings* WayPoints = nullptr,
                  bool Optimize = false) {
    return DirectionsURL(Server.BaseUrl(), Origin, Destination, Alternatives, Mode, Units, Language,
                         AvoidHighways, AvoidTolls, WayPoints, Optimize);
  }
  // Runs one request for the answer Body and returns the target the service saw.
  std::string Fetch(const std::string& Body, const std::string& RequestUrl, bool Strip = false) {
    Server.Answer(kPath, JsonAnswer(Body));
    // The log is cleared first, so the last entry is the request made here. If none arrived, the
    // result is the empty string and not the target of an earlier call.
    Server.ClearRequests();
    // An exception from the request passes on to the caller, so tests that expect one install the
    // answer and call FetchDirections themselves.
    FetchDirections(&Directions, RequestUrl, Strip);
    auto Requests = Server.Requests();
    return Requests.empty() ? "" : Requests.back().Target;
  }

  FixtureServer Server;
  TDirections Directions{nullptr};
};

TEST_F(DirectionsRequest, UrlsOfEveryParameterCombination) {
  const std::string Base = "/maps/api/directions/json?origin=";
  // An empty list is not the same as a null one: it writes "waypoints=" with nothing after it, or
  // only the optimize prefix, while null omits the parameter.
  TStringList None;
  // The second waypoint has characters with a meaning in the query. They are escaped as %26, %3D
  // and %7C, while the bar between two waypoints is written as it is, so the service can tell the
  // two apart.
  TStringList Two{"Leipzig Hbf", "A&B=c|d"};
  // Target is the complete text the service receives, so the order of the parameters is checked
  // too. When both roads are avoided, tolls come before highways. Letters outside ASCII are
  // escaped byte by byte: the two UTF-8 bytes of "ö" become %C3%B6.
  struct Case {
    std::string Target;
    std::string Origin, Destination;
    bool Alternatives;
    TTravelMode Mode;
    TUnits Units;
    TLanguageName Language;
    bool Highways, Tolls;
    const TStrings* WayPoints;
    bool Optimize;
  } Cases[] = {
      {Base + "Berlin&destination=Potsdam&alternatives=false&units=metric&sensor=false", "Berlin",
       "Potsdam", false, tmDriving, usMetric, lnDefault, false, false, nullptr, false},
      {Base + "52.52,13.40&destination=Potsdam&alternatives=true&mode=walking&units=imperial"
              "&language=pt-BR&sensor=false",
       "52.52,13.40", "Potsdam", true, tmWalking, usImperial, lnPortuguese_Brazil, false, false,
       nullptr, false},
      {Base + "Unter%20den%20Linden%201&destination=K%C3%B6ln&alternatives=false"
              "&mode=bicycling&units=metric&language=de&avoid=tolls|highways&sensor=false",
       "Unter den Linden 1", "K\xC3\xB6ln", false, tmBicycling, usMetric, lnGerman, true, true,
       nullptr, false},
      {Base + "a&destination=b&alternatives=false&units=metric&avoid=highways&sensor=false", "a",
       "b", false, tmDriving, usMetric, lnDefault, true, false, nullptr, false},
      {Base + "a&destination=b&alternatives=false&units=metric&avoid=tolls&sensor=false", "a", "b",
       false, tmDriving, usMetric, lnDefault, false, true, nullptr, false},
      {Base + "a&destination=b&alternatives=false&units=metric&waypoints=&sensor=false", "a", "b",
       false, tmDriving, usMetric, lnDefault, false, false, &None, false},
      {Base + "a&destination=b&alternatives=false&units=metric&waypoints=optimize:true|"
              "&sensor=false",
       "a", "b", false, tmDriving, usMetric, lnDefault, false, false, &None, true},
      {Base + "a&destination=b&alternatives=false&units=metric&language=zh-TW&avoid=tolls"
              "&waypoints=optimize:true|Leipzig%20Hbf|A%26B%3Dc%7Cd&sensor=false",
       "a", "b", false, tmDriving, usMetric, lnChinese_Tradtional, false, true, &Two, true},
      {Base + "a&destination=b&alternatives=false&units=metric"
              "&waypoints=Leipzig%20Hbf|A%26B%3Dc%7Cd&sensor=false",
       "a", "b", false, tmDriving, usMetric, lnDefault, false, false, &Two, false},
  };
  for (const Case& C : Cases) {
    // The answer "{}" has no routes, so the model stays empty and only the URL matters here.
    EXPECT_EQ(Fetch("{}", Url(C.Origin, C.Destination, C.Alternatives, C.Mode, C.Units, C.Language,
                              C.Highways, C.Tolls, C.WayPoints, C.Optimize)),
              C.Target);
  }
  // The query reaches the service unchanged: the ampersand of the waypoint stays
  // inside its value.
  auto Last = Server.Requests().back();
  // This request is the last case of the table, whose waypoint "A&B=c|d" would show a bare "&B" if
  // the ampersand were sent unescaped.
  EXPECT_EQ(Last.Query.find("&B"), std::string::npos);
  // A trailing "/" of the endpoint setting does not double the path's.
  EXPECT_EQ(DirectionsURL("http://h:1/", "a", "b", false, tmDriving, usMetric, lnDefault, false,
                          false, nullptr, false),
            "http://h:1/maps/api/directions/json?origin=a&destination=b&alternatives=false"
            "&units=metric&sensor=false");
}

TEST_F(DirectionsRequest, AFullAnswerFillsTheModel) {
  // Stripping is off by default in Fetch, so the instructions checked below keep their markup.
  Fetch(FixtureFile("directions/driving_alternatives.json"), Url());
  ASSERT_EQ(Directions.Count(), 2);

  TRoute* Route = Directions.GetItem(0);
  EXPECT_EQ(Route->Summary(), "A115");
  EXPECT_EQ(Route->CopyRights(), "Map data \xC2\xA9"
                                 "2024 Google");
  EXPECT_EQ(Route->Bounds()->NorthEast()->Latitude(), 52.52);
  EXPECT_EQ(Route->Bounds()->NorthEast()->Longitude(), 13.40495);
  EXPECT_EQ(Route->Bounds()->SouthWest()->Latitude(), 52.39886);
  EXPECT_EQ(Route->Bounds()->SouthWest()->Longitude(), 13.06021);
  TPath* Overview = Route->Polyline()->Path();
  // The count is asserted, not merely expected, because the lines below index into the path.
  ASSERT_EQ(Overview->Count(), 11);
  EXPECT_EQ(Overview->GetItem(3)->Latitude(), 52.51503);
  EXPECT_EQ(Overview->GetItem(3)->Longitude(), 13.3811);
  EXPECT_EQ(Overview->GetItem(10)->Latitude(), 52.39886);

  ASSERT_EQ(Route->Legs()->Count(), 2);
  TLeg* Leg = Route->Legs()->GetItem(0);
  // The number and its text are separate members of the answer and are stored separately. 5028 is
  // not rounded to match "5.0 km", nor 405 seconds to match "7 mins".
  EXPECT_EQ(Leg->Distance(), 5028);
  EXPECT_EQ(Leg->DistanceText(), "5.0 km");
  EXPECT_EQ(Leg->Duration(), 405);
  EXPECT_EQ(Leg->DurationText(), "7 mins");
  EXPECT_EQ(Leg->StartAddress(), "Unter den Linden, 10117 Berlin, Germany");
  EXPECT_EQ(Leg->EndAddress(), "Wannsee, 14109 Berlin, Germany");
  EXPECT_EQ(Leg->StartLocation()->Latitude(), 52.5200066);
  EXPECT_EQ(Leg->EndLocation()->Longitude(), 13.3095);
  ASSERT_EQ(Leg->Steps()->Count(), 3);
  TStep* Step = Leg->Steps()->GetItem(2);
  // The toll note comes as a div block in the answer and appears here in the form that
  // ConvertDivToFont gives it.
  EXPECT_EQ(Step->Instructions(),
            "Take the ramp onto <b>A115</b><BR><font size=\"7\">Toll road</font>");
  EXPECT_EQ(Step->Distance(), 3502);
  EXPECT_EQ(Step->DistanceText(), "3.5 km");
  EXPECT_EQ(Step->Duration(), 180);
  EXPECT_EQ(Step->DurationText(), "3 mins");
  EXPECT_EQ(Step->TravelMode(), tmDriving);
  EXPECT_EQ(Step->StartLocation()->Latitude(), 52.5096);
  EXPECT_EQ(Step->EndLocation()->Longitude(), 13.3095);
  ASSERT_EQ(Step->Polyline()->Path()->Count(), 4);
  EXPECT_EQ(Step->Polyline()->Path()->GetItem(1)->Latitude(), 52.4985);
  EXPECT_EQ(Step->Polyline()->Path()->GetItem(1)->Longitude(), 13.35222);

  // The second route must carry its own data. Its summary also has a quotation mark, which is
  // escaped in the JSON and has to arrive bare.
  TRoute* Second = Directions.GetItem(1);
  EXPECT_EQ(Second->Summary(), "B2 \"Heerstra\xC3\x9F"
                               "e\" and A100");
  EXPECT_EQ(Second->Legs()->GetItem(0)->Steps()->GetItem(0)->Distance(), 35010);

  // The steps of a route as text, after what the list already held.
  TStringList Lines{"earlier"};
  // The steps of both legs are listed in one run, three of the first and two of the second, with
  // no line between the legs. The distance text of each step follows in brackets.
  ListDirectionSteps(&Directions, &Lines, 0);
  EXPECT_EQ(Lines.Lines(),
            (std::vector<std::string>{
                "earlier",
                "Head <b>west</b> on <b>Unter den Linden</b> toward <b>Charlottenstra\xC3\x9F"
                "e</b> (0.1 km)",
                "Turn <b>left</b> onto <b>Ebertstra\xC3\x9F"
                "e</b> (1.4 km)",
                "Take the ramp onto <b>A115</b><BR><font size=\"7\">Toll road</font> (3.5 km)",
                "Continue onto <b>B1</b> (7.9 km)",
                "Turn <b>right</b> onto <b>Breite Stra\xC3\x9F"
                "e</b><BR><font size=\"7\">Pass by "
                "the church (on the left)</font><BR><font size=\"7\">Destination will be on the "
                "right</font> (10.4 km)"}));
  // Two routes allow the indexes 0 and 1. Both bad indexes have to be refused before anything is
  // added, so the list keeps its 1 + 5 = 6 lines.
  EXPECT_THROW(ListDirectionSteps(&Directions, &Lines, 2), EListError);
  EXPECT_THROW(ListDirectionSteps(&Directions, &Lines, -1), EListError);
  EXPECT_EQ(Lines.Count(), 6);
}

TEST_F(DirectionsRequest, NonAsciiAnswersAndEveryTravelMode) {
  Fetch(FixtureFile("directions/walking_ru.json"), Url());
  ASSERT_EQ(Directions.Count(), 1);
  TRoute* Route = Directions.GetItem(0);
  // The texts are compared as UTF-8 bytes, so this source has to stay saved in UTF-8.
  EXPECT_EQ(Route->Summary(), "Тверская ул.");
  TLeg* Leg = Route->Legs()->GetItem(0);
  EXPECT_EQ(Leg->StartAddress(), "Тверская ул., 1, Москва, Россия, 125009");
  EXPECT_EQ(Leg->DistanceText(), "0,2 км");
  TStep* Walk = Leg->Steps()->GetItem(0);
  EXPECT_EQ(Walk->TravelMode(), tmWalking);
  // The markup is kept because this request doesn't strip, in contrast to the Japanese answer
  // below.
  EXPECT_EQ(Walk->Instructions(), "Идите на <b>юг</b> по <b>Тверской ул.</b>");
  EXPECT_EQ(Walk->DurationText(), "3 мин.");
  // A transit step keeps the mode of a new step; its one-unit move east is the last point.
  TStep* Transit = Leg->Steps()->GetItem(1);
  EXPECT_EQ(Transit->TravelMode(), tmDriving);
  ASSERT_EQ(Transit->Polyline()->Path()->Count(), 2);
  EXPECT_EQ(Transit->Polyline()->Path()->GetItem(1)->Longitude(), 37.62302);

  // The same model is used again, now with stripping. The new answer replaces the Russian route,
  // so the count is 1 and not 2.
  Fetch(FixtureFile("directions/bicycling_ja.json"), Url(), true);
  ASSERT_EQ(Directions.Count(), 1);
  // Leg has to be fetched anew: the object it pointed to belonged to the route that the second
  // request replaced.
  Leg = Directions.GetItem(0)->Legs()->GetItem(0);
  EXPECT_EQ(Leg->StartAddress(), "日本、〒100-0005 東京都千代田区丸の内１丁目");
  TStep* Ride = Leg->Steps()->GetItem(0);
  EXPECT_EQ(Ride->TravelMode(), tmBicycling);
  EXPECT_EQ(Ride->Instructions(), "北西に進む");
  EXPECT_EQ(Ride->DurationText(), "1分");
  ASSERT_EQ(Ride->Polyline()->Path()->Count(), 3);
  EXPECT_EQ(Ride->Polyline()->Path()->GetItem(1)->Latitude(), 35.68119);
  EXPECT_EQ(Ride->Polyline()->Path()->GetItem(1)->Longitude(), 139.76711);
  EXPECT_EQ(Directions.GetItem(0)->CopyRights(), "地図データ ©2024 Google, ZENRIN");
}

TEST_F(DirectionsRequest, TwoRequestsAtOnceEachStripAsTheyAsked) {
  const std::string Answer = FixtureFile("directions/driving_alternatives.json");
  // The service answers slowly and one request at a time, so both requests are in
  // flight, each with its own setting made, while the other's answer is parsed.
  Server.Answer(kPath, [&Answer](const FixtureRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return JsonAnswer(Answer);
  });
  // Each request passes its own strip setting. The process-wide one is remembered here to show at
  // the end that neither request left its choice behind.
  const bool Before = TDirectionsStripHTML;
  for (int Round = 0; Round < 3; ++Round) {
    TDirections Stripped(nullptr), Kept(nullptr);
    // Holds both threads until the second has arrived, so the requests start together. A latch can
    // be used only once, hence a new one for each round.
    std::latch Start(2);
    // Each thread fills a model of its own, so a mix-up in the texts can come only from the strip
    // setting and not from shared routes.
    auto Run = [&](TDirections* Target, bool Strip) {
      Start.arrive_and_wait();
      FetchDirections(Target, Url(), Strip);
    };
    std::thread A(Run, &Stripped, true), B(Run, &Kept, false);
    // Both threads have to be finished before the models are read, since nothing else orders their
    // writes before the checks.
    A.join();
    B.join();
    ASSERT_EQ(Stripped.Count(), 2);
    ASSERT_EQ(Kept.Count(), 2);
    auto Text = [](TDirections& D, int Leg, int Step) {
      return D.GetItem(0)->Legs()->GetItem(Leg)->Steps()->GetItem(Step)->Instructions();
    };
    EXPECT_EQ(Text(Stripped, 0, 0), "Head west on Unter den Linden toward Charlottenstra\xC3\x9F"
                                    "e");
    // This step holds a div block, so it shows both effects of stripping: the bold tags are gone
    // and the block starts on a new line after CR LF.
    EXPECT_EQ(Text(Stripped, 0, 2), "Take the ramp onto A115\r\nToll road");
    EXPECT_EQ(Text(Kept, 0, 0),
              "Head <b>west</b> on <b>Unter den Linden</b> toward <b>Charlottenstra\xC3\x9F"
              "e</b>");
    // The second leg is checked as well, so a setting that changed halfway through an answer would
    // be noticed.
    EXPECT_EQ(Text(Kept, 1, 0), "Continue onto <b>B1</b>");
  }
  EXPECT_EQ(TDirectionsStripHTML, Before);
}

TEST_F(DirectionsRequest, FailuresLeaveTheModelAsStated) {
  // A sound route placed ahead of the bad one shows that the routes read before a failure stay in
  // the model.
  const std::string Good = R"({"legs": [{"end_address": "G"}], "summary": "good"})";
  // The earlier routes are dropped only once a "routes" array has been found. Text that is no JSON
  // object, or has no such member, leaves them and raises nothing; a "routes" of another kind
  // raises and leaves them too. An empty array clears the model, whatever the HTTP status or the
  // status member says.
  struct Case {
    const char* Name;
    FixtureResponse Answer;
    // The kind of failure expected: no exception, EInvalidCast for a wrong JSON kind, or
    // EConvertError for a value that can't be converted.
    enum { None, Cast, Convert } Error;
    int Routes; // routes afterwards; -1: the two earlier routes untouched
    const char* LastSummary;
  } Cases[] = {
      {"empty body", JsonAnswer(""), Case::None, -1, nullptr},
      {"not JSON", JsonAnswer("<html>busy</html>"), Case::None, -1, nullptr},
      {"cut JSON", JsonAnswer("{\"routes\": ["), Case::None, -1, nullptr},
      {"array at the top", JsonAnswer("[{\"routes\": []}]"), Case::None, -1, nullptr},
      {"no routes", JsonAnswer(R"({"status": "REQUEST_DENIED", "error_message": "key"})"),
       Case::None, -1, nullptr},
      {"404 page", FixtureResponse{404, "text/html", "<h1>Not Found</h1>", {}}, Case::None, -1,
       nullptr},
      {"routes not an array", JsonAnswer(R"({"routes": {"0": {}}})"), Case::Cast, -1, nullptr},
      {"a route not an object", JsonAnswer("{\"routes\": [" + Good + ", 5]}"), Case::Cast, 1,
       "good"},
      {"a malformed member",
       JsonAnswer("{\"routes\": [" + Good +
                  R"(, {"legs": [{"distance": {"value": 12.5}}],
                                             "summary": "late"}]})"),
       Case::Convert, 2, ""},
      {"error status", JsonAnswer(FixtureFile("directions/zero_results.json")), Case::None, 0,
       nullptr},
      {"error status 500", JsonAnswer(R"({"routes": [], "status": "UNKNOWN_ERROR"})", 500),
       Case::None, 0, nullptr},
      // One ill-formed byte does not cost the answer: it reads as U+FFFD.
      {"bad UTF-8",
       JsonAnswer("{\"routes\": [{\"legs\": [], \"summary\": \"A\xFF"
                  "B\"}]}"),
       Case::None, 1,
       "A\xEF\xBF\xBD"
       "B"},
  };
  const std::string Earlier = FixtureFile("directions/driving_alternatives.json");
  for (const Case& C : Cases) {
    // Each case starts again from the two earlier routes, because the case before it may have
    // cleared or replaced them.
    Fetch(Earlier, Url());
    ASSERT_EQ(Directions.Count(), 2);
    // Fetch installs its own answer on this path, so the answer of the case can be set only after
    // it.
    Server.Answer(kPath, C.Answer);
    auto Run = [&] { FetchDirections(&Directions, Url(), false); };
    if (C.Error == Case::Cast) {
      // For "a route not an object" the good route is in place when the 5 is reached, so one route
      // remains. The earlier two are gone by then.
      EXPECT_THROW(Run(), EInvalidCast) << C.Name;
    } else if (C.Error == Case::Convert) {
      // Here the bad route is already added when 12.5 fails, so two routes remain. Its summary is
      // read after the legs, which is why "late" never arrives and the last summary is empty.
      EXPECT_THROW(Run(), EConvertError) << C.Name;
    } else {
      EXPECT_NO_THROW(Run()) << C.Name;
    }
    if (C.Routes < 0) {
      ASSERT_EQ(Directions.Count(), 2) << C.Name;
      // The count alone could also fit two new routes, so the summary of the first and the single
      // leg of the second identify the earlier ones.
      EXPECT_EQ(Directions.GetItem(0)->Summary(), "A115") << C.Name;
      EXPECT_EQ(Directions.GetItem(1)->Legs()->Count(), 1) << C.Name;
    } else {
      ASSERT_EQ(Directions.Count(), C.Routes) << C.Name;
      // With no routes left there is no last one to look at, and the index would be -1.
      if (C.Routes > 0) {
        EXPECT_EQ(Directions.GetItem(C.Routes - 1)->Summary(), C.LastSummary) << C.Name;
      }
    }
  }
  // The malformed route keeps the leg appended before its failing member.
  Fetch(Earlier, Url());
  Server.Answer(kPath, JsonAnswer(R"({"routes": [{"legs": [{"end_address": "E",
                                       "distance": {"value": 12.5}}]}]})"));
  // The table above looks only at counts and summaries. This case goes on to the leg, whose
  // address is stored before the distance value stops the reading.
  EXPECT_THROW(FetchDirections(&Directions, Url(), false), EConvertError);
  ASSERT_EQ(Directions.Count(), 1);
  EXPECT_EQ(Directions.GetItem(0)->Legs()->GetItem(0)->EndAddress(), "E");
}

TEST_F(DirectionsRequest, AnUnreachableServiceRaisesAndKeepsThePreviousRoutes) {
  Fetch(FixtureFile("directions/driving_alternatives.json"), Url());
  // Built by the same function as a normal request, so the message can be compared with the
  // complete URL, query included.
  const std::string Closed =
      DirectionsURL("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()), "Berlin",
                    "Potsdam", false, tmDriving, usMetric, lnDefault, false, false, nullptr, false);
  try {
    FetchDirections(&Directions, Closed, false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot open URL " + Closed);
  }
  // The connection fails before there is an answer to read, so the model is not touched and both
  // routes remain.
  EXPECT_EQ(Directions.Count(), 2);
}

TEST(DirectionsDisplay, RenderAndRemoveScripts) {
  TStringList Empty;
  // The second waypoint has an apostrophe, a backslash and a line end, each of which would break a
  // single-quoted script string if it were written as it is.
  TStringList Two{"Leipzig", "O'Brien \\ Str.\r\n"};
  struct Case {
    std::string Origin;
    TTravelMode Mode;
    bool Highways, Tolls, Optimize;
    const TStrings* WayPoints;
    std::string Script;
  } Cases[] = {
      {"Berlin", tmDriving, false, false, false, nullptr,
       "calcDirections(\"Berlin\", \"Potsdam\", google.maps.TravelMode.DRIVING, false, false, "
       "[], false);"},
      {"Berlin", tmWalking, true, false, true, &Empty,
       "calcDirections(\"Berlin\", \"Potsdam\", google.maps.TravelMode.WALKING, true, false, "
       "[], true);"},
      {"Say \"hi\"\\", tmBicycling, false, true, false, &Two,
       "calcDirections(\"Say \\\"hi\\\"\\\\\", \"Potsdam\", google.maps.TravelMode.BICYCLING, "
       "false, true, [{ location: 'Leipzig'}, { location: 'O\\'Brien \\\\ Str.\\r\\n'}], "
       "false);"},
  };
  // Null and an empty list both give "[]" here, unlike in the request URL, where the two differ.
  // The optimize flag is passed on even when there are no waypoints.
  for (const Case& C : Cases)
    EXPECT_EQ(RenderDirectionsScript(C.Origin, "Potsdam", C.Mode, C.Highways, C.Tolls, C.WayPoints,
                                     C.Optimize),
              C.Script);
  // The script tests the display object first, so running it on a page where that variable is
  // still null does nothing instead of raising a script error.
  EXPECT_EQ(kRemoveDirectionsScript, "if (directionsDisplay) directionsDisplay.setMap(null);");
}

} // namespace
} // namespace orvista
