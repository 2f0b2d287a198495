// The state record as any browser (or attacker) may post it: parsing must either
// succeed or raise the platform's conversion or list error, never anything worse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "orvista/IWOrvista.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static orvista::TOrvista Map(nullptr);
  std::string Record(reinterpret_cast<const char*>(Data), Size);
  try {
    Map.SetValue(Record);
  } catch (const orvista::EConvertError&) {
  } catch (const orvista::EListError&) {
  }
  return 0;
}
