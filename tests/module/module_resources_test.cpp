// The module's resources as a host reads them: from the file, without running its code.
#include <gtest/gtest.h>

#include "driver/dd_data_model.h"
#include "driver/kernel_information.h"
#include "platform/resources.h"

namespace {

using platform::Guid;

const platform::ResourceSet& resources() {
  static const platform::ResourceSet set = platform::ResourceSet::readModule(TARN_DRIVER_MODULE);
  return set;
}

TEST(ModuleResources, IdentifierResourcesHoldLengthAndIdentifierBytes) {
  const platform::Resource& kernel = resources().get("_IID_KERNELINFORMATION", 1);
  EXPECT_EQ(kernel.data, (std::vector<std::uint8_t>{16,   0,    0,    0,    0x4C, 0x42, 0x3B,
                                                    0xA4, 0x3A, 0xD4, 0x34, 0x4A, 0x8D, 0x08,
                                                    0x5F, 0xED, 0xFB, 0x20, 0xE0, 0x29}));
  EXPECT_EQ(resources().identifier("_IID_KERNELINFORMATION"),
            driver::KernelInformationDefault::iid);
  EXPECT_EQ(resources().get("_IID_DDDATAMODEL", 1).data.size(), 20u);
  EXPECT_EQ(resources().identifier("_IID_DDDATAMODEL"),
            Guid::parse("{B0066D37-33EA-4564-A361-E036B760EDA9}"));
}

TEST(ModuleResources, VersionBlock) {
  const platform::VersionInfo v = resources().version();
  EXPECT_EQ(v.language, 0x0409);
  EXPECT_EQ(v.codePage, 1200);
  EXPECT_EQ(v.fileVersion, (std::array<std::uint16_t, 4>{1, 4, 188, 39}));
  EXPECT_EQ(v.productVersion, (std::array<std::uint16_t, 4>{1, 4, 0, 188}));
  const std::pair<const char*, const char*> strings[] = {
      {"CompanyName", "Veltmark"},
      {"ProductName", "Quorvane M Turbidity / ZTR 2x3 / V2.40"},
      {"FileVersion", "1.04.0188"},
      {"ProductVersion", "1.4.188.39"},
      {"InternalName", "TARNQLX_D11950204"},
      {"OriginalFilename", "TARNQLX_D11950204.dll"},
      {"OLESelfRegister", ""},
  };
  for (const auto& [key, value] : strings) {
    ASSERT_NE(v.find(key), nullptr) << key;
    EXPECT_EQ(*v.find(key), value) << key;
  }
  ASSERT_NE(v.find("LegalCopyright"), nullptr);
  EXPECT_NE(v.find("LegalCopyright")->find("Veltmark"), std::string::npos);
  EXPECT_EQ(v.strings.size(), std::size(strings) + 1);
}

TEST(ModuleResources, StringsAndIcons) {
  EXPECT_EQ(resources().string(1000), "VELTMARK");
  for (auto [group, size] : {std::pair{100u, 32}, std::pair{101u, 48}}) {
    const platform::IconGroup g = resources().iconGroup(group);
    ASSERT_EQ(g.entries.size(), 1u);
    EXPECT_EQ(g.entries[0].width, size);
    EXPECT_EQ(g.entries[0].bitsPerPixel, 24);
    const platform::IconImage image = resources().icon(g.entries[0].iconId);
    EXPECT_EQ(image.width, size);
    EXPECT_EQ(image.height, size);
    // Drawn, not blank: opaque pixels of more than one colour.
    std::size_t opaque = 0;
    for (auto m : image.mask) opaque += m == 0;
    EXPECT_GT(opaque, image.mask.size() / 4);
    EXPECT_NE(std::adjacent_find(image.pixels.begin(), image.pixels.end(), std::not_equal_to<>()),
              image.pixels.end());
  }
}

TEST(ModuleResources, TypeLibraryDescribesTheTwoClasses) {
  const platform::TypeLibraryInfo lib = resources().typeLibrary();
  EXPECT_EQ(lib.name, "TARNQLX_D11950204");
  EXPECT_EQ(lib.libid, Guid::parse("{0EC89667-9DA0-4388-9B25-698DCD878E7A}"));
  EXPECT_EQ(std::pair(lib.majorVersion, lib.minorVersion),
            (std::pair<std::uint16_t, std::uint16_t>(1, 0)));
  EXPECT_EQ(lib.lcid, 0x0409u);
  const auto host = std::find_if(lib.imports.begin(), lib.imports.end(),
                                 [](const auto& i) { return i.name == "TarnHartComps"; });
  ASSERT_NE(host, lib.imports.end());
  EXPECT_EQ(host->libid, Guid::parse("{5E86A626-92F9-11D4-80F3-00E0291221F9}"));

  struct Class {
    const char* name;
    const char* clsid;
    const char* ownInterface;
    const char* ownIid;
    const char* hostInterface;
    const char* hostIid;
  };
  const Class classes[] = {
      {"KernelInformation", "{EAC7AE6C-E0A1-4BC9-B508-52BF3DCE3DD9}", "_KernelInformation",
       "{A43B424C-D43A-4A34-8D08-5FEDFB20E029}", "IKernelInformation",
       "{4D50156D-83C6-443F-9E64-EA9E2CF0CB36}"},
      {"DDDataModel", "{9BD61902-8CC9-4163-B7CB-38F171ADD884}", "_DDDataModel",
       "{B0066D37-33EA-4564-A361-E036B760EDA9}", "IDDDataModel",
       "{A2BFC9E3-753C-4753-9783-141CAB744611}"},
  };
  ASSERT_EQ(lib.classes.size(), std::size(classes));
  for (std::size_t i = 0; i < std::size(classes); ++i) {
    const Class& want = classes[i];
    const auto& got = lib.classes[i];
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.clsid, Guid::parse(want.clsid)) << want.name;
    EXPECT_TRUE(got.creatable);
    EXPECT_EQ(got.defaultInterface, want.ownInterface);
    EXPECT_EQ(got.interfaces, (std::vector<std::string>{want.ownInterface, want.hostInterface}));
    const auto* own = lib.findInterface(want.ownInterface);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->iid, Guid::parse(want.ownIid));
    EXPECT_TRUE(own->hidden && own->dual);
    EXPECT_EQ(own->memberCount, 0u);
    EXPECT_EQ(own->library, "");
    const auto* implemented = lib.findInterface(want.hostInterface);
    ASSERT_NE(implemented, nullptr);
    EXPECT_EQ(implemented->iid, Guid::parse(want.hostIid));
    EXPECT_EQ(implemented->library, "TarnHartComps");
  }
}

}  // namespace
