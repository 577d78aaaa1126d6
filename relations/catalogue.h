#pragma once

#include <span>
#include <string_view>

#include "model/context.h"

// Relations, arrays and collections: content without conditions.
namespace relations {

struct RelationName {
  std::string_view name;
  host::ItemKind kind;  // RefreshRelation or UnitRelation
};

// The 31 relations in registration order (refresh and unit relations interleaved).
std::span<const RelationName> relationNames();
bool computeRefresh(const model::Context& context, std::string_view name,
                    const host::Ref<host::IRefreshRelation>& obj);
bool computeUnit(const model::Context& context, std::string_view name,
                 const host::Ref<host::IUnitRelation>& obj);

// The 23 arrays in registration order.
std::span<const std::string_view> arrayNames();
bool computeArray(const model::Context& context, std::string_view name,
                  const host::Ref<host::IArray>& obj);

// The 3 collections in registration order.
std::span<const std::string_view> collectionNames();
bool computeCollection(const model::Context& context, std::string_view name,
                       const host::Ref<host::ICollection>& obj);

}  // namespace relations
