// libFuzzer target: the JSON reader and a Directions answer loaded into the model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../../src/services/directions/DirectionsRequest.h"
#include "orvista/IWOrvistaConst.h"

namespace {
// Walks the whole tree so that every node and text is touched.
size_t Walk(const orvista::TJSONValue* Value) {
  size_t Nodes = 1 + Value->Text().size() % 2 + Value->Name().size() % 2;
  for (int32_t I = 0; I < Value->Count(); ++I) {
    const orvista::TJSONValue* Child = Value->Items(I);
    if (Child == nullptr) std::abort();
    if (Value->IsObject() && Value->Get(Child->Name()) == nullptr) std::abort();
    Nodes += Walk(Child);
  }
  return Nodes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  if (auto Document = orvista::TJSONDocument::Parse(Text)) {
    if (Document->Root() == nullptr) std::abort();
    Walk(Document->Root());
  }
  orvista::TDirections Directions(nullptr);
  try {
    orvista::LoadDirectionsAnswer(&Directions, Text);
    orvista::TStringList Lines;
    for (int Route = 0; Route < Directions.Count(); ++Route)
      orvista::ListDirectionSteps(&Directions, &Lines, Route);
  } catch (const orvista::Exception&) {
    // Type and conversion errors are the documented outcome of malformed answers.
  }
  (void)orvista::CleanUpJSON(Text);
  return 0;
}
