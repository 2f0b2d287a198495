/*
 * Decompresses a whole buffer with zlib into a string that grows by chunks of at most 64 KiB. Only
 * a stream that reaches its end within the limit is returned; partial output is dropped.
 */
#include "tiles/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace orvista::tiles {

std::optional<std::string> Inflate(std::string_view AData, std::size_t AMaxBytes) {
  if (AData.size() > UINT32_MAX) return std::nullopt;
  z_stream Stream{};
  // 15 + 32: the largest window, with the gzip or zlib header recognised.
  if (inflateInit2(&Stream, 15 + 32) != Z_OK) return std::nullopt;
  std::string Out;
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  Stream.avail_in = static_cast<uInt>(AData.size());
  int Result = Z_OK;
  while (Result == Z_OK) {
    // Leaving here keeps Result at Z_OK, which the check after the loop turns into nothing.
    if (Out.size() >= AMaxBytes) break;
    std::size_t Start = Out.size();
    std::size_t Chunk = std::min<std::size_t>(AMaxBytes - Start, 64 * 1024);
    Out.resize(Start + Chunk);
    Stream.next_out = reinterpret_cast<Bytef*>(Out.data() + Start);
    Stream.avail_out = static_cast<uInt>(Chunk);
    Result = inflate(&Stream, Z_NO_FLUSH);
    // Cuts off the unused part: 70,000 plain bytes take a full chunk of 65,536, then 4,464 of the
    // next.
    Out.resize(Start + Chunk - Stream.avail_out);
    if (Result == Z_BUF_ERROR && Stream.avail_in == 0) break; // ended early
  }
  inflateEnd(&Stream);
  if (Result != Z_STREAM_END) return std::nullopt;
  return Out;
}

} // namespace orvista::tiles
