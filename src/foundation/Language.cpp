#include <array>

#include "orvista/IWOrvistaCommon.h"

namespace orvista {

namespace {
constexpr std::array<std::string_view, kLanguageCount> kCodeNames = {
    "xx", "ar", "eu",  "bg", "bn", "ca", "cs", "da", "de", "el",    "en",    "en_AU", "en_GB", "es",
    "fa", "fi", "fil", "fr", "gl", "gu", "hi", "hr", "hu", "id",    "it",    "iw",    "ja",    "kn",
    "ko", "lt", "lv",  "ml", "mr", "nl", "no", "pl", "pt", "pt_BR", "pt_PT", "ro",    "ru",    "sk",
    "sl", "sr", "sv",  "tl", "ta", "te", "th", "tr", "uk", "vi",    "zh_CN", "zh_TW"};

// The codes as sent, derived from the names at compile time: "_" shown as "-".
constexpr size_t kLongestCode = 5;
constexpr auto kCodesSent = [] {
  std::array<std::array<char, kLongestCode>, kLanguageCount> Codes{};
  for (size_t L = 0; L < kLanguageCount; ++L)
    for (size_t I = 0; I < kCodeNames[L].size(); ++I)
      Codes[L][I] = kCodeNames[L][I] == '_' ? '-' : kCodeNames[L][I];
  return Codes;
}();
} // namespace

std::string_view LanguageCode(TLanguageName Language) {
  // The default language has no code: no language is requested at all.
  if (Language == lnDefault || Language >= kLanguageCount) return {};
  return {kCodesSent[Language].data(), kCodeNames[Language].size()};
}

std::string_view LanguageCodeName(TLanguageCode Code) {
  return Code < kLanguageCount ? kCodeNames[Code] : std::string_view();
}

} // namespace orvista
