#include "resources/generator/icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace resources {
namespace {

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Colour of the scene at one point, or nothing where the icon is transparent.
using Scene = std::function<std::optional<Colour>(double x, double y)>;

constexpr int kSamples = 4;  // per axis: 16 samples per pixel smooth the edges
const Colour kWhite{255, 255, 255};

platform::IconImage render(int size, const Scene& scene) {
  platform::IconImage image;
  image.width = static_cast<std::uint16_t>(size);
  image.height = static_cast<std::uint16_t>(size);
  image.bitsPerPixel = 24;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          auto c = scene(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
          if (!c) continue;
          ++covered;
          sum.r += c->r;
          sum.g += c->g;
          sum.b += c->b;
        }
      const double coverage = covered / double(kSamples * kSamples);
      const bool transparent = coverage < 0.5;
      // Edge pixels are blended towards white, the usual background of icon lists.
      Colour c{sum.r / (kSamples * kSamples), sum.g / (kSamples * kSamples),
               sum.b / (kSamples * kSamples)};
      c.r += kWhite.r * (1 - coverage);
      c.g += kWhite.g * (1 - coverage);
      c.b += kWhite.b * (1 - coverage);
      for (double v : {c.r, c.g, c.b})
        image.pixels.push_back(
            transparent ? 0 : static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
      image.mask.push_back(transparent ? 1 : 0);
    }
  }
  return image;
}

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool inCircle(double px, double py, double cx, double cy, double r) {
  return std::hypot(px - cx, py - cy) <= r;
}

bool inRoundedSquare(double px, double py, double lo, double hi, double radius) {
  const double qx = std::max({lo + radius - px, px - (hi - radius), 0.0});
  const double qy = std::max({lo + radius - py, py - (hi - radius), 0.0});
  return px >= lo && px <= hi && py >= lo && py <= hi && std::hypot(qx, qy) <= radius;
}

// A drop: a circle of radius r around (cx, cy) and the cone of its tangents from the tip,
// which lies `tip` above the centre.
bool inDrop(double px, double py, double cx, double cy, double r, double tip) {
  const double u = px - cx, v = py - cy;
  if (u * u + v * v <= r * r) return true;
  const double fromTip = v + tip;  // distance below the tip
  const double tangentLevel = -r * r / tip;
  if (fromTip < 0 || v > tangentLevel) return false;
  const double halfAngle = std::asin(r / tip);
  return std::abs(u) <= fromTip * std::tan(halfAngle);
}

}  // namespace

platform::IconImage drawManufacturerIcon() {
  const Colour navyTop{28, 52, 104}, navyBottom{44, 92, 168}, accent{64, 196, 208};
  return render(32, [&](double x, double y) -> std::optional<Colour> {
    if (!inRoundedSquare(x, y, 1, 31, 6)) return std::nullopt;
    const double stroke = 2.2;
    if (distanceToSegment(x, y, 9, 8.5, 16, 24) <= stroke ||
        distanceToSegment(x, y, 23, 8.5, 16, 24) <= stroke)
      return kWhite;
    if (inCircle(x, y, 25.5, 25.5, 2.2)) return accent;
    return mix(navyTop, navyBottom, (x + y) / 64.0);
  });
}

platform::IconImage drawDeviceIcon() {
  const Colour waterTop{150, 215, 240}, waterBottom{30, 100, 180}, outline{18, 62, 122};
  const Colour beam{255, 196, 40}, lamp{240, 120, 20}, particle{246, 242, 226};
  const Colour detector{62, 68, 80}, lens{150, 205, 235};
  const double cx = 22, cy = 29, r = 15, tip = 25;
  const double beamEndX = cx + 3, lensX = 41.5, lensY = 8.5;
  const double particles[][2] = {{16, 24}, {27, 21}, {19, 36}, {29, 35},
                                 {13, 31}, {24, 41}, {32, 28}, {21, 17}};
  return render(48, [&](double x, double y) -> std::optional<Colour> {
    // Detector, up to the right, with its lens towards the drop.
    if (x >= 37 && x <= 46 && y >= 4 && y <= 13)
      return inCircle(x, y, lensX, lensY, 2.6) ? lens : detector;
    const bool inWater = inDrop(x, y, cx, cy, r, tip);
    // Lamp, incident beam from the left and the light scattered towards the detector.
    if (inCircle(x, y, 3.5, cy, 3)) return lamp;
    const bool incident = std::abs(y - cy) <= 1.4 && x >= 3.5 && x <= beamEndX;
    const bool scattered = distanceToSegment(x, y, beamEndX, cy, lensX, lensY) <= 1.1;
    if ((incident || scattered) && !inWater) return beam;
    if (!inWater) return std::nullopt;
    // Outline: the rim between the drop and a slightly smaller drop of the same centre.
    const double k = (r - 1.6) / r;
    if (!inDrop(cx + (x - cx) / k, cy + (y - cy) / k, cx, cy, r, tip)) return outline;
    if (incident || scattered) return mix(beam, kWhite, 0.4);
    for (const auto& p : particles)
      if (inCircle(x, y, p[0], p[1], 1.5)) return particle;
    return mix(waterTop, waterBottom, (y - (cy - tip)) / (r + tip));
  });
}

}  // namespace resources
