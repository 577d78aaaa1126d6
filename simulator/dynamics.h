#pragma once

#include <cstdint>

namespace simulator {

// The turbidity the sensor sees: a slow drift around the configured value with a shorter swell
// and a little noise, the same for the same seed and step. A step is one answered request.
class Turbidity {
 public:
  Turbidity(double centre, std::uint64_t seed) : centre_(centre), seed_(seed) {}
  double at(std::uint64_t step) const;
  double centre() const { return centre_; }

 private:
  double centre_;
  std::uint64_t seed_;
};

// The loop current of a 4-20 mA output for a primary value over its range, with the transfer
// function (0 linear, 1 square root), limited to 3.8-20.5 mA.
struct LoopCurrent {
  double percent = 0;
  double milliamps = 4;
  bool saturated = false;
};
LoopCurrent loopCurrent(double value, double lower, double upper, int transferFunction);

}  // namespace simulator
