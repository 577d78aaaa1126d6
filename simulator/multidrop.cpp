#include "simulator/multidrop.h"

#include <algorithm>

namespace simulator {

std::string dropTag(std::size_t pollingAddress) {
  const std::string number = std::to_string(pollingAddress);
  return "LOOP-" + std::string(number.size() < 2 ? 1 : 0, '0') + number;
}

std::vector<std::unique_ptr<Transmitter>> multidropLoop(host::Ref<host::IDDDataModel> driver,
                                                        const Transmitter::Values& values,
                                                        const Options& options, std::size_t count) {
  std::vector<std::unique_ptr<Transmitter>> loop;
  for (std::size_t address = 1; address <= std::min(count, kMaxDrops); ++address) {
    Options own = options;
    own.seed = options.seed + address;
    auto device = std::make_unique<Transmitter>(driver, values, own);
    const platform::Variant id = device->value("device_id");
    const long long base = id.isNumeric() ? static_cast<long long>(id.toDouble()) : 0;
    device->setValue("device_id", platform::Variant::integer(
                                      (base + static_cast<long long>(address) - 1) & 0xFFFFFF));
    device->setValue("polling_address", platform::Variant::i2(static_cast<std::int16_t>(address)));
    device->setValue("tag", platform::Variant::string(dropTag(address)));
    loop.push_back(std::move(device));
  }
  return loop;
}

}  // namespace simulator
