// Decoding of encoded polylines into a polyline's path.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "orvista/IWOrvistaPolylines.h"
#include "overlays/polylines/PolylineDecoding.h"

namespace orvista {
namespace {

// The encoder of the format, for building inputs with known points.
std::string EncodeNumber(int64_t Value) {
  uint64_t V = Value < 0 ? ~(static_cast<uint64_t>(Value) << 1) : static_cast<uint64_t>(Value) << 1;
  std::string Out;
  while (V >= 0x20) {
    Out += static_cast<char>((0x20 | (V & 0x1f)) + 63);
    V >>= 5;
  }
  Out += static_cast<char>(V + 63);
  return Out;
}

struct IntPoint {
  int32_t Lat, Lng; // units of 0.00001 degree
};

std::string Encode(const std::vector<IntPoint>& Points) {
  std::string Out;
  int64_t Lat = 0, Lng = 0;
  for (const IntPoint& P : Points) {
    Out += EncodeNumber(P.Lat - Lat) + EncodeNumber(P.Lng - Lng);
    Lat = P.Lat;
    Lng = P.Lng;
  }
  return Out;
}

std::vector<TPolylinePoint> Decode(std::string_view Text) {
  std::vector<TPolylinePoint> Points;
  DecodePolyline(Text, Points);
  return Points;
}

constexpr const char* kExample = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";

TEST(PolylineDecode, DecodesTheFormatExampleIntoThePath) {
  TPolyline Line(nullptr);
  Line.Path()->Add(1, 2); // decoding appends after existing points
  Line.DecodeValues(kExample);
  ASSERT_EQ(Line.Path()->Count(), 4);
  const double Expected[][2] = {{1, 2}, {38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Line.Path()->GetItem(I)->Latitude(), Expected[I][0]) << I;
    EXPECT_EQ(Line.Path()->GetItem(I)->Longitude(), Expected[I][1]) << I;
  }
}

TEST(PolylineDecode, CoordinatesAreTheSumsDividedBy100000) {
  // Random points over the whole coordinate range compare bit for bit with the
  // quotient; for many of them the product with 1e-5 is another double.
  std::mt19937 Random(42);
  std::uniform_int_distribution<int32_t> Lat(-9000000, 9000000), Lng(-18000000, 18000000);
  std::vector<IntPoint> Points(5000);
  for (IntPoint& P : Points)
    P = {Lat(Random), Lng(Random)};
  auto Decoded = Decode(Encode(Points));
  ASSERT_EQ(Decoded.size(), Points.size());
  int ProductDiffers = 0;
  for (size_t I = 0; I < Points.size(); ++I) {
    ASSERT_EQ(Decoded[I].Latitude, Points[I].Lat / 100000.0) << I;
    ASSERT_EQ(Decoded[I].Longitude, Points[I].Lng / 100000.0) << I;
    if (Decoded[I].Latitude != Points[I].Lat * 1e-5) ++ProductDiffers;
  }
  EXPECT_GT(ProductDiffers, 0);
  // Sums across the whole 32-bit range, both ends included, in steps that fit a
  // number: every decoder gives the quotient, however it computes it.
  std::vector<IntPoint> Sweep;
  for (int64_t Sum = INT32_MIN; Sum <= INT32_MAX; Sum += 65521)
    Sweep.push_back({static_cast<int32_t>(Sum), static_cast<int32_t>(-1 - Sum)});
  Sweep.push_back({INT32_MAX, INT32_MIN});
  Decoded = Decode(Encode(Sweep));
  ASSERT_EQ(Decoded.size(), Sweep.size());
  for (size_t I = 0; I < Sweep.size(); ++I) {
    ASSERT_EQ(Decoded[I].Latitude, Sweep[I].Lat / 100000.0) << Sweep[I].Lat;
    ASSERT_EQ(Decoded[I].Longitude, Sweep[I].Lng / 100000.0) << Sweep[I].Lng;
  }
}

TEST(PolylineDecode, SmallestMovesAndSigns) {
  // One step due east as the last point, one step south, and back.
  auto Points = Decode(Encode({{100, 200}, {100, 201}, {99, 201}, {-1, -1}}));
  ASSERT_EQ(Points.size(), 4u);
  EXPECT_EQ(Points[1].Longitude, 0.00201);
  EXPECT_EQ(Points[2].Latitude, 0.00099);
  EXPECT_EQ(Points[3].Latitude, -0.00001);
  EXPECT_EQ(Points[3].Longitude, -0.00001);
  // Differences 1, -1, -2 and 0 in their one-character forms "A", "@", "B", "?".
  Points = Decode("A@B?");
  ASSERT_EQ(Points.size(), 2u);
  EXPECT_EQ(Points[0].Latitude, 0.00001);
  EXPECT_EQ(Points[0].Longitude, -0.00001);
  EXPECT_EQ(Points[1].Latitude, -0.00001);
  EXPECT_EQ(Points[1].Longitude, -0.00001);
}

TEST(PolylineDecode, ACutTextKeepsTheCompletePointsBeforeTheCut) {
  const std::string Example = kExample;
  // The ends of the three points: after "_p~iF~ps|U", "_ulLnnqC", "_mqNvxq`@".
  const size_t PointEnds[] = {10, 18, 27};
  for (size_t Length = 0; Length <= Example.size(); ++Length) {
    size_t Expected = 0;
    for (size_t End : PointEnds)
      if (Length >= End) ++Expected;
    EXPECT_EQ(Decode(Example.substr(0, Length)).size(), Expected) << Length;
  }
  // A last character that still announces a continuation adds nothing more.
  EXPECT_EQ(Decode(Example + "_").size(), 3u);
  EXPECT_EQ(Decode(Example + "A_").size(), 3u);
  EXPECT_EQ(Decode("").size(), 0u);
}

TEST(PolylineDecode, OneCharacterDifferencesChangeOnlyWhatFollows) {
  const std::string Example = kExample;
  auto Base = Decode(Example);
  // "_ulL" is the second latitude difference; raising its last group moves the
  // second and third latitudes by the same amount and nothing else.
  std::string Changed = Example;
  Changed[13] = 'M';
  auto Moved = Decode(Changed);
  ASSERT_EQ(Moved.size(), 3u);
  EXPECT_EQ(Moved[0].Latitude, Base[0].Latitude);
  const double Shift = Moved[1].Latitude - Base[1].Latitude;
  EXPECT_NE(Shift, 0);
  EXPECT_NEAR(Moved[2].Latitude - Base[2].Latitude, Shift, 1e-9);
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(Moved[I].Longitude, Base[I].Longitude);
  // Turning the last character into a continuation cuts off the last point.
  Changed = Example;
  Changed.back() = '_';
  EXPECT_EQ(Decode(Changed).size(), 2u);
}

TEST(PolylineDecode, HostileTextsHaveDefinedResults) {
  // Runs under the sanitizer build: overlong numbers, overflowing sums, characters
  // below "?" and bytes above 127 must not reach undefined arithmetic.
  const std::string Long(100000, '~');
  EXPECT_EQ(Decode(Long).size(), 0u);
  EXPECT_EQ(Decode(Long + "?" + Long + "?").size(), 1u);
  // An overlong number keeps its low 32 bits: "~~~~~~" then "?" holds 31 bits of ones
  // and one more group whose bits fall outside.
  auto Wide = Decode("~~~~~~~?"
                     "??");
  ASSERT_EQ(Wide.size(), 1u);
  EXPECT_EQ(Wide[0].Latitude, static_cast<int32_t>(~(0xFFFFFFFFu >> 1)) / 100000.0);
  // Sums wrap around in 32 bits.
  std::string Big = EncodeNumber(2147483647) + "?";
  auto Wrapped = Decode(Big + Big + EncodeNumber(1) + "?");
  ASSERT_EQ(Wrapped.size(), 3u);
  EXPECT_EQ(Wrapped[1].Latitude, -2 / 100000.0);
  EXPECT_EQ(Wrapped[2].Latitude, -1 / 100000.0);
  // Control characters and non-ASCII bytes are read like any other character.
  std::string Odd = "\x01\x20\xC3\xA9\xFF?";
  EXPECT_LE(Decode(Odd).size(), 3u);
}

// The decoding as the format defines it, one character at a time, written for this
// test alone: the decoder reads eight characters at a time where it can and must
// give the same points for every text.
std::vector<TPolylinePoint> ReferenceDecode(std::string_view Text) {
  std::vector<TPolylinePoint> Points;
  size_t Pos = 0;
  uint32_t Lat = 0, Lng = 0;
  auto Number = [&](uint32_t& Delta) {
    uint32_t Result = 0;
    unsigned Shift = 0;
    int C;
    do {
      C = static_cast<unsigned char>(Text[Pos++]) - 63;
      if (Shift < 32) Result |= static_cast<uint32_t>(C & 31) << Shift;
      Shift += 5;
    } while (C >= 32 && Pos < Text.size());
    Delta = (Result & 1) ? ~(Result >> 1) : (Result >> 1);
    return C < 32;
  };
  while (Pos < Text.size()) {
    uint32_t Delta;
    Number(Delta);
    if (Pos >= Text.size()) break;
    Lat += Delta;
    if (!Number(Delta)) break;
    Lng += Delta;
    Points.push_back({static_cast<int32_t>(Lat) / 100000.0, static_cast<int32_t>(Lng) / 100000.0});
  }
  return Points;
}

TEST(PolylineDecode, EveryTextDecodesAsCharacterByCharacter) {
  std::mt19937 Random(11);
  // Texts of the format's alphabet with mostly short, mixed or mostly long numbers
  // (every pattern of number ends in a window of characters), and texts of any bytes.
  std::uniform_int_distribution<int> Group(0, 31), Any(0, 255), Length(0, 300);
  std::bernoulli_distribution Endings[] = {std::bernoulli_distribution(0.7),
                                           std::bernoulli_distribution(0.35),
                                           std::bernoulli_distribution(0.15)};
  for (int Round = 0; Round < 20000; ++Round) {
    std::string Text;
    const int Size = Length(Random);
    for (int I = 0; I < Size; ++I) {
      int C = Round % 4 == 3 ? Any(Random) : Group(Random) + (Endings[Round % 4](Random) ? 63 : 95);
      Text += static_cast<char>(C);
    }
    const auto Want = ReferenceDecode(Text);
    // The decoder that this machine uses, and each of the two decoders itself.
    for (int Which = 0; Which < 3; ++Which) {
      std::vector<TPolylinePoint> Got;
      if (Which == 0) {
        Got = Decode(Text);
      } else if (Which == 1) {
        Got.resize(polylines::CountNumberEndsWordwise(Text) / 2);
        Got.resize(polylines::DecodeWordwise(Text, Got.data()));
      } else {
        if (!polylines::Bmi2DecoderIsFast()) continue;
        auto Room = [](void* Target, size_t Count) {
          auto& Into = *static_cast<std::vector<TPolylinePoint>*>(Target);
          Into.resize(Count);
          return Into.data();
        };
        const size_t Written = polylines::DecodeBmi2(Text, Room, &Got);
        ASSERT_EQ(Written, Got.size());
      }
      ASSERT_EQ(Got.size(), Want.size()) << Which << " " << Text;
      for (size_t I = 0; I < Got.size(); ++I) {
        ASSERT_EQ(Got[I].Latitude, Want[I].Latitude) << Which << " " << Text;
        ASSERT_EQ(Got[I].Longitude, Want[I].Longitude) << Which << " " << Text;
      }
    }
    TPolyline Line(nullptr, TPolyline::TUncounted{});
    Line.DecodeValues(Text);
    ASSERT_EQ(static_cast<size_t>(Line.Path()->Count()), Want.size()) << Text;
    for (size_t I = 0; I < Want.size(); ++I)
      ASSERT_EQ(Line.Path()->GetItem(static_cast<int>(I))->Longitude(), Want[I].Longitude);
  }
}

} // namespace
} // namespace orvista
