#include "platform/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/automation_error.h"
#include "platform/elf_file.h"
#include "platform/inproc_server.h"
#include "platform/picture.h"

namespace platform {
namespace {

IconImage checkerboard(std::uint16_t size) {
  IconImage image;
  image.width = image.height = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t v = (x + y) % 2 ? 255 : 0;
      image.pixels.insert(image.pixels.end(), {v, static_cast<std::uint8_t>(x), 7});
      image.mask.push_back(x == 0 ? 1 : 0);
    }
  return image;
}

ResourceSet sampleSet() {
  ResourceSet set;
  set.add({std::string(resource_type::kIcon), 1, kLanguageEnglishUs, checkerboard(3).encode()});
  IconGroup group;
  group.entries.push_back({3, 3, 24, 1});
  set.add({std::string(resource_type::kGroupIcon), 100, kLanguageEnglishUs, group.encode()});
  set.add({std::string(resource_type::kString), 1000, kLanguageEnglishUs, {'A', 'B'}});
  VersionInfo version;
  version.fileVersion = {1, 4, 188, 39};
  version.productVersion = {1, 4, 0, 188};
  version.strings = {{"CompanyName", "Veltmark"}, {"Empty", ""}, {"Legal", "\u00A9 \U0001F4A7"}};
  set.add({std::string(resource_type::kVersion), 1, kLanguageEnglishUs, version.encode()});
  TypeLibraryInfo lib;
  lib.name = "LIB";
  lib.libid = Guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  lib.majorVersion = 1;
  lib.lcid = 0x0409;
  lib.imports = {{"Host", Guid{9, 9, 9, {}}}};
  lib.interfaces = {{"_Thing", Guid{5, 0, 0, {}}, "", true, true, 0},
                    {"IThing", Guid{6, 0, 0, {}}, "Host", false, true, 3}};
  lib.classes = {{"Thing", Guid{7, 0, 0, {}}, true, "_Thing", {"_Thing", "IThing"}}};
  set.add({std::string(resource_type::kTypeLib), 1, kLanguageEnglishUs, lib.encode()});
  set.add({"_IID_THING", 1, kLanguageEnglishUs, encodeIdentifier(Guid{5, 0, 0, {}})});
  return set;
}

TEST(ResourceSet, SerializedSetReadsBackEveryKindOfResource) {
  const ResourceSet set = ResourceSet::parse(sampleSet().serialize());
  ASSERT_EQ(set.all().size(), 6u);

  const IconImage icon = set.iconOfGroup(100);
  EXPECT_EQ(icon.width, 3);
  EXPECT_EQ(icon.pixels, checkerboard(3).pixels);
  EXPECT_EQ(icon.mask, checkerboard(3).mask);
  EXPECT_EQ(set.string(1000), "AB");

  const VersionInfo version = set.version();
  EXPECT_EQ(version.language, 0x0409);
  EXPECT_EQ(version.codePage, 1200);
  EXPECT_EQ(version.fileVersion, (std::array<std::uint16_t, 4>{1, 4, 188, 39}));
  EXPECT_EQ(version.productVersion, (std::array<std::uint16_t, 4>{1, 4, 0, 188}));
  ASSERT_NE(version.find("Empty"), nullptr);
  EXPECT_EQ(*version.find("Empty"), "");
  EXPECT_EQ(*version.find("Legal"), "\u00A9 \U0001F4A7");
  EXPECT_EQ(version.find("Missing"), nullptr);

  const TypeLibraryInfo lib = set.typeLibrary();
  EXPECT_EQ(lib.name, "LIB");
  EXPECT_EQ(lib.imports.at(0).name, "Host");
  ASSERT_NE(lib.findInterface("IThing"), nullptr);
  EXPECT_EQ(lib.findInterface("IThing")->library, "Host");
  EXPECT_EQ(lib.findInterface("IThing")->memberCount, 3u);
  EXPECT_EQ(lib.classes.at(0).interfaces, (std::vector<std::string>{"_Thing", "IThing"}));

  EXPECT_EQ(set.identifier("_IID_THING"), (Guid{5, 0, 0, {}}));
}

TEST(ResourceSet, VersionStringsAreStoredAsUtf16) {
  VersionInfo version;
  version.strings = {{"K", "\u00E9"}};
  const std::vector<std::uint8_t> data = version.encode();
  // ... count 1, key: 1 unit 'K', value: 1 unit U+00E9, little-endian.
  const std::vector<std::uint8_t> tail(data.end() - 16, data.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 'K', 0, 1, 0, 0, 0, 0xE9, 0}));
}

TEST(ResourceSet, MissingResourcesAndMalformedDataRaise) {
  const ResourceSet set = sampleSet();
  try {
    set.iconGroup(101);
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), error::kResourceNotFound);
  }
  // Every truncation of a valid section is reported, never read past its end.
  const std::vector<std::uint8_t> data = set.serialize();
  for (std::size_t n = 0; n < data.size(); n += 7)
    EXPECT_THROW(ResourceSet::parse(std::span(data).first(n)), AutomationError) << n;
  std::vector<std::uint8_t> longer = data;
  longer.push_back(0);
  EXPECT_THROW(ResourceSet::parse(longer), AutomationError);
  EXPECT_THROW(decodeIdentifier(std::vector<std::uint8_t>{15, 0, 0, 0}), AutomationError);
  EXPECT_THROW(toUtf16("\xC3"), AutomationError);
  EXPECT_THROW(toUtf16("\xC0\x80"), AutomationError);  // overlong
}

TEST(Picture, EveryLoadIsANewObjectWithTheImage) {
  Ref<Picture> a = Picture::fromIcon(checkerboard(4));
  Ref<Picture> b = Picture::fromIcon(checkerboard(4));
  EXPECT_NE(identity(a), identity(b));
  EXPECT_EQ(a->Type(), PictureType::Icon);
  EXPECT_EQ(a->Width(), 4);
  EXPECT_EQ(a->BitsPerPixel(), 24);
  EXPECT_EQ(a->Row(1)[0], 255);  // (0,1) is odd
  EXPECT_TRUE(a->Transparent(0, 2));
  EXPECT_FALSE(a->Transparent(1, 2));
  EXPECT_THROW(a->Row(4), AutomationError);
  EXPECT_TRUE(a.query<Picture>());
  IconImage inconsistent = checkerboard(4);
  inconsistent.mask.pop_back();
  EXPECT_THROW(Picture::fromIcon(inconsistent), AutomationError);
}

class TempFile {
 public:
  explicit TempFile(const std::string& content) {
    path_ = ::testing::TempDir() + "/resources_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::int32_t errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

const char kInThisProgram = 0;

TEST(ElfFile, ReadsSectionsOfARealFileAndRejectsOthers) {
  const std::string self = modulePathOf(&kInThisProgram);
  const ElfFile elf(self);
  ASSERT_NE(elf.findSection(".text"), nullptr);
  EXPECT_FALSE(elf.section(kResourceSection));
  EXPECT_EQ(errorOf([&] { ResourceSet::readModule(self); }), error::kResourceNotFound);

  EXPECT_EQ(errorOf([] { ElfFile("/nonexistent/module.so"); }), error::kFileNotFound);
  TempFile text("not a module, just text that is long enough to hold an ELF header......");
  EXPECT_EQ(errorOf([&] { ElfFile{text.path()}; }), error::kBadFormat);
  // A header whose section table lies beyond the end of the file.
  std::string header(64, '\0');
  header.replace(0, 6,
                 "\x7F"
                 "ELF\x02\x01");
  header[0x28] = '\x40';
  header[0x3A] = 64;
  header[0x3C] = 2;
  TempFile truncated(header);
  EXPECT_EQ(errorOf([&] { ElfFile{truncated.path()}; }), error::kBadFormat);
}

}  // namespace
}  // namespace platform
