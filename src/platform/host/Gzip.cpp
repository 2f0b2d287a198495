/*
 * Compresses a whole text in one zlib call and decides from an Accept-Encoding value whether the
 * client takes gzip. The two functions share no state; the header is read entry by entry, with
 * each entry's parameters judged separately from its coding name.
 */
#include "platform/host/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

std::string GzipCompress(std::string_view AData) {
  // Zeroed allocator fields make zlib use its default allocation.
  z_stream Stream{};
  // 15 window bits plus 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("gzip: deflateInit2 failed");
  std::string Out;
  // deflateBound gives the worst-case size, so a single Z_FINISH call has room to complete.
  Out.resize(deflateBound(&Stream, static_cast<uLong>(AData.size())));
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  Stream.avail_in = static_cast<uInt>(AData.size());
  Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
  Stream.avail_out = static_cast<uInt>(Out.size());
  int Result = deflate(&Stream, Z_FINISH);
  Out.resize(Stream.total_out);
  deflateEnd(&Stream);
  // Checked after deflateEnd, so the stream's memory is released before the throw.
  if (Result != Z_STREAM_END) throw std::runtime_error("gzip: deflate did not finish");
  return Out;
}

namespace {

// The q-value of one list entry's parameters ("q=0.5"); 1 without one.
bool QualityAboveZero(std::string_view Parameters) {
  while (!Parameters.empty()) {
    std::size_t Semicolon = Parameters.find(';');
    std::string_view Parameter = TrimBlanks(Parameters.substr(0, Semicolon));
    Parameters =
        Semicolon == std::string_view::npos ? std::string_view() : Parameters.substr(Semicolon + 1);
    if (Parameter.size() >= 2 && (Parameter[0] == 'q' || Parameter[0] == 'Q') &&
        Parameter[1] == '=') {
      // "0.05" passes because of its 5, while "0" and "0.000" do not.
      std::string_view Value = TrimBlanks(Parameter.substr(2));
      // q is at most three decimals: any non-zero digit means above zero.
      return std::any_of(Value.begin(), Value.end(), [](char C) { return C >= '1' && C <= '9'; });
    }
  }
  return true;
}
} // namespace

bool AcceptsGzip(std::string_view AAcceptEncoding) {
  // The wildcard is kept apart from the named codings so that entry order does not matter: "*,
  // gzip;q=0" and "gzip;q=0, *" both give false. An empty header leaves all three flags false, so
  // gzip is not accepted.
  bool Named = false, NamedAccepted = false, AnyAccepted = false;
  while (!AAcceptEncoding.empty()) {
    std::size_t Comma = AAcceptEncoding.find(',');
    std::string_view Entry = AAcceptEncoding.substr(0, Comma);
    AAcceptEncoding =
        Comma == std::string_view::npos ? std::string_view() : AAcceptEncoding.substr(Comma + 1);
    std::size_t Semicolon = Entry.find(';');
    std::string_view Coding = TrimBlanks(Entry.substr(0, Semicolon));
    bool Accepted = QualityAboveZero(
        Semicolon == std::string_view::npos ? std::string_view() : Entry.substr(Semicolon + 1));
    if (EqualsNoCase(Coding, "gzip") || EqualsNoCase(Coding, "x-gzip")) {
      Named = true;
      // One accepted name is enough: "gzip;q=0, x-gzip" gives true.
      NamedAccepted = NamedAccepted || Accepted;
    } else if (Coding == "*") {
      AnyAccepted = Accepted;
    }
  }
  return Named ? NamedAccepted : AnyAccepted;
}

} // namespace orvista::platform::host
