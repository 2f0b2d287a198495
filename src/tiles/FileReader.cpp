/*
 * Keeps one open descriptor with the size and stamp taken at opening, so that concurrent reads
 * share nothing that changes. Read checks its range against that size, then gathers the bytes with
 * pread, which moves no common file position. The descriptor has one owner: a move hands it over,
 * and the destructor closes it.
 */
#include "tiles/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orvista::tiles {

TFileReader::TFileReader(const std::string& APath) {
  FDescriptor = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (FDescriptor < 0) throw std::runtime_error(std::strerror(errno));
  struct stat Status {};
  if (::fstat(FDescriptor, &Status) != 0 || !S_ISREG(Status.st_mode)) {
    int Error = S_ISDIR(Status.st_mode) ? EISDIR : errno;
    ::close(FDescriptor);
    FDescriptor = -1;
    throw std::runtime_error(Error ? std::strerror(Error) : "not a regular file");
  }
  FSize = static_cast<uint64_t>(Status.st_size);
  FStamp = FSize * 1000003u ^ static_cast<uint64_t>(Status.st_mtim.tv_sec) * 1000000007u ^
           static_cast<uint64_t>(Status.st_mtim.tv_nsec);
}

TFileReader::TFileReader(TFileReader&& AOther) noexcept
    : FDescriptor(AOther.FDescriptor), FSize(AOther.FSize), FStamp(AOther.FStamp) {
  // Without this the source's destructor would close the descriptor that now belongs here.
  AOther.FDescriptor = -1;
}

TFileReader::~TFileReader() {
  if (FDescriptor >= 0) ::close(FDescriptor);
}

std::string TFileReader::Read(uint64_t AOffset, uint64_t ALength) const {
  // Subtracting cannot wrap as AOffset + ALength could: with size 100, offset 90 and length 20, 20
  // > 10 throws.
  if (AOffset > FSize || ALength > FSize - AOffset) throw std::runtime_error("read past the end");
  std::string Out(ALength, '\0');
  std::size_t Done = 0;
  while (Done < Out.size()) {
    ssize_t Got = ::pread(FDescriptor, Out.data() + Done, Out.size() - Done,
                          static_cast<off_t>(AOffset + Done));
    if (Got < 0 && errno == EINTR) continue;
    // Inside the checked range, 0 bytes means the file was cut after opening.
    if (Got <= 0) throw std::runtime_error(Got < 0 ? std::strerror(errno) : "file shrank");
    Done += static_cast<std::size_t>(Got);
  }
  return Out;
}

} // namespace orvista::tiles
