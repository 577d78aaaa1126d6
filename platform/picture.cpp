/*
 * Builds picture objects from icon images, given directly or read from a module's resources, and
 * exposes their pixels with range checks.
 */
#include "platform/picture.h"

#include "platform/automation_error.h"

namespace platform {

Ref<Picture> Picture::fromIcon(IconImage image) {
  // Round-tripping through the encoding checks that the sizes agree.
  image = IconImage::decode(image.encode());
  return Ref<Picture>(new Picture(std::move(image)));
}

Ref<Picture> Picture::loadIcon(const std::string& modulePath, std::uint32_t groupId) {
  return Ref<Picture>(new Picture(ResourceSet::readModule(modulePath).iconOfGroup(groupId)));
}

std::span<const std::uint8_t> Picture::Row(int y) const {
  if (y < 0 || y >= Height())
    throw AutomationError(error::kInvalidArgument, "Row out of range", "Picture");
  // Pixels are packed three bytes each with no padding; for a width of 16 the stride is 48 and row
  // 2 starts at byte 96.
  const std::size_t stride = std::size_t{image_.width} * 3;
  return std::span(image_.pixels).subspan(static_cast<std::size_t>(y) * stride, stride);
}

bool Picture::Transparent(int x, int y) const {
  if (x < 0 || x >= Width() || y < 0 || y >= Height())
    throw AutomationError(error::kInvalidArgument, "Pixel out of range", "Picture");
  // The mask holds one byte per pixel in the same row order; any non-zero byte marks the pixel
  // transparent.
  return image_.mask[static_cast<std::size_t>(y) * image_.width + static_cast<std::size_t>(x)] != 0;
}

void* Picture::QueryInterface(const Guid& id) noexcept {
  // Answers only its own interface and Unknown; any other id gives null.
  if (id == Picture::iid) return this;
  if (id == Unknown::iid) return static_cast<Unknown*>(this);
  return nullptr;
}

}  // namespace platform
