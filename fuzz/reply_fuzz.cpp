// Any bytes as the data of a reply to transactions shaped like those of the description: a
// constant and two items sharing a masked byte, packed ASCII of a size that is not a multiple
// of four, a date, floats, and an index that must come back unchanged. The first input byte
// picks the transaction.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hostcomm/codec.h"

namespace {

using hart::DataKind;
using hostcomm::Item;

Item variable(const char* name, DataKind kind, std::size_t size, std::uint32_t mask = 0,
              bool info = false, bool index = false) {
  Item item;
  item.variable = name;
  item.type = {kind, size};
  item.mask = mask;
  item.info = info;
  item.index = index;
  return item;
}

Item constant(std::uint32_t value) {
  Item item;
  item.isConstant = true;
  item.constant = value;
  item.type = {DataKind::Unsigned, 1};
  return item;
}

hostcomm::TransactionLayout transaction(std::vector<Item> request, std::vector<Item> reply) {
  std::vector<Item> withStatus = {variable("response_code", DataKind::Unsigned, 1),
                                  variable("device_status", DataKind::Unsigned, 1)};
  withStatus.insert(withStatus.end(), reply.begin(), reply.end());
  hostcomm::TransactionLayout t;
  t.request = hostcomm::layOut(std::move(request));
  t.reply = hostcomm::layOut(std::move(withStatus));
  if (!t.request || !t.reply) std::abort();
  return t;
}

struct Fixture {
  std::vector<hostcomm::TransactionLayout> transactions;
  std::vector<hostcomm::Data> sent;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out;
    out.transactions.push_back(
        transaction({}, {constant(254), variable("manufacturer_id", DataKind::Unsigned, 1),
                         variable("hardware_revision", DataKind::Unsigned, 1, 0xF8),
                         variable("physical_signaling_code", DataKind::Unsigned, 1, 0x07),
                         variable("device_id", DataKind::Unsigned, 3)}));
    out.transactions.push_back(transaction({}, {variable("tag", DataKind::PackedAscii, 8),
                                                variable("descriptor", DataKind::PackedAscii, 16),
                                                variable("date", DataKind::Date, 3)}));
    out.transactions.push_back(transaction(
        {variable("index", DataKind::Unsigned, 1, 0, true, true)},
        {variable("index", DataKind::Unsigned, 1), variable("unit", DataKind::Unsigned, 1),
         variable("serial", DataKind::PackedAscii, 11)}));
    out.transactions.push_back(transaction(
        {}, {variable("units", DataKind::Unsigned, 1, 0, true),
             variable("upper", DataKind::Float, 4), variable("text", DataKind::Ascii, 5)}));
    for (const auto& t : out.transactions) {
      hostcomm::Data sent;
      for (const auto& field : t.request->fields)
        for (const auto& item : field.items)
          sent.items.push_back({item, field.offset, field.width, platform::Variant::i2(163)});
      out.sent.push_back(std::move(sent));
    }
    return out;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Fixture& f = fixture();
  const std::size_t pick = data[0] % f.transactions.size();
  const hart::ByteSpan bytes(data + 1, size - 1);
  hart::Result<hostcomm::Reply> reply =
      hostcomm::decodeReply(f.transactions[pick], bytes, f.sent[pick]);
  if (reply && !reply->statusOnly && bytes.size() < f.transactions[pick].reply->size) std::abort();
  for (const hart::DataKind kind : {DataKind::Unsigned, DataKind::Float, DataKind::Ascii,
                                    DataKind::PackedAscii, DataKind::Date})
    (void)hart::decodeField({kind, bytes.size() % 8 + 1}, bytes);
  return 0;
}
