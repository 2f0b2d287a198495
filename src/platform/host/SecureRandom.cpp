#include "platform/host/SecureRandom.h"

#include <openssl/crypto.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "orvista/platform/SysUtils.h"

namespace orvista::platform::host {

namespace {
// Bytes from the operating system's random source, taken 256 at a time for each
// thread: a first page wants four identifiers (session, page, token, nonce), and
// one system call then serves sixteen. Each byte is handed out once and wiped.
void FillRandom(uint8_t* Out, std::size_t Size) {
  thread_local uint8_t Pool[256];
  thread_local std::size_t Left = 0;
  while (Size > 0) {
    if (Left == 0) {
      std::size_t Filled = 0;
      while (Filled < sizeof Pool) {
        ssize_t Got = getrandom(Pool + Filled, sizeof Pool - Filled, 0);
        if (Got < 0) {
          if (errno == EINTR) continue;
          throw Exception("the operating system gave no random bytes");
        }
        Filled += static_cast<std::size_t>(Got);
      }
      Left = sizeof Pool;
    }
    std::size_t Taken = std::min(Size, Left);
    uint8_t* From = Pool + sizeof Pool - Left;
    std::memcpy(Out, From, Taken);
    OPENSSL_cleanse(From, Taken);
    Out += Taken;
    Size -= Taken;
    Left -= Taken;
  }
}
} // namespace

std::string RandomHex128() {
  uint8_t Bytes[16];
  FillRandom(Bytes, sizeof Bytes);
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Hex(32, '0');
  for (std::size_t I = 0; I < sizeof Bytes; ++I) {
    Hex[2 * I] = Digits[Bytes[I] >> 4];
    Hex[2 * I + 1] = Digits[Bytes[I] & 15];
  }
  return Hex;
}

bool ConstantTimeEquals(std::string_view A, std::string_view B) {
  return A.size() == B.size() && CRYPTO_memcmp(A.data(), B.data(), A.size()) == 0;
}

} // namespace orvista::platform::host
