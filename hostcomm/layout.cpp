#include "hostcomm/layout.h"

#include "host/type_kind.h"

namespace hostcomm {

std::string Item::label() const {
  return isConstant ? "constant " + std::to_string(constant) : variable;
}

hart::Result<hart::FieldType> fieldTypeOf(std::int32_t hostKind, std::int32_t size) {
  using hart::DataKind;
  const auto sized = [&](DataKind kind) {
    return hart::FieldType{kind, static_cast<std::size_t>(size < 0 ? 0 : size)};
  };
  const auto kind = static_cast<host::TypeKind>(hostKind);
  switch (kind) {
    case host::TypeKind::Float:
      return hart::FieldType{DataKind::Float, 4};
    case host::TypeKind::UnsignedInteger:
    case host::TypeKind::Enumerated:
    case host::TypeKind::BitEnumerated:
    case host::TypeKind::Index:
      if (size < 1 || size > 4) break;
      return sized(DataKind::Unsigned);
    case host::TypeKind::Ascii:
    case host::TypeKind::PackedAscii:
      if (size < 1 || size > 252) break;
      return sized(kind == host::TypeKind::Ascii ? DataKind::Ascii : DataKind::PackedAscii);
    case host::TypeKind::Date:
      return hart::FieldType{DataKind::Date, 3};
    default:
      break;
  }
  return hart::Error{hart::ErrorCode::UnknownKind, "no wire encoding for type kind " +
                                                       std::to_string(hostKind) + " of size " +
                                                       std::to_string(size)};
}

hart::Result<Layout> layOut(std::vector<Item> items) {
  Layout layout;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    const bool sharesPrevious = item.mask != 0 && i > 0 && items[i - 1].mask != 0;
    if (sharesPrevious) {
      layout.fields.back().items.push_back(std::move(item));
      continue;
    }
    Field field;
    field.offset = layout.size;
    field.width = hart::fieldWidth(item.type);
    field.items.push_back(std::move(item));
    layout.size += field.width;
    layout.fields.push_back(std::move(field));
  }
  for (const Field& field : layout.fields) {
    if (field.items.size() < 2 && field.items.front().mask == 0) continue;
    const std::uint64_t limit = (std::uint64_t{1} << (8 * field.width)) - 1;
    for (const Item& item : field.items) {
      if (item.type.kind != hart::DataKind::Unsigned)
        return hart::Error{hart::ErrorCode::UnknownKind,
                           item.label() + ": a bit mask on a field that is not an integer"};
      if (item.mask == 0 || item.mask > limit)
        return hart::Error{hart::ErrorCode::UnknownKind,
                           item.label() + ": mask does not lie within its " +
                               std::to_string(field.width) + "-byte field"};
    }
  }
  return layout;
}

}  // namespace hostcomm
