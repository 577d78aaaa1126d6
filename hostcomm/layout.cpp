#include "hostcomm/layout.h"

namespace hostcomm {

namespace {

enum HostKind : std::int32_t {
  kFloat = 0,
  kUnsigned = 3,
  kEnumerated = 4,
  kBitEnumerated = 5,
  kIndex = 6,
  kAscii = 7,
  kPackedAscii = 8,
  kDate = 11,
};

}  // namespace

std::string Item::label() const {
  return isConstant ? "constant " + std::to_string(constant) : variable;
}

hart::Result<hart::FieldType> fieldTypeOf(std::int32_t hostKind, std::int32_t size) {
  using hart::DataKind;
  const auto sized = [&](DataKind kind) {
    return hart::FieldType{kind, static_cast<std::size_t>(size < 0 ? 0 : size)};
  };
  switch (hostKind) {
    case kFloat:
      return hart::FieldType{DataKind::Float, 4};
    case kUnsigned:
    case kEnumerated:
    case kBitEnumerated:
    case kIndex:
      if (size < 1 || size > 4) break;
      return sized(DataKind::Unsigned);
    case kAscii:
    case kPackedAscii:
      if (size < 1 || size > 252) break;
      return sized(hostKind == kAscii ? DataKind::Ascii : DataKind::PackedAscii);
    case kDate:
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
