#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hart/data.h"
#include "hart/result.h"

// The frame layout of one transaction as the host computes it from the driver's command
// description: which variable or constant fills which bytes of the data field, with masks and
// qualifiers, the widths following each variable's computed type.
namespace hostcomm {

// One data item of a request or reply list.
struct Item {
  bool isConstant = false;
  std::uint32_t constant = 0;  // for constants: the byte they hold
  std::string variable;        // for references: the bound variable
  hart::FieldType type;        // the wire encoding (the constant: one unsigned byte)
  std::int32_t hostKind = -1;  // the variable's type kind code as the host holds it
  std::uint32_t mask = 0;      // 0: the whole field
  bool info = false;
  bool index = false;

  // "tag", or "constant 254".
  std::string label() const;
};

// Bytes of the data field filled by one item, or by consecutive masked items that share them.
struct Field {
  std::size_t offset = 0;
  std::size_t width = 0;
  std::vector<Item> items;
};

// The data field of one direction, in frame order. For replies it begins with the response
// code and the device status byte.
struct Layout {
  std::vector<Field> fields;
  std::size_t size = 0;  // bytes of the whole data field
};

struct TransactionLayout {
  std::string command;  // the command's item name
  int number = 0;       // the HART command number
  int operation = 0;    // 0 read, 1 write, 2 command
  int transaction = 0;
  hart::Result<Layout> request = Layout{};
  // An error (UnboundItem) when an item of the reply has no variable, as when the index of a
  // transaction selects no element: the request can still be sent, its reply not decoded.
  hart::Result<Layout> reply = Layout{};
};

// Builds a direction's layout from its items: consecutive masked items share one field of the
// first item's width; other items take their own field. Masks are only valid on integer
// fields of at most four bytes.
hart::Result<Layout> layOut(std::vector<Item> items);

// The wire encoding of a host type kind code (0 FLOAT, 3 UNSIGNED_INTEGER, 4 ENUMERATED,
// 5 BIT_ENUMERATED, 6 INDEX, 7 ASCII, 8 PACKED_ASCII, 11 DATE) and size.
hart::Result<hart::FieldType> fieldTypeOf(std::int32_t hostKind, std::int32_t size);

}  // namespace hostcomm
