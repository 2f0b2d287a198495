#include <array>

#include "orvista/IWOrvistaCommon.h"

namespace orvista {

namespace {
constexpr std::array<std::string_view, kLanguageCount> kCodeNames = {
    "xx", "ar", "eu",  "bg", "bn", "ca", "cs", "da", "de", "el",    "en",    "en_AU", "en_GB", "es",
    "fa", "fi", "fil", "fr", "gl", "gu", "hi", "hr", "hu", "id",    "it",    "iw",    "ja",    "kn",
    "ko", "lt", "lv",  "ml", "mr", "nl", "no", "pl", "pt", "pt_BR", "pt_PT", "ro",    "ru",    "sk",
    "sl", "sr", "sv",  "tl", "ta", "te", "th", "tr", "uk", "vi",    "zh_CN", "zh_TW"};

// The codes as sent: the names with "_" shown as "-"; none for the default.
constexpr std::array<std::string_view, kLanguageCount> kCodesSent = {
    "",   "ar", "eu",  "bg", "bn", "ca", "cs", "da", "de", "el",    "en",    "en-AU", "en-GB", "es",
    "fa", "fi", "fil", "fr", "gl", "gu", "hi", "hr", "hu", "id",    "it",    "iw",    "ja",    "kn",
    "ko", "lt", "lv",  "ml", "mr", "nl", "no", "pl", "pt", "pt-BR", "pt-PT", "ro",    "ru",    "sk",
    "sl", "sr", "sv",  "tl", "ta", "te", "th", "tr", "uk", "vi",    "zh-CN", "zh-TW"};
} // namespace

std::string_view LanguageCode(TLanguageName Language) {
  return Language < kLanguageCount ? kCodesSent[Language] : std::string_view();
}

std::string_view LanguageCodeName(TLanguageCode Code) {
  return Code < kLanguageCount ? kCodeNames[Code] : std::string_view();
}

} // namespace orvista
