#include "driver/kernel_information.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>

#include "platform/module_loader.h"
#include "platform/picture.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;
using platform::LoadedModule;
using platform::Ref;

class KernelInformationTest : public ::testing::Test {
 protected:
  Ref<host::IKernelInformation> create() {
    return module_.create<host::IKernelInformation>(resources::kKernelInformationClsid);
  }
  LoadedModule module_{TARN_DRIVER_MODULE};
};

TEST_F(KernelInformationTest, IdentityAnswers) {
  Ref<host::IKernelInformation> info = create();
  EXPECT_EQ(info->ManufacturerName(), "Veltmark");
  EXPECT_EQ(info->DeviceName(), "Quorvane M Turbidity / ZTR 2x3 / V2.40");
  EXPECT_EQ(info->DeviceDescription(), "Electrochemical Analyser (Turbidity)");
  EXPECT_EQ(info->ExternalHelpFile(), "");
  EXPECT_EQ(info->ServerName(), "TARNQLX_D11950204.dll");
  EXPECT_EQ(info->GetLocalVersion(), " 1.4.188.39");

  // The leading blank is part of the answer: the version block's string has none.
  const platform::VersionInfo version =
      platform::ResourceSet::readModule(TARN_DRIVER_MODULE).version();
  EXPECT_EQ(info->GetLocalVersion(), " " + *version.find("ProductVersion"));
  EXPECT_EQ(info->ServerName(), *version.find("OriginalFilename"));
}

TEST_F(KernelInformationTest, StdMenuEntryTable) {
  struct Case {
    std::int32_t menuId;
    const char* menu;
  };
  const Case cases[] = {
      {INT_MIN, ""},
      {-1, ""},
      {0, ""},
      {1, "UPLOAD_MENU_DTM"},
      {2, "menu_Print_Offline"},
      {3, "menu_Print_Online"},
      {4, "__TARN__process_variables"},
      {5, "__TARN__process_variables"},
      {6, "__TARN__status_display"},
      {7, ""},
      {8, ""},
      {9, ""},
      {10, ""},
      {11, "menu_Simulation"},
      {12, "__TARN__connection_menu"},
      {13, ""},
      {INT_MAX, ""},
  };
  Ref<host::IKernelInformation> info = create();
  for (const auto& c : cases) EXPECT_EQ(info->StdMenuEntry(c.menuId), c.menu) << c.menuId;
}

TEST_F(KernelInformationTest, NoExtendedMenuEntries) {
  Ref<host::IKernelInformation> info = create();
  for (std::int32_t index : {-1, 0, 1, 12, 1000}) {
    EXPECT_EQ(info->ExtMenuEntry(index), "") << index;
    std::int32_t applicationId = 42;
    std::string name = "name as passed", description = "description as passed";
    info->GetExtMenuDescription(index, applicationId, name, description);
    EXPECT_EQ(applicationId, 42);
    EXPECT_EQ(name, "name as passed");
    EXPECT_EQ(description, "description as passed");
  }
}

TEST_F(KernelInformationTest, IconsAreNewPicturesOfTheModuleIconsOnEveryCall) {
  Ref<host::IKernelInformation> info = create();
  const platform::ResourceSet resources = platform::ResourceSet::readModule(TARN_DRIVER_MODULE);
  struct Case {
    Ref<platform::Picture> (host::IKernelInformation::*icon)();
    std::uint32_t group;
    int size;
  };
  for (const Case& c : {Case{&host::IKernelInformation::ManufacturerIcon, 100, 32},
                        Case{&host::IKernelInformation::DeviceIcon, 101, 48}}) {
    Ref<platform::Picture> first = ((*info).*c.icon)();
    Ref<platform::Picture> second = ((*info).*c.icon)();
    EXPECT_NE(platform::identity(first), platform::identity(second)) << c.group;
    EXPECT_EQ(first->Type(), platform::PictureType::Icon);
    EXPECT_EQ(first->Width(), c.size);
    EXPECT_EQ(first->Height(), c.size);
    EXPECT_EQ(first->BitsPerPixel(), 24);
    EXPECT_EQ(first->image().pixels, resources.iconOfGroup(c.group).pixels) << c.group;
  }
}

TEST_F(KernelInformationTest, ServerPathIsTheDirectoryOfTheLoadedFile) {
  EXPECT_EQ(fs::path(create()->ServerPath()), fs::path(TARN_DRIVER_MODULE).parent_path());
}

// The answer is asked of the loader on every call, so it names wherever the file was loaded from.
TEST(KernelInformationPath, ServerPathFollowsTheModuleFileToAnotherDirectory) {
  const fs::path base =
      fs::path(::testing::TempDir()) / ("kernel_information_moved_" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "first place");
  fs::create_directories(base / "second");
  const fs::path first = base / "first place" / "TARNQLX_D11950204.so";
  const fs::path second = base / "second" / "TARNQLX_D11950204.so";
  fs::copy_file(TARN_DRIVER_MODULE, first);
  {
    LoadedModule module(first.string());
    Ref<host::IKernelInformation> info =
        module.create<host::IKernelInformation>(resources::kKernelInformationClsid);
    EXPECT_EQ(info->ServerPath(), (base / "first place").string());
  }
  fs::rename(first, second);
  {
    LoadedModule module(second.string());
    Ref<host::IKernelInformation> info =
        module.create<host::IKernelInformation>(resources::kKernelInformationClsid);
    EXPECT_EQ(info->ServerPath(), (base / "second").string());
    EXPECT_EQ(info->DeviceIcon()->Width(), 48);  // read from the file where it now is
  }
  fs::remove_all(base);
}

}  // namespace
