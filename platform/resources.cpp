/*
 * Serialises and parses the little-endian binary formats of module resources: the resource set
 * stored in one section of an ELF module file, and the icon, icon group, version, type library and
 * identifier payloads inside it. It also holds the strict UTF-8 and UTF-16 conversion used for
 * version strings. Writer appends each field; Reader consumes fields in the same order, checks
 * every length against the bytes left and, through end(), rejects trailing bytes. Each decode
 * mirrors its encode field for field. Malformed data raises a bad-format AutomationError, a
 * missing resource a resource-not-found one.
 */
#include "platform/resources.h"

#include <cstring>

#include "platform/automation_error.h"
#include "platform/elf_file.h"
#include "platform/inproc_server.h"

namespace platform {
namespace {

// The eight-byte tag that starts every resource section; parse rejects data without it.
constexpr std::array<char, 8> kMagic{'T', 'A', 'R', 'N', 'R', 'S', 'R', 'C'};
constexpr std::uint32_t kFormatVersion = 1;

[[noreturn]] void malformed(const std::string& what) {
  throw AutomationError(error::kBadFormat, "Malformed resource data: " + what, "Resources");
}

[[noreturn]] void notFound(std::string_view type, std::uint32_t id) {
  throw AutomationError(error::kResourceNotFound,
                        "Resource not found: " + std::string(type) + " " + std::to_string(id),
                        "Resources");
}

// Little-endian writer and bounds-checked reader of the resource formats. Every value is laid
// out in a small array of its own and appended in one piece.
class Writer {
 public:
  void u8(std::uint8_t v) { append(std::array{v}); }
  // little<2> keeps the two low bytes, lowest first: 0x1234 is written as 34 12.
  void u16(std::uint16_t v) { append(little<2>(v)); }
  void u32(std::uint32_t v) { append(little<4>(v)); }
  void bytes(std::span<const std::uint8_t> b) { append(b); }
  // Byte length as a u32, then the bytes as they are, with no terminator.
  void text(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    append(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
  }
  // Count of UTF-16 code units, then each unit little-endian; "é" becomes 01 00 00 00 E9 00.
  // Invalid UTF-8 raises bad format through toUtf16.
  void text16(std::string_view utf8) {
    const std::u16string s = toUtf16(utf8);
    u32(static_cast<std::uint32_t>(s.size()));
    for (char16_t c : s) u16(static_cast<std::uint16_t>(c));
  }
  void guid(const Guid& g) { append(g.bytes()); }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  template <std::size_t N>
  static std::array<std::uint8_t, N> little(std::uint32_t v) {
    std::array<std::uint8_t, N> b{};
    for (std::size_t i = 0; i < N; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  }
  void append(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

  std::vector<std::uint8_t> out_;
};

class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, const char* what) : data_(data), what_(what) {}

  std::span<const std::uint8_t> bytes(std::size_t n) {
    // Written as a subtraction because pos_ never exceeds the size, so a huge n from corrupt data
    // cannot wrap around the check.
    if (n > data_.size() - pos_) malformed(std::string(what_) + " is truncated");
    auto b = data_.subspan(pos_, n);
    pos_ += n;
    return b;
  }
  std::uint8_t u8() { return bytes(1)[0]; }
  std::uint16_t u16() {
    auto b = bytes(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  std::uint32_t u32() {
    auto b = bytes(4);
    std::uint32_t v = 0;
    // Assembled from the highest byte down: 78 56 34 12 reads as 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[static_cast<std::size_t>(i)];
    return v;
  }
  std::string text() {
    auto b = bytes(u32());
    return std::string(b.begin(), b.end());
  }
  std::string text16() {
    const std::uint32_t units = u32();
    // Checks the unit count against the remaining bytes before reserving, so a corrupt count
    // cannot request a huge allocation.
    if (units > (data_.size() - pos_) / 2) malformed(std::string(what_) + " is truncated");
    std::u16string s;
    s.reserve(units);
    for (std::uint32_t i = 0; i < units; ++i) s.push_back(static_cast<char16_t>(u16()));
    return toUtf8(s);
  }
  Guid guid() {
    auto b = bytes(16);
    std::array<std::uint8_t, 16> a{};
    std::memcpy(a.data(), b.data(), 16);
    return Guid::fromBytes(a);
  }
  // Any non-zero byte is true.
  bool boolean() { return u8() != 0; }
  // Called after the last field so that extra data after a well-formed value is rejected too.
  void end() const {
    if (pos_ != data_.size()) malformed(std::string(what_) + " has trailing bytes");
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  const char* what_;
};

}  // namespace

// ---- UTF-8 / UTF-16 ---------------------------------------------------------------------------

std::u16string toUtf16(std::string_view s) {
  // Strict UTF-8: rejects bad lead bytes, missing or wrong continuation bytes, overlong forms,
  // surrogates and values above U+10FFFF, all as bad format.
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // extra is the number of continuation bytes the lead byte announces; -1 marks a continuation
    // byte or an invalid lead byte.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    // The last continuation byte sits at i + extra, which must lie inside the text.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size())
      malformed("invalid UTF-8 text");
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. Example C3 A9: 0x03,
    // then (0x03 << 6) | 0x29 gives U+00E9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) malformed("invalid UTF-8 text");
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    // kShortest rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte form must
    // reach.
    if (cp < kShortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      malformed("invalid UTF-8 text");
    if (cp >= 0x10000) {
      // U+1F600 gives 0xF600, high unit 0xD83D and low unit 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A high surrogate must be followed by a low one; a lone low surrogate is rejected below.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
        malformed("invalid UTF-16 text");
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; ++i consumes the low unit.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      malformed("invalid UTF-16 text");
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ---- Icons ------------------------------------------------------------------------------------

std::vector<std::uint8_t> IconImage::encode() const {
  const std::size_t n = std::size_t{width} * height;
  // Only 24-bit images with n*3 pixel bytes and n mask bytes are encoded; anything else raises
  // invalid argument.
  if (bitsPerPixel != 24 || pixels.size() != n * 3 || mask.size() != n)
    throw AutomationError(error::kInvalidArgument, "Icon image of inconsistent size", "Resources");
  Writer w;
  // Three u16 size fields, then three bytes per pixel, then one mask byte per pixel: a 2 by 2
  // image encodes to 6 + 12 + 4 = 22 bytes.
  w.u16(width);
  w.u16(height);
  w.u16(bitsPerPixel);
  w.bytes(pixels);
  w.bytes(mask);
  return w.take();
}

IconImage IconImage::decode(std::span<const std::uint8_t> data) {
  Reader r(data, "icon image");
  IconImage image;
  image.width = r.u16();
  image.height = r.u16();
  image.bitsPerPixel = r.u16();
  // Checked before the sizes are trusted, so the pixel and mask lengths below follow from width
  // and height alone.
  if (image.bitsPerPixel != 24) malformed("icon image is not 24 bits per pixel");
  const std::size_t n = std::size_t{image.width} * image.height;
  auto pixels = r.bytes(n * 3);
  image.pixels.assign(pixels.begin(), pixels.end());
  auto mask = r.bytes(n);
  image.mask.assign(mask.begin(), mask.end());
  r.end();
  return image;
}

std::vector<std::uint8_t> IconGroup::encode() const {
  Writer w;
  // A u16 count, then ten bytes per entry: three u16 fields and the u32 id of the image resource.
  w.u16(static_cast<std::uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    w.u16(e.width);
    w.u16(e.height);
    w.u16(e.bitsPerPixel);
    w.u32(e.iconId);
  }
  return w.take();
}

IconGroup IconGroup::decode(std::span<const std::uint8_t> data) {
  Reader r(data, "icon group");
  IconGroup group;
  // The count comes first; end() then rejects bytes beyond the counted entries.
  for (std::uint16_t n = r.u16(); n > 0; --n) {
    Entry e;
    e.width = r.u16();
    e.height = r.u16();
    e.bitsPerPixel = r.u16();
    e.iconId = r.u32();
    group.entries.push_back(e);
  }
  r.end();
  return group;
}

// ---- Version block ----------------------------------------------------------------------------

const std::string* VersionInfo::find(std::string_view key) const {
  // Linear search; with duplicate keys the first one wins.
  for (const auto& [k, v] : strings)
    if (k == key) return &v;
  return nullptr;
}

std::vector<std::uint8_t> VersionInfo::encode() const {
  // The code page is written, but only the UTF-16 one is accepted, matching what decode insists
  // on.
  if (codePage != kCodePageUtf16)
    throw AutomationError(error::kInvalidArgument, "Version strings are stored as UTF-16 only",
                          "Resources");
  Writer w;
  w.u16(language);
  w.u16(codePage);
  for (auto v : fileVersion) w.u16(v);
  for (auto v : productVersion) w.u16(v);
  // A u32 pair count, then each key and value as text16.
  w.u32(static_cast<std::uint32_t>(strings.size()));
  for (const auto& [key, value] : strings) {
    w.text16(key);
    w.text16(value);
  }
  return w.take();
}

VersionInfo VersionInfo::decode(std::span<const std::uint8_t> data) {
  Reader r(data, "version block");
  VersionInfo info;
  info.language = r.u16();
  info.codePage = r.u16();
  if (info.codePage != kCodePageUtf16) malformed("version block is not in code page 1200");
  for (auto& v : info.fileVersion) v = r.u16();
  for (auto& v : info.productVersion) v = r.u16();
  for (std::uint32_t n = r.u32(); n > 0; --n) {
    std::string key = r.text16();
    std::string value = r.text16();
    info.strings.emplace_back(std::move(key), std::move(value));
  }
  r.end();
  return info;
}

// ---- Type library -----------------------------------------------------------------------------

const TypeLibraryInfo::Interface* TypeLibraryInfo::findInterface(std::string_view wanted) const {
  // The first interface with exactly this name, or null.
  for (const Interface& i : interfaces)
    if (i.name == wanted) return &i;
  return nullptr;
}

// Field order here and in decode must match exactly; a new field has to be added to both at the
// same place.
std::vector<std::uint8_t> TypeLibraryInfo::encode() const {
  Writer w;
  w.text(name);
  w.guid(libid);
  w.u16(majorVersion);
  w.u16(minorVersion);
  w.u32(lcid);
  w.u32(static_cast<std::uint32_t>(imports.size()));
  for (const Import& i : imports) {
    w.text(i.name);
    w.guid(i.libid);
  }
  w.u32(static_cast<std::uint32_t>(interfaces.size()));
  for (const Interface& i : interfaces) {
    w.text(i.name);
    w.guid(i.iid);
    w.text(i.library);
    // Booleans are written as one byte, 0 or 1; decode accepts any non-zero byte as true.
    w.u8(i.hidden);
    w.u8(i.dual);
    w.u32(i.memberCount);
  }
  w.u32(static_cast<std::uint32_t>(classes.size()));
  for (const CoClass& c : classes) {
    w.text(c.name);
    w.guid(c.clsid);
    w.u8(c.creatable);
    w.text(c.defaultInterface);
    w.u32(static_cast<std::uint32_t>(c.interfaces.size()));
    for (const std::string& i : c.interfaces) w.text(i);
  }
  return w.take();
}

TypeLibraryInfo TypeLibraryInfo::decode(std::span<const std::uint8_t> data) {
  Reader r(data, "type library");
  TypeLibraryInfo lib;
  lib.name = r.text();
  lib.libid = r.guid();
  lib.majorVersion = r.u16();
  lib.minorVersion = r.u16();
  lib.lcid = r.u32();
  for (std::uint32_t n = r.u32(); n > 0; --n) {
    Import i;
    i.name = r.text();
    i.libid = r.guid();
    lib.imports.push_back(std::move(i));
  }
  for (std::uint32_t n = r.u32(); n > 0; --n) {
    Interface i;
    i.name = r.text();
    i.iid = r.guid();
    i.library = r.text();
    i.hidden = r.boolean();
    i.dual = r.boolean();
    i.memberCount = r.u32();
    lib.interfaces.push_back(std::move(i));
  }
  for (std::uint32_t n = r.u32(); n > 0; --n) {
    CoClass c;
    c.name = r.text();
    c.clsid = r.guid();
    c.creatable = r.boolean();
    c.defaultInterface = r.text();
    for (std::uint32_t k = r.u32(); k > 0; --k) c.interfaces.push_back(r.text());
    lib.classes.push_back(std::move(c));
  }
  r.end();
  return lib;
}

// ---- Identifiers ------------------------------------------------------------------------------

std::vector<std::uint8_t> encodeIdentifier(const Guid& id) {
  // A four-byte length of 16, then the identifier's memory layout: 20 bytes in all.
  Writer w;
  w.u32(16);
  w.guid(id);
  return w.take();
}

Guid decodeIdentifier(std::span<const std::uint8_t> data) {
  Reader r(data, "identifier resource");
  // The length prefix must be exactly 16, and end() rejects any further bytes.
  if (r.u32() != 16) malformed("identifier resource does not hold 16 bytes");
  Guid id = r.guid();
  r.end();
  return id;
}

// ---- Resource set -----------------------------------------------------------------------------

ResourceSet ResourceSet::parse(std::span<const std::uint8_t> data) {
  // Header tag, u32 format version and u32 resource count, then for each resource its type text,
  // u32 id, u16 language and length-prefixed data.
  Reader r(data, "resource section");
  auto magic = r.bytes(kMagic.size());
  if (!std::equal(magic.begin(), magic.end(), kMagic.begin())) malformed("no resource header");
  if (r.u32() != kFormatVersion) malformed("unknown resource format version");
  ResourceSet set;
  for (std::uint32_t n = r.u32(); n > 0; --n) {
    Resource res;
    res.type = r.text();
    res.id = r.u32();
    res.language = r.u16();
    auto bytes = r.bytes(r.u32());
    res.data.assign(bytes.begin(), bytes.end());
    // Going through add makes a repeated type, id and language in the data a bad-format error.
    set.add(std::move(res));
  }
  r.end();
  return set;
}

ResourceSet ResourceSet::readModule(const std::string& path) {
  ElfFile file(path);
  // Only that one section is read from the file; the module is not loaded.
  auto section = file.section(kResourceSection);
  if (!section)
    throw AutomationError(error::kResourceNotFound, "The module has no resources: " + path,
                          "Resources");
  return parse(*section);
}

std::vector<std::uint8_t> ResourceSet::serialize() const {
  Writer w;
  // Writes exactly the layout parse reads, so parse(serialize()) gives back the same resources in
  // the same order.
  w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic.data()), kMagic.size()));
  w.u32(kFormatVersion);
  w.u32(static_cast<std::uint32_t>(resources_.size()));
  for (const Resource& res : resources_) {
    w.text(res.type);
    w.u32(res.id);
    w.u16(res.language);
    w.u32(static_cast<std::uint32_t>(res.data.size()));
    w.bytes(res.data);
  }
  return w.take();
}

void ResourceSet::add(Resource resource) {
  // Linear scan over all resources; insertion order is kept.
  for (const Resource& r : resources_)
    if (r.type == resource.type && r.id == resource.id && r.language == resource.language)
      malformed("duplicate resource " + resource.type + " " + std::to_string(resource.id));
  resources_.push_back(std::move(resource));
}

const Resource* ResourceSet::find(std::string_view type, std::uint32_t id) const noexcept {
  // Language is ignored: the first resource of this type and id in insertion order is returned.
  for (const Resource& r : resources_)
    if (r.type == type && r.id == id) return &r;
  return nullptr;
}

const Resource& ResourceSet::get(std::string_view type, std::uint32_t id) const {
  if (const Resource* r = find(type, id)) return *r;
  // notFound never returns, so no value is needed after it.
  notFound(type, id);
}

IconGroup ResourceSet::iconGroup(std::uint32_t id) const {
  return IconGroup::decode(get(resource_type::kGroupIcon, id).data);
}

IconImage ResourceSet::icon(std::uint32_t id) const {
  return IconImage::decode(get(resource_type::kIcon, id).data);
}

IconImage ResourceSet::iconOfGroup(std::uint32_t groupId) const {
  const IconGroup group = iconGroup(groupId);
  if (group.entries.empty()) malformed("icon group " + std::to_string(groupId) + " is empty");
  // Only the first entry of the group is used; its iconId names an icon resource in the same set.
  return icon(group.entries.front().iconId);
}

std::string ResourceSet::string(std::uint32_t id) const {
  const Resource& r = get(resource_type::kString, id);
  // The data bytes are returned as they are, with no decoding or terminator check.
  return std::string(r.data.begin(), r.data.end());
}

VersionInfo ResourceSet::version() const {
  // The version block is always looked up with id 1.
  return VersionInfo::decode(get(resource_type::kVersion, 1).data);
}

TypeLibraryInfo ResourceSet::typeLibrary(std::uint32_t id) const {
  return TypeLibraryInfo::decode(get(resource_type::kTypeLib, id).data);
}

Guid ResourceSet::identifier(std::string_view type, std::uint32_t id) const {
  // A resource of any type may hold an identifier; its data must be in the encodeIdentifier
  // layout.
  return decodeIdentifier(get(type, id).data);
}

}  // namespace platform
