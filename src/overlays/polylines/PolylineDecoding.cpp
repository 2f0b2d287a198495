// Google's encoded polyline format: each coordinate is the difference to the previous
// point in units of 0.00001 degree, zig-zag signed, written in 5-bit groups as
// characters from "?" up, a group of 32 or more meaning that another follows.
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

namespace {

// Reads one number from Text at Pos. False when the text ended while the number
// still announced another group (the number is cut off).
inline bool ReadNumber(const unsigned char* Text, size_t Size, size_t& Pos, int32_t& Delta) {
  uint32_t Result = 0;
  unsigned Shift = 0;
  int C;
  do {
    C = static_cast<int>(Text[Pos++]) - 63;
    // Groups past bit 31 of an overlong number carry nothing; the shift stops
    // growing there so that it cannot overflow on any length of text.
    if (Shift < 32) {
      Result |= static_cast<uint32_t>(C & 31) << Shift;
      Shift += 5;
    }
  } while (C >= 32 && Pos < Size);
  uint32_t Magnitude = Result >> 1;
  Delta = static_cast<int32_t>((Result & 1) != 0 ? ~Magnitude : Magnitude);
  return C < 32;
}

// Sums wrap around in 32 bits instead of overflowing (only hostile input gets there).
inline int32_t AddWrapping(int32_t Sum, int32_t Delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(Sum) + static_cast<uint32_t>(Delta));
}

template <typename Sink> size_t Decode(std::string_view Encoded, Sink&& Append) {
  const auto* Text = reinterpret_cast<const unsigned char*>(Encoded.data());
  const size_t Size = Encoded.size();
  size_t Pos = 0, Count = 0;
  int32_t Latitude = 0, Longitude = 0, Delta = 0;
  while (Pos < Size) {
    ReadNumber(Text, Size, Pos, Delta);
    if (Pos >= Size) break; // no longitude follows (also a cut-off latitude)
    Latitude = AddWrapping(Latitude, Delta);
    if (!ReadNumber(Text, Size, Pos, Delta)) break;
    Longitude = AddWrapping(Longitude, Delta);
    // Division, not multiplication by 1e-5: only the quotient is the correctly
    // rounded nearest double of the five-decimal value.
    Append(static_cast<double>(Latitude) / 100000.0, static_cast<double>(Longitude) / 100000.0);
    ++Count;
  }
  return Count;
}

} // namespace

size_t DecodePolyline(std::string_view Encoded, std::vector<TPolylinePoint>& Points) {
  // Every point takes at least two characters.
  Points.reserve(Points.size() + Encoded.size() / 2);
  return Decode(Encoded, [&Points](double Lat, double Lng) { Points.push_back({Lat, Lng}); });
}

void TPolyline::DecodeValues(std::string_view s) {
  TPath* Target = FPath.get();
  // A point takes at least two characters; most take four or more.
  Target->ReserveItems(Target->Count() + static_cast<int>(s.size() / 4) + 1);
  Target->BeginUpdate();
  try {
    Decode(s, [Target](double Lat, double Lng) { Target->Add(Lat, Lng); });
  } catch (...) {
    Target->EndUpdate();
    throw;
  }
  Target->EndUpdate();
}

} // namespace orvista
