#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hart/bytes.h"
#include "hart/frame.h"
#include "hart/result.h"
#include "hostcomm/host_variables.h"
#include "hostcomm/layout.h"
#include "platform/variant.h"

namespace hostcomm {

// One item with its place in the data field and its value, as encoded or decoded.
struct ItemValue {
  Item item;
  std::size_t offset = 0;  // of the item's field
  std::size_t width = 0;
  platform::Variant value;
};

// A data field with the items it holds.
struct Data {
  hart::Bytes bytes;
  std::vector<ItemValue> items;
};

// A decoded reply. A reply whose first byte flags a communication error, or an error reply
// that carries only its two status bytes, has no items beyond the status.
struct Reply {
  hart::ReplyStatus status;
  bool statusOnly = false;
  Data data;
};

// The data field of `layout` from the host's current values (every item, INFO and INDEX ones
// included). Fails on a value that does not fit its field, naming the item.
hart::Result<Data> encode(const Layout& layout, HostVariables& host);

// The items of `layout` from a data field. Fewer bytes than the layout describes is
// DataTooShort; bytes beyond it are ignored (a newer revision appends fields). A constant
// holding another value is ConstantMismatch.
hart::Result<Data> decode(const Layout& layout, hart::ByteSpan bytes);

// A reply's data field (response code and device status first) against the transaction that
// `sent` encoded. A communication error or an error code with only the two status bytes gives a
// status-only reply; otherwise the data must hold the transaction's reply items, and the index
// item of the request must come back unchanged (IndexMismatch).
hart::Result<Reply> decodeReply(const TransactionLayout& transaction, hart::ByteSpan bytes,
                                const Data& sent);

// Stores decoded values into the host's variables: every reference item but the INFO ones
// (a units code that qualifies the values beside it is reported, not stored).
void store(const Data& data, HostVariables& host);

// A host value as the wire value of a field type, and back.
hart::Result<hart::WireValue> toWire(const hart::FieldType& type, const platform::Variant& value);
platform::Variant fromWire(const hart::WireValue& value);

}  // namespace hostcomm
