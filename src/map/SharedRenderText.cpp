#include "map/SharedRenderText.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace orvista::detail {

namespace {
// Enough for every combination of settings that a real application renders; a
// process whose maps keep changing their settings (a centre stored from each move)
// rebuilds those texts instead of growing without end.
constexpr size_t kMaxTexts = 64;

struct TStore {
  std::shared_mutex Lock;
  std::unordered_map<std::string_view, TSharedTextPtr> ByKey; // views into each text's Key
  std::deque<TSharedTextPtr> Order;                           // oldest first
};

TStore& StoreOf(int Kind) {
  static std::array<TStore, 2> Stores;
  return Stores[static_cast<size_t>(Kind)];
}

// Each thread remembers the last text of each kind that it used: sessions of one
// application render alike, so most first renders find it there without a lock.
thread_local std::array<TSharedTextPtr, 2> GLastUsed;
} // namespace

TSharedTextPtr TSharedTextCache::Find(std::string_view Key) {
  TSharedTextPtr& Last = GLastUsed[static_cast<size_t>(FKind)];
  if (Last && Last->Key == Key) return Last;
  TStore& Store = StoreOf(FKind);
  std::shared_lock Guard(Store.Lock);
  auto Found = Store.ByKey.find(Key);
  if (Found == Store.ByKey.end()) return nullptr;
  Last = Found->second;
  return Last;
}

TSharedTextPtr TSharedTextCache::Keep(std::string_view Key, std::string&& Text) {
  auto Made = std::make_shared<TSharedText>();
  Made->Key.assign(Key);
  Made->Text = std::move(Text);
  TSharedTextPtr Shared = std::move(Made);
  TStore& Store = StoreOf(FKind);
  {
    std::unique_lock Guard(Store.Lock);
    // Another thread may have built the same text meanwhile; the first one stays.
    auto [At, Inserted] = Store.ByKey.try_emplace(Shared->Key, Shared);
    if (!Inserted) {
      Shared = At->second;
    } else {
      Store.Order.push_back(Shared);
      if (Store.Order.size() > kMaxTexts) {
        Store.ByKey.erase(Store.Order.front()->Key);
        Store.Order.pop_front();
      }
    }
  }
  GLastUsed[static_cast<size_t>(FKind)] = Shared;
  return Shared;
}

TSharedTextCache& SharedTemplates() {
  static TSharedTextCache Cache(0);
  return Cache;
}

TSharedTextCache& SharedBridges() {
  static TSharedTextCache Cache(1);
  return Cache;
}

} // namespace orvista::detail
