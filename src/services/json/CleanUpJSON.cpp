// Trimming a downloaded text to its outermost JSON object.
#include "orvista/IWOrvistaConst.h"

namespace orvista {

std::string CleanUpJSON(std::string_view S) {
  size_t Open = S.find('{');
  if (Open != std::string_view::npos && Open > 0) S.remove_prefix(Open);
  if (S.size() <= 1) return std::string(S);
  // The last "}" at the second byte or later; without one only the first byte stays.
  size_t Close = S.rfind('}');
  if (Close == std::string_view::npos || Close == 0) return std::string(S.substr(0, 1));
  return std::string(S.substr(0, Close + 1));
}

} // namespace orvista
