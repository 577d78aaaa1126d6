#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.h"
#include "platform/guid.h"

// The resources a module carries (icons, strings, version information, type library,
// identifiers), stored in one section of the module file so that hosts can read them without
// running any of the module's code.
namespace platform {

// The ELF section that holds a module's resource data.
inline constexpr const char* kResourceSection = ".tarn_resources";

namespace resource_type {
inline constexpr std::string_view kIcon = "ICON";
inline constexpr std::string_view kGroupIcon = "GROUP_ICON";
inline constexpr std::string_view kString = "STRING";
inline constexpr std::string_view kVersion = "VERSION";
inline constexpr std::string_view kTypeLib = "TYPELIB";
}  // namespace resource_type

inline constexpr std::uint16_t kLanguageEnglishUs = 0x0409;
inline constexpr std::uint16_t kCodePageUtf16 = 1200;

// One resource: a type (standard ones above, or a custom name), a numeric id, a language and
// the raw bytes.
struct Resource {
  std::string type;
  std::uint32_t id = 0;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
};

// One icon image: 24-bit colour, rows top to bottom, red-green-blue per pixel, and a
// transparency mask with one byte per pixel (1 = transparent).
struct TARN_API IconImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t bitsPerPixel = 24;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> mask;

  std::vector<std::uint8_t> encode() const;
  static IconImage decode(std::span<const std::uint8_t> data);
};

// An icon group: the images of one icon in their sizes, each by its ICON resource id.
struct TARN_API IconGroup {
  struct Entry {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t iconId = 0;
  };
  std::vector<Entry> entries;

  std::vector<std::uint8_t> encode() const;
  static IconGroup decode(std::span<const std::uint8_t> data);
};

// The version block: numeric versions (major, minor, build, revision) and the string table of
// one language and code page. Strings are stored as UTF-16 (code page 1200), handled as UTF-8.
struct TARN_API VersionInfo {
  std::uint16_t language = kLanguageEnglishUs;
  std::uint16_t codePage = kCodePageUtf16;
  std::array<std::uint16_t, 4> fileVersion{};
  std::array<std::uint16_t, 4> productVersion{};
  std::vector<std::pair<std::string, std::string>> strings;

  // The value of a string entry, or nullptr when the block has none of that name.
  const std::string* find(std::string_view key) const;

  std::vector<std::uint8_t> encode() const;
  static VersionInfo decode(std::span<const std::uint8_t> data);
};

// The description of a type library: its identity, the libraries it imports, its interfaces
// (its own and the imported ones its classes implement) and its classes.
struct TARN_API TypeLibraryInfo {
  struct Import {
    std::string name;
    Guid libid;
  };
  struct Interface {
    std::string name;
    Guid iid;
    std::string library;  // empty for the library's own interfaces, else the import's name
    bool hidden = false;
    bool dual = false;
    std::uint32_t memberCount = 0;
  };
  struct CoClass {
    std::string name;
    Guid clsid;
    bool creatable = true;
    std::string defaultInterface;
    std::vector<std::string> interfaces;  // every implemented interface, default first
  };

  std::string name;
  Guid libid;
  std::uint16_t majorVersion = 0;
  std::uint16_t minorVersion = 0;
  std::uint32_t lcid = 0;
  std::vector<Import> imports;
  std::vector<Interface> interfaces;
  std::vector<CoClass> classes;

  const Interface* findInterface(std::string_view name) const;

  std::vector<std::uint8_t> encode() const;
  static TypeLibraryInfo decode(std::span<const std::uint8_t> data);
};

// An identifier resource: a 32-bit little-endian length (16), then the identifier's 16 bytes in
// their memory layout.
TARN_API std::vector<std::uint8_t> encodeIdentifier(const Guid& id);
TARN_API Guid decodeIdentifier(std::span<const std::uint8_t> data);

// The resources of one module. Malformed data raises an AutomationError (bad format); a missing
// resource raises one too (resource not found).
class TARN_API ResourceSet {
 public:
  ResourceSet() = default;
  static ResourceSet parse(std::span<const std::uint8_t> data);
  // The resources in the module file at `path`, read from the file alone.
  static ResourceSet readModule(const std::string& path);
  std::vector<std::uint8_t> serialize() const;

  // Adds a resource; one with the same type, id and language already present is an error.
  void add(Resource resource);
  const std::vector<Resource>& all() const noexcept { return resources_; }
  // The first resource of that type and id (any language), or nullptr.
  const Resource* find(std::string_view type, std::uint32_t id) const noexcept;
  const Resource& get(std::string_view type, std::uint32_t id) const;

  IconGroup iconGroup(std::uint32_t id) const;
  IconImage icon(std::uint32_t id) const;
  // The first image of icon group `groupId`.
  IconImage iconOfGroup(std::uint32_t groupId) const;
  std::string string(std::uint32_t id) const;
  VersionInfo version() const;
  TypeLibraryInfo typeLibrary(std::uint32_t id = 1) const;
  Guid identifier(std::string_view type, std::uint32_t id = 1) const;

 private:
  std::vector<Resource> resources_;
};

// UTF-8 <-> UTF-16 for the version strings; invalid input raises an AutomationError.
TARN_API std::u16string toUtf16(std::string_view utf8);
TARN_API std::string toUtf8(std::u16string_view utf16);

}  // namespace platform
