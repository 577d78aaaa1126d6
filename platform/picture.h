#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/export.h"
#include "platform/resources.h"
#include "platform/unknown.h"

namespace platform {

enum class PictureType { Icon };

// A picture object holding one icon image: size, colour depth, pixel rows and transparency.
// Every load makes a new object; nothing is shared between pictures.
class TARN_API Picture final : public Unknown {
 public:
  static constexpr Guid iid{
      0xC29696F9, 0x3AAE, 0x4837, {0xBD, 0xD3, 0xDE, 0xBD, 0x24, 0xE0, 0xB7, 0x15}};

  static Ref<Picture> fromIcon(IconImage image);
  // The first image of icon group `groupId` among the resources of the module file at
  // `modulePath`. A missing file, group or image raises an AutomationError.
  static Ref<Picture> loadIcon(const std::string& modulePath, std::uint32_t groupId);

  PictureType Type() const noexcept { return PictureType::Icon; }
  int Width() const noexcept { return image_.width; }
  int Height() const noexcept { return image_.height; }
  int BitsPerPixel() const noexcept { return image_.bitsPerPixel; }
  // Row `y` (0 = top): red, green, blue for each pixel. Out of range raises an AutomationError.
  std::span<const std::uint8_t> Row(int y) const;
  bool Transparent(int x, int y) const;
  const IconImage& image() const noexcept { return image_; }

  void* QueryInterface(const Guid& id) noexcept override;

 private:
  explicit Picture(IconImage image) : image_(std::move(image)) {}
  IconImage image_;
};

}  // namespace platform
