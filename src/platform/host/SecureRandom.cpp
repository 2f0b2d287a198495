#include "platform/host/SecureRandom.h"

#include <openssl/crypto.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "orvista/platform/SysUtils.h"

namespace orvista::platform::host {

std::string RandomHex128() {
  uint8_t Bytes[16];
  std::size_t Filled = 0;
  while (Filled < sizeof Bytes) {
    ssize_t Got = getrandom(Bytes + Filled, sizeof Bytes - Filled, 0);
    if (Got < 0) {
      if (errno == EINTR) continue;
      throw Exception("the operating system gave no random bytes");
    }
    Filled += static_cast<std::size_t>(Got);
  }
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
