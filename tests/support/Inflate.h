// Undoes gzip coding in tests, so they compare what a browser would read.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvista::test {

inline std::string GunzipForTest(std::string_view APacked) {
  z_stream Stream{};
  // 15 allows the largest window, and the added 16 makes zlib accept only a gzip wrapper, so
  // zlib-wrapped or raw deflate data fails.
  if (inflateInit2(&Stream, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2 failed");
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(APacked.data()));
  Stream.avail_in = static_cast<uInt>(APacked.size());
  std::string Out;
  char Chunk[16384];
  int Result = Z_OK;
  // Truncated input ends the loop too: without progress inflate returns Z_BUF_ERROR, not Z_OK.
  while (Result == Z_OK) {
    Stream.next_out = reinterpret_cast<Bytef*>(Chunk);
    Stream.avail_out = sizeof Chunk;
    Result = inflate(&Stream, Z_NO_FLUSH);
    Out.append(Chunk, sizeof Chunk - Stream.avail_out);
  }
  // Freed before the result check, so that throw leaves no zlib state behind.
  inflateEnd(&Stream);
  if (Result != Z_STREAM_END) throw std::runtime_error("not a complete gzip member");
  return Out;
}

} // namespace orvista::test
