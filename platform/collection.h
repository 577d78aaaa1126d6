#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/unknown.h"
#include "platform/variant.h"

namespace platform {

// The ordered keyed collection of the automation library: items are variants, positions are
// 1-based, keys are optional and unique (compared case-insensitively, as the automation
// collection does).
class TARN_API Collection final : public Unknown {
 public:
  static constexpr Guid iid{
      0xA4C4671C, 0x499F, 0x101B, {0xBB, 0x78, 0x00, 0xAA, 0x00, 0x38, 0x3C, 0xBB}};

  static Ref<Collection> create();

  // Appends an item; a key that is already present raises an AutomationError.
  void Add(Variant item, std::optional<std::string> key = std::nullopt);
  // Room for `count` items in all, so that adding up to them moves none.
  void Reserve(std::size_t count);
  std::int32_t Count() const noexcept;
  // By 1-based position or by key; a missing one raises an AutomationError.
  const Variant& Item(std::int32_t position) const;
  const Variant& Item(const std::string& key) const;
  // The key of the item at a 1-based position (none when it was added without one).
  const std::optional<std::string>& KeyAt(std::int32_t position) const;
  void Remove(std::int32_t position);
  void Remove(const std::string& key);

  void* QueryInterface(const Guid& id) noexcept override;

 private:
  Collection() = default;
  std::size_t indexOf(std::int32_t position) const;
  std::size_t indexOf(const std::string& key) const;

  struct Entry {
    Variant item;
    std::optional<std::string> key;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
