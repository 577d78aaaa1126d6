#include "platform/elf_file.h"

#include <filesystem>
#include <fstream>

#include "platform/automation_error.h"
#include "platform/inproc_server.h"

namespace platform {
namespace {

constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint32_t kShtDynsym = 11;
constexpr std::uint16_t kShnUndef = 0;
constexpr std::uint16_t kShnXindex = 0xFFFF;
constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kSectionHeaderSize = 64;
constexpr std::size_t kSymbolSize = 24;
constexpr std::size_t kProgramHeaderSize = 56;
constexpr std::uint16_t kTypeShared = 3;
constexpr std::uint32_t kSegmentLoad = 1;

std::uint64_t le(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::vector<std::uint8_t> readBytes(const std::string& path, std::uint64_t fileSize,
                                    std::uint64_t offset, std::uint64_t size) {
  if (offset > fileSize || size > fileSize - offset)
    throw AutomationError(error::kBadFormat, "ELF data lies outside the file: " + path, "ElfFile");
  std::vector<std::uint8_t> bytes(size);
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  if (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw AutomationError(error::kBadFormat, "Cannot read " + path, "ElfFile");
  return bytes;
}

std::uint64_t regularFileSize(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw AutomationError(error::kFileNotFound, "File not found: " + path, "ElfFile");
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) throw AutomationError(error::kFileNotFound, "Cannot read " + path, "ElfFile");
  return size;
}

}  // namespace

ElfFile::ElfFile(std::string path) : path_(std::move(path)) {
  fileSize_ = regularFileSize(path_);

  const auto badFormat = [this](const std::string& why) {
    return AutomationError(error::kBadFormat, "Not a readable ELF64 module (" + why + "): " + path_,
                           "ElfFile");
  };
  if (fileSize_ < kElfHeaderSize) throw badFormat("too short");
  const std::vector<std::uint8_t> header = read(0, kElfHeaderSize);
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F')
    throw badFormat("no ELF header");
  if (header[4] != 2 || header[5] != 1) throw badFormat("not 64-bit little-endian");

  const std::uint64_t shoff = le(&header[0x28], 8);
  const std::uint64_t shentsize = le(&header[0x3A], 2);
  std::uint64_t shnum = le(&header[0x3C], 2);
  std::uint64_t shstrndx = le(&header[0x3E], 2);
  if (shoff == 0) return;  // no section table
  if (shentsize != kSectionHeaderSize) throw badFormat("unexpected section header size");

  // Counts that do not fit the header live in the first section header.
  const std::vector<std::uint8_t> first = read(shoff, kSectionHeaderSize);
  if (shnum == 0) shnum = le(&first[32], 8);
  if (shstrndx == kShnXindex) shstrndx = le(&first[40], 4);
  if (shnum > fileSize_ / kSectionHeaderSize) throw badFormat("section count out of range");

  const std::vector<std::uint8_t> table = read(shoff, shnum * kSectionHeaderSize);
  std::vector<std::uint32_t> nameOffsets;
  for (std::uint64_t i = 0; i < shnum; ++i) {
    const std::uint8_t* h = &table[i * kSectionHeaderSize];
    Section s;
    nameOffsets.push_back(static_cast<std::uint32_t>(le(h, 4)));
    s.type = static_cast<std::uint32_t>(le(h + 4, 4));
    s.flags = le(h + 8, 8);
    s.offset = le(h + 24, 8);
    s.size = le(h + 32, 8);
    s.link = static_cast<std::uint32_t>(le(h + 40, 4));
    s.entrySize = le(h + 56, 8);
    sections_.push_back(std::move(s));
  }
  if (shstrndx >= sections_.size()) throw badFormat("section name table out of range");
  const std::vector<std::uint8_t> names = contents(sections_[shstrndx]);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const std::size_t at = nameOffsets[i];
    if (at > names.size()) throw badFormat("bad section name");
    std::size_t end = at;
    while (end < names.size() && names[end] != 0) ++end;
    sections_[i].name.assign(names.begin() + static_cast<std::ptrdiff_t>(at),
                             names.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

std::vector<std::uint8_t> ElfFile::read(std::uint64_t offset, std::uint64_t size) const {
  return readBytes(path_, fileSize_, offset, size);
}

std::vector<std::uint8_t> ElfFile::contents(const Section& section) const {
  if (section.type == kShtNobits) return {};
  return read(section.offset, section.size);
}

const ElfFile::Section* ElfFile::findSection(std::string_view name) const noexcept {
  for (const Section& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> ElfFile::section(std::string_view name) const {
  const Section* s = findSection(name);
  if (!s) return std::nullopt;
  return contents(*s);
}

std::vector<ElfFile::Symbol> ElfFile::dynamicSymbols() const {
  std::vector<Symbol> symbols;
  for (const Section& table : sections_) {
    if (table.type != kShtDynsym) continue;
    if (table.entrySize != kSymbolSize || table.link >= sections_.size())
      throw AutomationError(error::kBadFormat, "Malformed dynamic symbol table: " + path_,
                            "ElfFile");
    const std::vector<std::uint8_t> entries = contents(table);
    const std::vector<std::uint8_t> names = contents(sections_[table.link]);
    for (std::size_t at = kSymbolSize; at + kSymbolSize <= entries.size(); at += kSymbolSize) {
      const std::uint8_t* e = &entries[at];
      const std::size_t nameAt = static_cast<std::size_t>(le(e, 4));
      Symbol sym;
      for (std::size_t k = nameAt; k < names.size() && names[k] != 0; ++k)
        sym.name.push_back(static_cast<char>(names[k]));
      const std::uint8_t info = e[4];
      const std::uint8_t binding = info >> 4;
      const std::uint8_t visibility = e[5] & 0x3;
      sym.type = info & 0xF;
      sym.global = binding == 1 || binding == 2 || binding == 10;
      sym.visible = visibility == 0 || visibility == 3;
      sym.defined = le(e + 6, 2) != kShnUndef;
      symbols.push_back(std::move(sym));
    }
  }
  return symbols;
}

std::vector<std::string> ElfFile::exportedSymbols() const {
  std::vector<std::string> names;
  for (const Symbol& s : dynamicSymbols())
    if (s.defined && s.global && s.visible) names.push_back(s.name);
  return names;
}

void checkLoadable(const std::string& path) {
  const std::uint64_t fileSize = regularFileSize(path);
  const auto refuse = [&path](const std::string& why) {
    return AutomationError(error::kBadFormat, path + " is not a loadable module: " + why,
                           "ElfFile");
  };
  if (fileSize < kElfHeaderSize) throw refuse("the file is too short for an ELF header");
  const std::vector<std::uint8_t> header = readBytes(path, fileSize, 0, kElfHeaderSize);
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F')
    throw refuse("it is not an ELF file");
  if (header[4] != 2 || header[5] != 1) throw refuse("it is not a 64-bit little-endian ELF file");
  if (le(&header[0x10], 2) != kTypeShared) throw refuse("it is not a shared object");

  const std::uint64_t phoff = le(&header[0x20], 8);
  const std::uint64_t phentsize = le(&header[0x36], 2);
  const std::uint64_t phnum = le(&header[0x38], 2);
  if (phnum == 0) throw refuse("it has no program headers");
  if (phentsize != kProgramHeaderSize) throw refuse("its program headers have an unexpected size");
  if (phoff > fileSize || phnum * kProgramHeaderSize > fileSize - phoff)
    throw refuse("the file is truncated: its program headers end after byte " +
                 std::to_string(fileSize));
  const std::vector<std::uint8_t> table =
      readBytes(path, fileSize, phoff, phnum * kProgramHeaderSize);
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint8_t* h = &table[i * kProgramHeaderSize];
    if (le(h, 4) != kSegmentLoad) continue;
    const std::uint64_t offset = le(h + 8, 8);
    const std::uint64_t size = le(h + 32, 8);
    if (offset > fileSize || size > fileSize - offset)
      throw refuse("the file is truncated: loaded segment " + std::to_string(i) +
                   " needs bytes up to " + std::to_string(offset + size) + ", the file has " +
                   std::to_string(fileSize));
  }
}

}  // namespace platform
