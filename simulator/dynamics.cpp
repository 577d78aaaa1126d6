#include "simulator/dynamics.h"

#include <cmath>
#include <numbers>

namespace simulator {
namespace {

// A well-mixed 64-bit hash (splitmix64) of seed and step: noise that is the same on every run.
double noise(std::uint64_t seed, std::uint64_t step) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + step;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53) - 0.5;
}

}  // namespace

double Turbidity::at(std::uint64_t step) const {
  const double t = static_cast<double>(step);
  const double phase = noise(seed_, 0) * 2 * std::numbers::pi;
  const double drift = 0.10 * std::sin(2 * std::numbers::pi * t / 600 + phase);
  const double swell = 0.03 * std::sin(2 * std::numbers::pi * t / 47 + 2 * phase);
  const double value = centre_ * (1 + drift + swell + 0.01 * noise(seed_, step + 1));
  return value < 0 ? 0 : value;
}

LoopCurrent loopCurrent(double value, double lower, double upper, int transferFunction) {
  LoopCurrent out;
  const double span = upper - lower;
  out.percent = span != 0 ? (value - lower) / span * 100 : 0;
  double fraction = out.percent / 100;
  if (transferFunction == 1) fraction = fraction > 0 ? std::sqrt(fraction) : 0;
  double mA = 4 + 16 * fraction;
  if (mA < 3.8 || mA > 20.5) {
    out.saturated = true;
    mA = mA < 3.8 ? 3.8 : 20.5;
  }
  out.milliamps = mA;
  return out;
}

}  // namespace simulator
