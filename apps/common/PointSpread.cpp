/*
 * Generates a repeatable list of map points in three layers: around weighted cities, around random
 * towns, and loose over the land boxes. One generator supplies the random numbers in sequence, so
 * the order and number of draws are part of the result: an added draw or table row changes the
 * points for a given seed. The layers are filled one after the other into the same list, which is
 * then shuffled.
 */
#include "PointSpread.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvista::apps {

namespace {
// splitmix64: fixed arithmetic, so the spread does not depend on the library.
struct TRandom {
  uint64_t State;
  uint64_t Next() {
    uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  // The top 53 bits match a double's precision, giving values from 0 up to but not including 1.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Between(double Low, double High) { return Low + (High - Low) * Uniform(); }
  double Normal() {
    // Box-Muller transform: two uniform draws give one normal value. The floor keeps log away from
    // 0, which Uniform can return.
    double U = std::max(Uniform(), 1e-300), V = Uniform();
    return std::sqrt(-2 * std::log(U)) * std::cos(2 * std::numbers::pi * V);
  }
};

struct TPlace {
  double Latitude, Longitude, Weight, Spread; // Spread: standard deviation in degrees
};

// Rough boxes of inhabited land: south, west, north, east.
constexpr double kLand[][4] = {{25, -124, 49, -68}, {49, -128, 60, -60},  {15, -105, 25, -87},
                               {-35, -72, 5, -38},  {36, -9, 60, 30},     {45, 30, 58, 60},
                               {-30, -15, 30, 42},  {8, 68, 30, 90},      {20, 100, 45, 122},
                               {30, 125, 45, 142},  {-38, 114, -15, 152}, {5, 95, 20, 125},
                               {35, 60, 50, 100},   {-45, 166, -34, 178}};

constexpr TPlace kCities[] = {
    {35.68, 139.69, 37, 0.35}, {28.61, 77.21, 31, 0.3},   {31.23, 121.47, 27, 0.3},
    {-23.55, -46.63, 22, 0.3}, {19.43, -99.13, 22, 0.3},  {30.04, 31.24, 21, 0.25},
    {19.08, 72.88, 20, 0.2},   {39.90, 116.41, 20, 0.3},  {23.81, 90.41, 21, 0.2},
    {34.69, 135.50, 19, 0.25}, {40.71, -74.01, 19, 0.35}, {24.86, 67.01, 16, 0.2},
    {-34.60, -58.38, 15, 0.3}, {41.01, 28.98, 15, 0.25},  {22.57, 88.36, 15, 0.2},
    {14.60, 120.98, 14, 0.2},  {6.52, 3.38, 14, 0.25},    {-22.91, -43.17, 13, 0.25},
    {55.76, 37.62, 12, 0.3},   {34.05, -118.24, 12, 0.4}, {51.51, -0.13, 9, 0.3},
    {48.86, 2.35, 11, 0.25},   {-6.21, 106.85, 11, 0.25}, {13.76, 100.50, 10, 0.25},
    {37.57, 126.98, 10, 0.25}, {41.88, -87.63, 9, 0.3},   {-12.05, -77.04, 10, 0.2},
    {35.69, 51.39, 9, 0.2},    {52.52, 13.40, 4, 0.2},    {40.42, -3.70, 6, 0.2},
    {43.65, -79.38, 6, 0.25},  {-33.87, 151.21, 5, 0.3},  {-37.81, 144.96, 5, 0.3},
    {1.35, 103.82, 6, 0.1},    {25.20, 55.27, 3, 0.15},   {45.46, 9.19, 4, 0.2},
    {50.85, 4.35, 2, 0.15},    {52.37, 4.90, 2, 0.15},    {59.33, 18.07, 2, 0.15},
    {-33.92, 18.42, 4, 0.2},   {-26.20, 28.05, 6, 0.25},  {33.75, -84.39, 6, 0.35},
    {29.76, -95.37, 7, 0.35},  {47.61, -122.33, 4, 0.25}, {37.77, -122.42, 6, 0.3},
    {45.50, -73.57, 4, 0.2},   {21.17, 72.83, 7, 0.15},   {-1.29, 36.82, 5, 0.15},
    {9.03, 38.74, 5, 0.15},    {33.57, -7.59, 4, 0.15}};

void AddAround(std::vector<TSpreadPoint>& Out, TRandom& R, double Latitude, double Longitude,
               double Spread) {
  // Distances from the centre fall off like a city's density: mostly close, a few far.
  double Scale = Spread * (R.Uniform() < 0.7 ? 0.4 : 1.3);
  double Lat = std::clamp(Latitude + R.Normal() * Scale, -85.0, 85.0);
  // A degree of longitude shrinks with the cosine of the latitude, so the offset is widened to
  // match: at 60 degrees it doubles. The 0.2 floor limits this to five times.
  double Lon = Longitude + R.Normal() * Scale / std::max(0.2, std::cos(Latitude * 0.01745329));
  // Wraps at the 180 degree meridian: 181 becomes -179.
  if (Lon > 180) Lon -= 360;
  if (Lon < -180) Lon += 360;
  Out.push_back({Lat, Lon});
}

TSpreadPoint OnLand(TRandom& R) {
  // Each box is equally likely whatever its size, so small boxes come out denser.
  const auto& Box = kLand[R.Next() % std::size(kLand)];
  return {R.Between(Box[0], Box[2]), R.Between(Box[1], Box[3])};
}
} // namespace

std::vector<TSpreadPoint> SpreadPoints(size_t Count, uint64_t Seed) {
  TRandom R{Seed};
  std::vector<TSpreadPoint> Out;
  Out.reserve(Count);
  // Towns: placed on land, each with a small weight.
  std::vector<TPlace> Towns(3000);
  // All towns are drawn whatever Count is, so one seed gives the same towns for a short list and a
  // long one.
  for (auto& Town : Towns) {
    TSpreadPoint P = OnLand(R);
    Town = {P.Latitude, P.Longitude, 0, R.Between(0.01, 0.06)};
  }
  double CityWeight = 0;
  for (const auto& City : kCities)
    CityWeight += City.Weight;
  // Rounded down, with the remainder left to the land scatter: 1000 gives 550, 300 and 150, while
  // 3 gives 1, 0 and 2.
  const size_t InCities = Count * 55 / 100, InTowns = Count * 30 / 100;
  while (Out.size() < InCities) {
    double Pick = R.Uniform() * CityWeight;
    const TPlace* City = std::begin(kCities);
    // Walks the table, using up Pick: 40 passes the first weight of 37, leaves 3 and stops at the
    // second entry. The end check keeps rounding from running off the table.
    while (Pick > City->Weight && City + 1 != std::end(kCities))
      Pick -= (City++)->Weight;
    AddAround(Out, R, City->Latitude, City->Longitude, City->Spread);
  }
  while (Out.size() < InCities + InTowns) {
    const TPlace& Town = Towns[R.Next() % Towns.size()];
    AddAround(Out, R, Town.Latitude, Town.Longitude, Town.Spread);
  }
  while (Out.size() < Count)
    Out.push_back(OnLand(R));
  // Interleaved, as a real list of places would be, not grouped by where they lie.
  for (size_t I = Out.size(); I > 1; --I)
    std::swap(Out[I - 1], Out[R.Next() % I]);
  return Out;
}

} // namespace orvista::apps
