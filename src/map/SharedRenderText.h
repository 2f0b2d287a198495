// Render texts shared by every control that renders the same. The filled page
// template and the enclosed bridge script are immutable once built; each is kept
// once per process for each distinct set of inputs (its key), so a new session's
// first render takes the text that an earlier session built instead of building and
// holding its own copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvista::detail {

struct TSharedText {
  std::string Key;  // the inputs the text was built from, as written by AppendKeyPiece
  std::string Text; // never changed once shared
};
using TSharedTextPtr = std::shared_ptr<const TSharedText>;

// Appends one input to a key: its length, then its bytes, so that no two different
// sequences of inputs give the same key.
inline void AppendKeyPiece(std::string& Key, std::string_view Piece) {
  auto Size = static_cast<uint32_t>(Piece.size());
  Key.append(reinterpret_cast<const char*>(&Size), sizeof Size);
  Key.append(Piece);
}

// The process-wide texts of one kind. The number kept is bounded (the oldest goes
// first); a text that leaves the cache lives on in the controls and tags that hold it.
class TSharedTextCache {
public:
  explicit TSharedTextCache(int AKind) : FKind(AKind) {}
  TSharedTextCache(const TSharedTextCache&) = delete;
  TSharedTextCache& operator=(const TSharedTextCache&) = delete;

  // The text built from Key: the calling thread's last one when it matches, else
  // the process's, else Build() (a function returning the std::string), kept for
  // the next caller.
  template <typename TBuild> TSharedTextPtr Obtain(std::string_view Key, TBuild&& Build) {
    if (TSharedTextPtr Found = Find(Key)) return Found;
    return Keep(Key, Build());
  }

private:
  TSharedTextPtr Find(std::string_view Key);
  TSharedTextPtr Keep(std::string_view Key, std::string&& Text);
  int FKind; // which of the calling thread's last texts is this cache's
};

// The filled page templates and the enclosed bridge scripts.
TSharedTextCache& SharedTemplates();
TSharedTextCache& SharedBridges();

} // namespace orvista::detail
