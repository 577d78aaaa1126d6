#include "platform/collection.h"

#include <cstddef>

namespace platform {
namespace {

// Keys fold ASCII letters only, as std::tolower does in the "C" locale the process runs in;
// inline, since every Add compares its key with every other.
constexpr char folded(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameKey(const std::string& a, const std::string& b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}

[[noreturn]] void invalidCall() {
  throw AutomationError(error::kInvalidProcedureCall, "Invalid procedure call or argument",
                        "Collection");
}

}  // namespace

Ref<Collection> Collection::create() {
  return Ref<Collection>(new Collection());
}

void* Collection::QueryInterface(const Guid& id) noexcept {
  if (id == Collection::iid || id == Unknown::iid) return static_cast<Unknown*>(this);
  return nullptr;
}

void Collection::Add(Variant item, std::optional<std::string> key) {
  if (key) {
    for (const auto& e : entries_)
      if (e.key && sameKey(*e.key, *key))
        throw AutomationError(error::kDuplicateKey,
                              "This key is already associated with an element of this collection",
                              "Collection");
  }
  entries_.push_back({std::move(item), std::move(key)});
}

void Collection::Reserve(std::size_t count) {
  entries_.reserve(count);
}

std::int32_t Collection::Count() const noexcept {
  return static_cast<std::int32_t>(entries_.size());
}

std::size_t Collection::indexOf(std::int32_t position) const {
  if (position < 1 || position > Count()) invalidCall();
  return static_cast<std::size_t>(position - 1);
}

std::size_t Collection::indexOf(const std::string& key) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key && sameKey(*entries_[i].key, key)) return i;
  invalidCall();
}

const Variant& Collection::Item(std::int32_t position) const {
  return entries_[indexOf(position)].item;
}
const Variant& Collection::Item(const std::string& key) const {
  return entries_[indexOf(key)].item;
}
const std::optional<std::string>& Collection::KeyAt(std::int32_t position) const {
  return entries_[indexOf(position)].key;
}
void Collection::Remove(std::int32_t position) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(indexOf(position)));
}
void Collection::Remove(const std::string& key) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(indexOf(key)));
}

}  // namespace platform
