// A file opened read-only whose bytes are read at given offsets from any thread
// (pread), never past its size as seen at opening.
#pragma once

#include <cstdint>
#include <string>

namespace orvista::tiles {

class TFileReader {
public:
  // Throws std::runtime_error with the system's reason when the file cannot be opened.
  explicit TFileReader(const std::string& APath);
  TFileReader(TFileReader&& AOther) noexcept;
  TFileReader& operator=(TFileReader&&) = delete;
  ~TFileReader();

  uint64_t Size() const { return FSize; }
  // Size and modification time folded into one number.
  uint64_t Stamp() const { return FStamp; }
  // ALength bytes at AOffset; throws std::runtime_error when they lie past the end or
  // the read fails.
  std::string Read(uint64_t AOffset, uint64_t ALength) const;

private:
  int FDescriptor = -1;
  uint64_t FSize = 0;
  uint64_t FStamp = 0;
};

} // namespace orvista::tiles
