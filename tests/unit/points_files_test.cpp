// The point loaders: rows and features that are added, and every one that is not,
// reported with the line where it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "orvista/IWOrvistaPointSet.h"

namespace orvista {
namespace {

// One error a loader should report. Only a piece of the message is compared, so the rest of the
// wording may change without breaking the tests.
struct TExpectedError {
  size_t Line;
  std::string Part; // a piece of the message
};

// Compares the errors in order, so they must be listed as they occur in the text. The size check
// protects the indexing below, but when it fails it leaves only this helper and the calling test
// goes on.
void ExpectErrors(const TPointFileReport& Report, const std::vector<TExpectedError>& Expected,
                  const std::string& Name) {
  ASSERT_EQ(Report.Errors.size(), Expected.size()) << Name;
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Report.Errors[I].Line, Expected[I].Line) << Name << " #" << I;
    EXPECT_NE(Report.Errors[I].Message.find(Expected[I].Part), std::string::npos)
        << Name << " #" << I << ": " << Report.Errors[I].Message;
  }
}

TEST(PointFiles, CsvRowsAreAddedOrReportedWithTheirLine) {
  struct TCase {
    std::string Name, Text;
    size_t Added;
    std::vector<TExpectedError> Errors;
  };
  const TCase Cases[] = {
      {"no header", "48.85,2.35,7,Paris,2\n51.5,-0.12\n", 2, {}},
      {"header in any order, CRLF, BOM",
       "\xEF\xBB\xBFId,Name,Lng,Lat\r\n5,\"Ville, \"\"quoted\"\"\",2.35,48.85\r\n",
       1,
       {}},
      {"bad numbers and ranges",
       "lat,lon,id\n1,2,3\nx,2,3\n91,2,3\n1,2,-4\n1,2,4294967296\n\n1,181,5\n1,2,3,4\n",
       1,
       {{3, "latitude is not a number"},
        {4, "latitude outside"},
        {5, "id"},
        {6, "id"},
        {8, "longitude outside"},
        {9, "more fields"}}},
      {"too few fields and a long title",
       "1\n1,2,3," + std::string(300, 't') + "\n1,2\n",
       1,
       {{1, "latitude and a longitude"}, {2, "title longer"}}},
      {"quoted line break counts lines",
       "1,2,3,\"two\nlines\"\n5,x\n",
       1,
       {{3, "longitude is not a number"}}},
      {"open quote", "1,2\n3,4,5,\"never closed\n", 1, {{2, "not closed"}}},
      {"style out of range", "1,2,3,t,65536\n1,2,3,t,65535\n", 1, {{1, "style"}}},
  };
  for (const auto& Case : Cases) {
    // Each case gets a fresh set, so the set's count must equal the number reported as added: a
    // rejected row leaves nothing behind.
    TMapPointSet Set;
    TPointFileReport Report = ReadPointsCSV(Case.Text, Set);
    EXPECT_EQ(Report.Added, Case.Added) << Case.Name;
    EXPECT_EQ(Set.Count(), Case.Added) << Case.Name;
    ExpectErrors(Report, Case.Errors, Case.Name);
  }
}

TEST(PointFiles, CsvValuesArriveInThePointSet) {
  TMapPointSet Set;
  // The header puts longitude first, so values read by position instead of by name would come out
  // swapped.
  auto Report = ReadPointsCSV("lon,lat,title,style\n2.35,48.85,\"Paris, \"\"FR\"\"\",4\n"
                              "-0.12,51.5,,\n",
                              Set);
  ASSERT_TRUE(Report.Ok());
  ASSERT_EQ(Set.Count(), 2u);
  EXPECT_EQ(Set.Latitude(0), 48.85);
  EXPECT_EQ(Set.Longitude(0), 2.35);
  EXPECT_EQ(Set.Title(0), "Paris, \"FR\"");
  EXPECT_EQ(Set.Style(0), 4);
  EXPECT_EQ(Set.UserId(1), 1u); // without an id column: the point's index
  // A header that names no latitude or longitude makes every row useless, so the whole text is
  // refused with an exception instead of one error for each row.
  EXPECT_THROW(ReadPointsCSV("name,id\nx,1\n", Set), EConvertError);
}

TEST(PointFiles, GeoJsonFeaturesAreAddedOrReportedWithTheirLine) {
  const std::string Text = R"({"type": "FeatureCollection",
"features": [
  {"type": "Feature", "id": 12, "geometry": {"type": "Point", "coordinates": [2.35, 48.85]},
   "properties": {"title": "Paris", "style": 2}},
  {"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[0, 0], [1, 1]]}},
  {"type": "Feature", "geometry": {"type": "Point", "coordinates": [200, 10]}},
  {"type": "Feature", "geometry": {"type": "Point", "coordinates": ["a", 10]}},
  {"type": "Feature", "geometry": {"type": "Point", "coordinates": [1, 2]},
   "properties": {"id": -3}},
  42,
  {"type": "Feature", "geometry": {"type": "Point", "coordinates": [-0.12, 51.5, 30]},
   "properties": {"id": 7, "name": "London"}},
  {"type": "Feature", "geometry": null}
]})";
  TMapPointSet Set;
  TPointFileReport Report = ReadPointsGeoJSON(Text, Set);
  EXPECT_EQ(Report.Added, 2u);
  ExpectErrors(Report,
               {{5, "not a Point"},
                {6, "longitude outside"},
                {7, "not numbers"},
                {8, "id"},
                {10, "not a Feature"},
                {13, "no geometry"}},
               "features");
  ASSERT_EQ(Set.Count(), 2u);
  // The id may stand on the feature itself, as here, or among its properties, as for the second
  // point.
  EXPECT_EQ(Set.UserId(0), 12u);
  EXPECT_EQ(Set.Title(0), "Paris");
  EXPECT_EQ(Set.Style(0), 2);
  EXPECT_EQ(Set.Latitude(1), 51.5);
  EXPECT_EQ(Set.UserId(1), 7u);
  // The property "name" serves as the title when there is no "title".
  EXPECT_EQ(Set.Title(1), "London");
}

TEST(PointFiles, TextsThatAreNoCollectionThrow) {
  // Empty text, an array, a lone Feature and broken JSON give no list of features to report on, so
  // they throw instead of returning a report.
  for (std::string Text : {"", "[1, 2]", R"({"type": "Feature"})",
                           "{\"type\": \"FeatureCollection\",\n \"features\": [\n {\"a\": }]}"}) {
    TMapPointSet Set;
    EXPECT_THROW(ReadPointsGeoJSON(Text, Set), Exception) << Text;
  }
  try {
    TMapPointSet Set;
    ReadPointsGeoJSON("{\"type\": \"FeatureCollection\",\n\"features\": [\n{\"a\": }]}", Set);
  } catch (const Exception& E) {
    // The value after "a" is missing on the third line of the text, and the message has to lead
    // the user there.
    EXPECT_NE(std::string(E.what()).find("line 3"), std::string::npos) << E.what();
  }
}

TEST(PointFiles, FilesAreReadFromDisk) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  auto Dir =
      std::filesystem::temp_directory_path() / ("orvista-points-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(Dir / "p.csv") << "lat,lon\n1,2\n3,x\n";
  std::ofstream(Dir / "p.geojson")
      << R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}}]})";
  TMapPointSet Set;
  auto Csv = LoadPointsCSV((Dir / "p.csv").string(), Set);
  EXPECT_EQ(Csv.Added, 1u);
  ExpectErrors(Csv, {{3, "longitude"}}, "csv file");
  // The same set is passed again: loading appends, so one point from each file makes the two
  // expected below.
  EXPECT_EQ(LoadPointsGeoJSON((Dir / "p.geojson").string(), Set).Added, 1u);
  EXPECT_EQ(Set.Count(), 2u);
  // A file that cannot be opened throws; it does not come back as an empty report.
  EXPECT_THROW(LoadPointsCSV((Dir / "missing.csv").string(), Set), Exception);
  std::filesystem::remove_all(Dir);
}

} // namespace
} // namespace orvista
