#include "map/PageTemplate.h"

#include <array>
#include <cctype>

namespace orvista::detail {

namespace {
constexpr std::array<std::string_view, phCount> kPlaceholderTexts = {
    "%htmlname%",
    "%latitude%",
    "%longitude%",
    "%zoom%",
    "%controlstype%",
    "%draggable%",
    "%disableDoubleClickZoom%",
    "%disableDefaultUI%",
    "%keyboardShortcuts%",
    "%scrollwheel%",
    "%showtraffic%",
    "%showbicycling%",
    "%showpanoramio%",
    "%showcloud%",
    "%showweather%",
    "%weatherTemperature%",
    "%weatherWindSpeed%",
    "%weatherLabelColor%",
    "%weatherSuppressInfoWinddows%",
    "%maptype%",
    "%panControl%",
    "%panControlPosition%",
    "%zoomControl%",
    "%zoomControlPosition%",
    "%zoomControlStyle%",
    "%mapTypeControl%",
    "%mapTypeControlPosition%",
    "%mapTypeControlStyle%",
    "%scaleControl%",
    "%scaleControlPosition%",
    "%streetViewControl%",
    "%streetViewControlPosition%",
    "%overviewMapControl%",
    "%overviewMapControlOpened%",
    "&language=%lang%",
    "%lang%",
    "%apiendpoint%",
    "%apikey%",
};

// A placeholder is marked by byte 1 followed by its number + 32; neither byte can
// occur in the template's text, and a mark holds no "%", so later names never
// match across it.
constexpr char kMark = '\x01';

bool EqualNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

void MarkEvery(std::string& Text, std::string_view Name, TPlaceholder Placeholder) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    if (I + Name.size() <= Text.size() &&
        EqualNoCase(std::string_view(Text).substr(I, Name.size()), Name)) {
      Result += kMark;
      Result += static_cast<char>(Placeholder + 32);
      I += Name.size();
    } else {
      Result += Text[I++];
    }
  }
  Text.swap(Result);
}
} // namespace

std::string_view PlaceholderText(TPlaceholder Placeholder) {
  return kPlaceholderTexts[Placeholder];
}

TSplitTemplate::TSplitTemplate(std::string_view Template) : FMarked(Template) {
  // The page carries its lines separated by single carriage returns.
  for (char& C : FMarked)
    if (C == '\n') C = '\r';
  // The loader's own settings are marked before anything else; they are not
  // names that the page's text could spell.
  MarkEvery(FMarked, kPlaceholderTexts[phApiEndpoint], phApiEndpoint);
  MarkEvery(FMarked, kPlaceholderTexts[phApiKey], phApiKey);
  for (int P = phHTMLName; P <= phLanguage; ++P)
    MarkEvery(FMarked, kPlaceholderTexts[P], static_cast<TPlaceholder>(P));

  std::string_view Marked(FMarked);
  size_t Start = 0;
  for (size_t I = 0; I < Marked.size(); ++I) {
    if (Marked[I] != kMark) continue;
    auto Slot = static_cast<TPlaceholder>(Marked[I + 1] - 32);
    FPieces.push_back({Marked.substr(Start, I - Start), Slot});
    FLiteralSize += I - Start;
    ++FOccurrences[Slot];
    Start = I + 2;
    ++I;
  }
  FPieces.push_back({Marked.substr(Start), phCount});
  FLiteralSize += Marked.size() - Start;
}

const TSplitTemplate& PageTemplate() {
  static const TSplitTemplate Split(kPageTemplate);
  return Split;
}

} // namespace orvista::detail
