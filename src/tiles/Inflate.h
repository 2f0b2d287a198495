// Decompression of the gzip (or zlib) data that tile archives hold.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvista::tiles {

// AData decompressed (one gzip member or zlib stream, told apart by zlib), or nothing
// when it is damaged, ends early or would grow past AMaxBytes.
std::optional<std::string> Inflate(std::string_view AData, std::size_t AMaxBytes);

// Whether AData starts as gzip data does.
inline bool LooksGzipped(std::string_view AData) {
  return AData.size() >= 2 && static_cast<unsigned char>(AData[0]) == 0x1f &&
         static_cast<unsigned char>(AData[1]) == 0x8b;
}

} // namespace orvista::tiles
