#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// Read access to the sections and dynamic symbols of an ELF64 little-endian file on disk, for
// reading a module's resources and exports without loading it. Only the headers are read when
// the file is opened; section contents are read on request.
class TARN_API ElfFile {
 public:
  struct Section {
    std::string name;
    std::uint32_t type = 0;
    std::uint64_t flags = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
    std::uint64_t entrySize = 0;
  };

  struct Symbol {
    std::string name;
    bool defined = false;   // has a section in this file
    bool global = false;    // global, weak or unique binding
    bool visible = false;   // default or protected visibility
    std::uint8_t type = 0;  // function, object, ...
  };

  // A missing file raises "file not found", anything that is not an ELF64 little-endian file
  // or whose headers point outside the file raises "bad format" (both AutomationError).
  explicit ElfFile(std::string path);

  const std::string& path() const noexcept { return path_; }
  const std::vector<Section>& sections() const noexcept { return sections_; }
  const Section* findSection(std::string_view name) const noexcept;
  // The file bytes of the named section, or nullopt when the file has no such section.
  std::optional<std::vector<std::uint8_t>> section(std::string_view name) const;

  // Every entry of the dynamic symbol table (.dynsym) but the leading null entry.
  std::vector<Symbol> dynamicSymbols() const;
  // Names of the symbols the file exports to others: defined, global and visible.
  std::vector<std::string> exportedSymbols() const;

 private:
  std::vector<std::uint8_t> read(std::uint64_t offset, std::uint64_t size) const;
  std::vector<std::uint8_t> contents(const Section& section) const;

  std::string path_;
  std::uint64_t fileSize_ = 0;
  std::vector<Section> sections_;
};

// Checks, before the dynamic loader maps the file, that it is an ELF64 little-endian shared
// object whose program headers and loaded segments all lie inside the file. The loader maps a
// truncated file without complaint, and the process then dies of a bus error when it touches
// the missing part. A missing file raises "file not found", any other fault "bad format" (both
// AutomationError), with the reason in words.
TARN_API void checkLoadable(const std::string& path);

}  // namespace platform
