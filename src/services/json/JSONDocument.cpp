// Builds the JSON tree from one simdjson On-Demand pass. Children are gathered on a
// scratch stack and moved into the node array as one block when their container
// closes, so every object and array ends up with contiguous children (lookup by
// index is direct) and the root is the last node.
#include <simdjson.h>

#include <cstring>

#include "orvista/IWOrvistaJSON.h"
#include "services/json/JSONNumber.h"

namespace orvista {

namespace od = simdjson::ondemand;

namespace {
// Deeper documents are refused; nothing the services send comes near it, and it
// bounds the builder's recursion on hostile input.
constexpr int kMaxDepth = 256;

// A number's token: the document root reports it with an error code, an inner value
// directly.
bool RawToken(od::document& Source, std::string_view& Token) {
  return Source.raw_json_token().get(Token) == simdjson::SUCCESS;
}
bool RawToken(od::value& Source, std::string_view& Token) {
  Token = Source.raw_json_token();
  return true;
}
} // namespace

const TJSONValue* TJSONValue::Get(std::string_view Name) const {
  if (FKind != jkObject) return nullptr;
  // Length and first byte rule out almost every other member before a comparison.
  const size_t Size = Name.size();
  for (uint32_t I = 0; I < FCount; ++I) {
    const TJSONValue& Member = FChildren[I];
    if (Member.FNameLength != Size) continue;
    if (Size == 0) return &Member;
    if (Member.FName[0] == Name[0] && std::memcmp(Member.FName, Name.data(), Size) == 0)
      return &Member;
  }
  return nullptr;
}

class TJSONBuilder {
public:
  TJSONBuilder(TJSONDocument& Doc, std::vector<TJSONValue>& Scratch, size_t Capacity)
      : FDoc(Doc), FScratch(Scratch), FCapacity(Capacity) {
    FDoc.FStrings = std::make_unique_for_overwrite<char[]>(Capacity == 0 ? 1 : Capacity);
  }

  // Reads one value (a document root or an inner value) onto the scratch stack.
  // Nodes are written in place and values passed by reference: copies of small
  // structures written field by field were the builder's main cost.
  template <typename V> bool Read(V& Source, std::string_view Name, int Depth) {
    if (Depth > kMaxDepth) return false;
    od::json_type Type;
    if (Source.type().get(Type)) return false;
    switch (Type) {
    case od::json_type::object: {
      od::object Object;
      if (Source.get_object().get(Object)) return false;
      const size_t Start = FScratch.size();
      for (auto Result : Object) {
        if (Result.error()) return false;
        od::field& Field = Result.value_unsafe();
        std::string_view Key;
        if (Field.unescaped_key().get(Key)) return false;
        const char* Stored = Store(Key);
        if (Stored == nullptr) return false;
        if (!Read(Field.value(), {Stored, Key.size()}, Depth + 1)) return false;
      }
      Close(Name, jkObject, Start);
      return true;
    }
    case od::json_type::array: {
      od::array Array;
      if (Source.get_array().get(Array)) return false;
      const size_t Start = FScratch.size();
      for (auto Result : Array) {
        if (Result.error()) return false;
        if (!Read(Result.value_unsafe(), {}, Depth + 1)) return false;
      }
      Close(Name, jkArray, Start);
      return true;
    }
    case od::json_type::string: {
      std::string_view Text;
      if (Source.get_string().get(Text)) return false;
      return Push(Name, jkString, Text);
    }
    case od::json_type::number: {
      std::string_view Token;
      if (!RawToken(Source, Token)) return false;
      Token = TrimJSONBlanks(Token);
      return IsJSONNumber(Token) && Push(Name, jkNumber, Token);
    }
    case od::json_type::boolean: {
      bool Value;
      if (Source.get_bool().get(Value)) return false;
      return Push(Name, Value ? jkTrue : jkFalse, {});
    }
    case od::json_type::null: {
      bool IsNull;
      if (Source.is_null().get(IsNull) || !IsNull) return false;
      return Push(Name, jkNull, {});
    }
    default:
      return false;
    }
  }

  // Moves the finished root into the tree and turns child indices into pointers.
  void Finish() {
    FDoc.FNodes.push_back(FScratch.back());
    FScratch.pop_back();
    TJSONValue* Base = FDoc.FNodes.data();
    for (TJSONValue& Node : FDoc.FNodes)
      if (Node.FCount != 0) Node.FChildren = Base + Node.FFirst;
  }

private:
  TJSONValue& NewNode(std::string_view Name, TJSONKind Kind) {
    TJSONValue& Node = FScratch.emplace_back();
    Node.FName = Name.data();
    Node.FNameLength = static_cast<uint32_t>(Name.size());
    Node.FKind = Kind;
    return Node;
  }

  bool Push(std::string_view Name, TJSONKind Kind, std::string_view Text) {
    const char* Stored = Store(Text);
    if (Stored == nullptr) return false;
    TJSONValue& Node = NewNode(Name, Kind);
    Node.FText = Stored;
    Node.FTextLength = static_cast<uint32_t>(Text.size());
    return true;
  }

  // Moves the children gathered since Start into the tree as one block and puts
  // their container in their place.
  void Close(std::string_view Name, TJSONKind Kind, size_t Start) {
    const auto First = static_cast<uint32_t>(FDoc.FNodes.size());
    const auto Count = static_cast<uint32_t>(FScratch.size() - Start);
    FDoc.FNodes.insert(FDoc.FNodes.end(), FScratch.begin() + static_cast<ptrdiff_t>(Start),
                       FScratch.end());
    FScratch.resize(Start);
    TJSONValue& Node = NewNode(Name, Kind);
    Node.FFirst = First;
    Node.FCount = Count;
  }

  // Copies Text into the document's string block. The block is as large as the input
  // and no text is longer once unescaped, so it never runs out; the check keeps that
  // promise from being a silent overrun.
  const char* Store(std::string_view Text) {
    if (Text.size() > FCapacity - FUsed) return nullptr;
    char* Target = FDoc.FStrings.get() + FUsed;
    if (!Text.empty()) std::memcpy(Target, Text.data(), Text.size());
    FUsed += Text.size();
    return Target;
  }

  TJSONDocument& FDoc;
  std::vector<TJSONValue>& FScratch;
  size_t FCapacity;
  size_t FUsed = 0;
};

std::unique_ptr<TJSONDocument> TJSONDocument::Parse(std::string_view Text) {
  // One parser and scratch stack per thread: their buffers are reused between parses.
  thread_local od::parser Parser;
  thread_local std::vector<TJSONValue> Scratch;
  if (Text.size() > UINT32_MAX / 2) return nullptr;

  // A scalar document is read as the only element of an array around it, which
  // gives it the same checks of its end as any inner value.
  size_t First = Text.find_first_not_of(" \t\r\n");
  const bool Scalar = First == std::string_view::npos || (Text[First] != '{' && Text[First] != '[');
  simdjson::padded_string Padded;
  if (Scalar) {
    std::string Wrapped;
    Wrapped.reserve(Text.size() + 2);
    Wrapped += '[';
    Wrapped.append(Text);
    Wrapped += ']';
    Padded = simdjson::padded_string(Wrapped);
  } else {
    Padded = simdjson::padded_string(Text);
  }
  od::document Document;
  if (Parser.iterate(Padded).get(Document)) return nullptr;

  std::unique_ptr<TJSONDocument> Result(new TJSONDocument());
  Scratch.clear();
  TJSONBuilder Builder(*Result, Scratch, Padded.size());
  if (!Builder.Read(Document, {}, 0)) return nullptr;
  // Anything after the root value makes the text invalid.
  const char* Rest = nullptr;
  if (!Document.current_location().get(Rest)) return nullptr;
  Builder.Finish();
  Result->FRoot = &Result->FNodes.back();
  if (Scalar) {
    if (Result->FRoot->Count() != 1) return nullptr;
    Result->FRoot = Result->FRoot->Items(0);
  }
  return Result;
}

} // namespace orvista
