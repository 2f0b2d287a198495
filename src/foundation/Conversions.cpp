#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista {

TBounds::TBounds()
    : FNorthEast(std::make_unique<TLocation>()), FSouthWest(std::make_unique<TLocation>()) {}

TBounds::~TBounds() {
  FNorthEast.reset();
  FSouthWest.reset();
}

namespace {
bool StaysUnencoded(unsigned char C) {
  if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) return true;
  switch (C) {
  case '-':
  case '.':
  case '_':
  case '~':
  case ',':
  case ':':
  case '/':
  case '@':
  case '!':
  case '*':
  case '\'':
  case '(':
  case ')':
  case ';':
  case '$':
  case '?':
    return true;
  default:
    return false;
  }
}
constexpr char kHex[] = "0123456789ABCDEF";
} // namespace

std::string URLEncode(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size() + Text.size() / 2);
  for (unsigned char C : Text) {
    if (StaysUnencoded(C)) {
      Result += static_cast<char>(C);
    } else {
      // "=" is left alone by the query encoder and then written as "%3D"; both
      // steps give the same text as encoding it here.
      Result += '%';
      Result += kHex[C >> 4];
      Result += kHex[C & 0xF];
    }
  }
  return Result;
}

char* WriteColorToHTML(char* Out, TColor Color) {
  return platform::WriteColorHex(Out, Color);
}

void AppendColorToHTML(std::string& Out, TColor Color) {
  char Text[kColorHTMLLength];
  Out.append(Text, WriteColorToHTML(Text, Color));
}

std::string ColorToHTML(TColor Color) {
  std::string Text;
  AppendColorToHTML(Text, Color);
  return Text;
}

void AppendInteger(std::string& Out, int64_t Value) {
  char Digits[kMaxIntegerLength];
  Out.append(Digits, std::to_chars(Digits, Digits + sizeof Digits, Value).ptr);
}

namespace {
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

char* Copy(char* Out, const char* From, int Count) {
  std::memcpy(Out, From, static_cast<size_t>(Count));
  return Out + Count;
}

constexpr uint64_t kIntegerPowersOfTen[] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

// Exactly Count digits of Value (which has no more), leading zeros included, two
// at a time from the end.
char* WriteDigits(char* Out, uint64_t Value, int Count) {
  static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324"
                                  "25262728293031323334353637383940414243444546474849"
                                  "50515253545556575859606162636465666768697071727374"
                                  "75767778798081828384858687888990919293949596979899";
  char* End = Out + Count;
  char* At = End;
  for (; Count >= 2; Count -= 2) {
    At -= 2;
    std::memcpy(At, Pairs + 2 * (Value % 100), 2);
    Value /= 100;
  }
  if (Count == 1) *--At = static_cast<char>('0' + Value);
  return End;
}

char* Fill(char* Out, char C, int Count) {
  std::memset(Out, C, static_cast<size_t>(Count));
  return Out + Count;
}

// The fixed-notation form without any general conversion, for the common case of
// a value that some decimal of at most 15 significant digits reads back as (typed
// and browser-reported coordinates). That decimal is found with one product and
// proved with one correctly rounded division; since 15-digit decimals lie much
// further apart than doubles, it is then exactly the value rounded to 15 digits.
// Returns null, writing nothing, when the proof fails.
char* WriteShortFixed(char* Out, double Value) {
  double Magnitude = std::fabs(Value);
  if (!(Magnitude >= 1e-5 && Magnitude < 1e15)) return nullptr;
  int Fraction; // digits after the point on the 15-significant-digit grid
  if (Magnitude >= 1) {
    int IntegerDigits = 1;
    while (IntegerDigits < 15 && Magnitude >= kPowersOfTen[IntegerDigits])
      ++IntegerDigits;
    Fraction = 15 - IntegerDigits;
  } else {
    int LeadingZeros = 0;
    while (Magnitude * kPowersOfTen[LeadingZeros + 1] < 1)
      ++LeadingZeros;
    Fraction = 15 + LeadingZeros;
  }
  double Scaled = Magnitude * kPowersOfTen[Fraction];
  if (!(Scaled < 1e15)) return nullptr;
  auto Mantissa = static_cast<uint64_t>(Scaled + 0.5);
  if (static_cast<double>(Mantissa) / kPowersOfTen[Fraction] != Magnitude) return nullptr;
  // Trailing zeros of the fraction go first: typed coordinates have 6 or 7
  // decimals, so half the grid's digits are zeros.
  while (Fraction >= 4 && Mantissa % 10000 == 0) {
    Mantissa /= 10000;
    Fraction -= 4;
  }
  while (Fraction > 0 && Mantissa % 10 == 0) {
    Mantissa /= 10;
    --Fraction;
  }
  if (Value < 0) *Out++ = '-';
  if (Fraction == 0) return std::to_chars(Out, Out + kMaxIntegerLength, Mantissa).ptr;
  uint64_t Scale = kIntegerPowersOfTen[Fraction];
  Out = std::to_chars(Out, Out + kMaxIntegerLength, Mantissa / Scale).ptr; // "0" below 1
  *Out++ = '.';
  return WriteDigits(Out, Mantissa % Scale, Fraction);
}
} // namespace

char* WriteGeneral(char* Out, double Value) {
  if (char* End = WriteShortFixed(Out, Value)) return End;
  if (Value == 0 || !std::isfinite(Value)) {
    const char* Text = std::isnan(Value)   ? "NAN"
                       : std::isinf(Value) ? (Value > 0 ? "INF" : "-INF")
                                           : "0";
    return Copy(Out, Text, static_cast<int>(std::strlen(Text)));
  }
  // The shortest text that reads back as the value: when it has at most 15
  // significant digits it is also the value rounded to 15 digits, so the slower
  // fixed-precision conversion is needed only for values that take 16 or 17.
  char Buffer[40];
  auto [End, Ec] =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific);
  (void)Ec;
  if (std::find(Buffer, End, 'e') - Buffer > 16 + (Value < 0)) {
    // "d." plus more than 14 digits: round to 15 significant digits instead.
    auto Rounded =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, 14);
    End = Rounded.ptr;
  }
  const char* P = Buffer;
  bool Negative = *P == '-';
  if (Negative) ++P;
  char Digits[20];
  int DigitCount = 0;
  Digits[DigitCount++] = *P++;
  if (*P == '.') {
    ++P;
    while (*P != 'e')
      Digits[DigitCount++] = *P++;
  }
  ++P; // 'e'
  int Exponent = 0;
  std::from_chars(*P == '+' ? P + 1 : P, End, Exponent);
  while (DigitCount > 1 && Digits[DigitCount - 1] == '0')
    --DigitCount;

  if (Negative) *Out++ = '-';
  if (Exponent < -5 || Exponent > 14) {
    *Out++ = Digits[0];
    if (DigitCount > 1) {
      *Out++ = '.';
      Out = Copy(Out, Digits + 1, DigitCount - 1);
    }
    *Out++ = 'E';
    return std::to_chars(Out, Out + 8, Exponent).ptr;
  }
  if (Exponent < 0) {
    *Out++ = '0';
    *Out++ = '.';
    Out = Fill(Out, '0', -Exponent - 1);
    return Copy(Out, Digits, DigitCount);
  }
  int IntegerDigits = Exponent + 1;
  if (DigitCount <= IntegerDigits) {
    Out = Copy(Out, Digits, DigitCount);
    return Fill(Out, '0', IntegerDigits - DigitCount);
  }
  Out = Copy(Out, Digits, IntegerDigits);
  *Out++ = '.';
  return Copy(Out, Digits + IntegerDigits, DigitCount - IntegerDigits);
}

void AppendGeneral(std::string& Out, double Value) {
  char Buffer[kMaxGeneralLength];
  Out.append(Buffer, WriteGeneral(Buffer, Value));
}

std::string FormatGeneral(double Value) {
  std::string Result;
  AppendGeneral(Result, Value);
  return Result;
}

std::string ConvertCoordinateToString(double Value) {
  return FormatGeneral(Value);
}

std::string Convert255To1(int32_t Value) {
  long double Scaled = static_cast<long double>(Value) * (1.0L / 255.0L) * 100.0L;
  auto Hundredths = static_cast<int64_t>(std::llrint(Scaled));
  return FormatGeneral(static_cast<double>(Hundredths) / 100.0);
}

} // namespace orvista
