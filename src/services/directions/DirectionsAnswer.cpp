// Loading a Directions answer into the model.
#include "orvista/IWOrvistaConst.h"
#include "services/directions/DirectionsDom.h"
#include "services/directions/DirectionsReading.h"
#include "services/directions/DirectionsRequest.h"
#include "services/json/UTF8Text.h"

namespace orvista {

void LoadDirectionsAnswer(TDirections* Directions, std::string_view Body) {
  if (Body.empty()) return;
  // The common answer goes straight into the model; the general reader takes every
  // other one (and defines every result and failure).
  if (LoadDirectionsAnswerFromDom(Directions, Body)) return;
  LoadDirectionsAnswerThroughTree(Directions, Body);
}

void LoadDirectionsAnswerThroughTree(TDirections* Directions, std::string_view Body) {
  if (Body.empty()) return;
  // The document owns the tree and frees it on every way out, errors included.
  std::unique_ptr<TJSONDocument> Document;
  if (IsValidUTF8(Body))
    Document = TJSONDocument::Parse(Body);
  else
    Document = TJSONDocument::Parse(DecodeUTF8(Body));
  if (Document == nullptr || !Document->Root()->IsObject()) return;

  const TJSONValue* Routes = ArrayMember(Document->Root(), "routes");
  if (Routes == nullptr) return;
  Directions->Clear();
  for (int32_t I = 0; I < Routes->Count(); ++I) {
    const TJSONValue* Element = ObjectElement(Routes, I);
    Directions->Add()->FromJSON(Element);
  }
}

void FetchDirections(TDirections* Directions, const std::string& Url, bool StripHTML) {
  TDirectionsStripScope Strip(StripHTML);
  std::string Body = HttpsGet(Url, std::string());
  LoadDirectionsAnswer(Directions, Body);
}

} // namespace orvista
