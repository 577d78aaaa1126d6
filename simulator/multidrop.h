#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "simulator/transmitter.h"

namespace simulator {

inline constexpr std::size_t kMaxDrops = 15;

// The tag of the device at a polling address of a multi-drop loop: "LOOP-01" to "LOOP-15".
std::string dropTag(std::size_t pollingAddress);

// The transmitters of one multi-drop loop: `count` devices (at most 15) at polling addresses 1 to
// count, each holding `values` with its own identity: the device id of `values` plus its
// address less one, the tag dropTag(address), a seed of its own. Their loop current is fixed at
// 4 mA, as at any polling address other than 0.
std::vector<std::unique_ptr<Transmitter>> multidropLoop(host::Ref<host::IDDDataModel> driver,
                                                        const Transmitter::Values& values,
                                                        const Options& options, std::size_t count);

}  // namespace simulator
