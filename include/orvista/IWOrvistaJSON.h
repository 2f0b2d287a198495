/// @file
/// The JSON reader behind the web-service helpers: a text is parsed in one pass into
/// a small immutable tree that owns all its strings. Objects keep their members in
/// document order and are searched by exact name; arrays are read by index; numbers
/// keep the literal text of the document, so callers convert them as they need.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvista {

/// The kind of a JSON value.
enum TJSONKind : uint8_t { jkNull, jkFalse, jkTrue, jkNumber, jkString, jkObject, jkArray };

class TJSONDocument;

/// One value of a parsed document. Values live as long as their document.
class TJSONValue {
public:
  /// The value's kind.
  TJSONKind Kind() const { return FKind; }
  /// Whether the value is an object.
  bool IsObject() const { return FKind == jkObject; }
  /// Whether the value is an array.
  bool IsArray() const { return FKind == jkArray; }
  /// Whether the value is a string.
  bool IsString() const { return FKind == jkString; }
  /// Whether the value is a number.
  bool IsNumber() const { return FKind == jkNumber; }

  /// A string's content with escapes resolved, or a number's literal text; empty
  /// for the other kinds.
  std::string_view Text() const { return {FText, FTextLength}; }
  /// The member name under which this value sits in its object; empty otherwise.
  std::string_view Name() const { return {FName, FNameLength}; }

  /// Members of an object or elements of an array; 0 for scalars.
  int32_t Count() const { return static_cast<int32_t>(FCount); }
  /// The element (or member value) at Index; null outside 0..Count()-1.
  const TJSONValue* Items(int32_t Index) const {
    if (Index < 0 || static_cast<uint32_t>(Index) >= FCount) return nullptr;
    return FChildren + Index;
  }
  /// The first member of an object with exactly this name (case-sensitive); null when
  /// there is none or this is not an object.
  const TJSONValue* Get(std::string_view Name) const;

private:
  friend class TJSONBuilder;
  const char* FName = nullptr;
  const char* FText = nullptr;
  const TJSONValue* FChildren = nullptr;
  uint32_t FNameLength = 0;
  uint32_t FTextLength = 0;
  uint32_t FCount = 0;
  uint32_t FFirst = 0; ///< index of the first child while the tree is being built
  TJSONKind FKind = jkNull;
};

/// A parsed text: the tree and the storage of its strings.
class TJSONDocument {
public:
  /// Parses Text (UTF-8). Null when it is not one complete, valid JSON value.
  static std::unique_ptr<TJSONDocument> Parse(std::string_view Text);

  /// The document's outermost value; owned by the document.
  const TJSONValue* Root() const { return FRoot; }

private:
  friend class TJSONBuilder;
  TJSONDocument() = default;
  std::unique_ptr<char[]> FStrings;
  std::vector<TJSONValue> FNodes;
  const TJSONValue* FRoot = nullptr;
};

} // namespace orvista
