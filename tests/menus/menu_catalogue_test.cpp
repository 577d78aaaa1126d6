#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "menus/catalogue.h"
#include "methods/catalogue.h"
#include "refhost/session.h"
#include "variables/catalogue.h"

namespace {

using host::ItemKind;
using host::Ref;
using platform::Variant;

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : session(platform::make<driver::DDDataModel>()) { session.prepare(); }

  Ref<host::IMenu> compute(const std::string& name) {
    Ref<host::IMenu> menu = session.object<host::IMenu>(name, ItemKind::Menu);
    if (!menu) menu = host::create<host::IMenu>();
    return session.driver()->ComputeMenuAttrs(session.kernel(), session.componentModel(), name,
                                              menu);
  }

  // "name/kind" per item, with " display" and " read-only" for the qualifiers set on.
  static std::vector<std::string> items(const Ref<host::IMenu>& menu) {
    std::vector<std::string> out;
    Ref<host::IMenuItemList> list = menu->Items();
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<host::IMenuItem> item = list->Item(i);
      Ref<host::IItemRef> ref = item->GetRef();
      std::string text = ref ? ref->Name() + "/" + std::to_string(ref->Kind()) : "Nothing";
      if (item->Qualifier(0)) text += " display";
      if (item->Qualifier(1)) text += " read-only";
      out.push_back(text);
    }
    return out;
  }

  std::vector<std::string> names(const Ref<host::IMenu>& menu) {
    std::vector<std::string> out;
    for (std::string item : items(menu)) out.push_back(item.substr(0, item.find(' ')));
    return out;
  }

  refhost::Session session;
};

TEST_F(MenuTest, EveryMenuItemNamesARegisteredItemOfItsKind) {
  auto contains = [](std::span<const std::string_view> list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (std::string_view menu : menus::names()) {
    Ref<host::IMenuItemList> list = compute(std::string(menu))->Items();
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<host::IItemRef> ref = list->Item(i)->GetRef();
      ASSERT_TRUE(ref) << menu << " item " << i;
      const std::string name = ref->Name();
      switch (static_cast<ItemKind>(ref->Kind())) {
        case ItemKind::Variable:
          EXPECT_TRUE(contains(variables::names(), name)) << menu << ": " << name;
          break;
        case ItemKind::Menu:
          EXPECT_TRUE(contains(menus::names(), name)) << menu << ": " << name;
          break;
        case ItemKind::Method:
          EXPECT_TRUE(contains(methods::names(), name)) << menu << ": " << name;
          break;
        default:
          ADD_FAILURE() << menu << ": " << name << " has kind " << ref->Kind();
      }
    }
  }
  EXPECT_TRUE(session.errors().empty());
}

TEST_F(MenuTest, ComputingTwiceInstallsAFreshListWithTheSameItems) {
  Ref<host::IMenu> menu = compute("device_data");
  const Ref<host::IMenuItemList> first = menu->Items();
  const std::vector<std::string> once = items(menu);
  compute("device_data");
  EXPECT_NE(menu->Items().get(), first.get());
  EXPECT_EQ(items(menu), once);
  EXPECT_EQ(once.size(), 9u);
}

TEST_F(MenuTest, MatrixMenuFollowsTheCurrentValuesAtEveryCall) {
  struct Case {
    Variant inputEnabled, sVersion, relays;
    std::vector<std::string> optional;  // the conditional groups expected, in display order
  };
  const Case cases[] = {
      {Variant::i2(0), Variant::i2(0), Variant::i2(0), {}},
      {Variant::i2(1),
       Variant::i2(1),
       Variant::i2(2),
       {"group_input_menu", "group_check_menu", "group_contact_menu", "group_conc_menu"}},
      {Variant::i2(1), Variant::i2(0), Variant::i2(2), {"group_input_menu", "group_contact_menu"}},
      {Variant::i2(0), Variant::i2(1), Variant::i2(0), {"group_check_menu", "group_conc_menu"}},
      // An unknown value decides against the item.
      {Variant::null(), Variant::null(), Variant::null(), {}},
  };
  const std::vector<std::string> all = {
      "group_setup1_menu",  "group_setup2_menu",    "group_input_menu",   "group_output_menu",
      "group_alarm_menu",   "group_check_menu",     "group_contact_menu", "group_conc_menu",
      "group_service_menu", "group_user_info_menu", "meth_access_device", "meth_protect_device"};
  const std::vector<std::string> conditional = {"group_input_menu", "group_check_menu",
                                                "group_contact_menu", "group_conc_menu"};
  for (const Case& c : cases) {
    session.setValue("current_input_enabled", c.inputEnabled);
    session.setValue("manu_s_version_enabled", c.sVersion);
    session.setValue("manu_relay_number", c.relays);
    std::vector<std::string> want;
    for (const std::string& name : all) {
      const bool isConditional =
          std::find(conditional.begin(), conditional.end(), name) != conditional.end();
      const bool chosen = std::find(c.optional.begin(), c.optional.end(), name) != c.optional.end();
      if (!isConditional || chosen)
        want.push_back(name + (name.starts_with("meth_") ? "/4" : "/2"));
    }
    session.recorder().clear();
    session.recorder().start();
    Ref<host::IMenu> menu = compute("matrix_menu");
    session.recorder().stop();
    EXPECT_EQ(names(menu), want) << c.inputEnabled.describe() << " " << c.sVersion.describe() << " "
                                 << c.relays.describe();
    // Each conditional item reads its value anew, just before it would be added.
    std::vector<std::string> reads;
    for (const std::string& line : session.recorder().lines())
      if (line.find(".FindVariable(") != std::string::npos)
        reads.push_back(line.substr(line.find('"') + 1, line.find("\"/") - line.find('"') - 1));
    EXPECT_EQ(reads, (std::vector<std::string>{"current_input_enabled", "manu_s_version_enabled",
                                               "manu_relay_number", "manu_s_version_enabled"}));
  }
}

TEST_F(MenuTest, ItemsCarryTheirQualifiersDisplayFirst) {
  session.recorder().start();
  compute("hot_key");
  session.recorder().stop();
  std::vector<std::string> qualifiers;
  for (const std::string& line : session.recorder().lines())
    if (line.find("SetQualifier") != std::string::npos) qualifiers.push_back(line);
  // meth_access_device has none; four resolved items and write_protect have both; the last none.
  ASSERT_EQ(qualifiers.size(), 10u);
  for (std::size_t i = 0; i < qualifiers.size(); ++i)
    EXPECT_TRUE(
        qualifiers[i].ends_with(i % 2 == 0 ? ".SetQualifier(0, -1)" : ".SetQualifier(1, -1)"))
        << qualifiers[i];

  const std::vector<std::string> setup = items(compute("group_setup1_menu"));
  EXPECT_EQ(setup[2], "manu_mode/0 read-only");
  EXPECT_EQ(items(compute("device_data"))[4], "device_id/0 display read-only");
}

TEST_F(MenuTest, LabelsAreSetExactlyOrNotAtAll) {
  struct Case {
    std::string menu;
    std::vector<std::string> labelCalls;
  };
  const Case cases[] = {
      {"menu_Print_Online", {}},
      {"menu_Print_Offline", {}},
      {"menu_Lock",
       {"SetLabel(\"|en|UN-/LOCKING|de|ENT/VERRIEGELUNG|fr|VER/DEVEROUIL.|it|BLOCCO/SBLOCCO\")"}},
      {"hart_output",
       {"SetLabel(\"HART output|fr|Sortie HART|de|HART Ausgang|kt|.b.HART "
        ".e.syuturyoku\")"}},
  };
  for (const Case& c : cases) {
    session.recorder().clear();
    session.recorder().start();
    compute(c.menu);
    session.recorder().stop();
    std::vector<std::string> labelCalls;
    for (const std::string& line : session.recorder().lines()) {
      const auto at = line.find(".SetLabel(");
      if (at != std::string::npos) labelCalls.push_back(line.substr(at + 1));
    }
    EXPECT_EQ(labelCalls, c.labelCalls) << c.menu;
  }
}

TEST_F(MenuTest, ResolvedItemsReferToTheirMembers) {
  EXPECT_EQ(items(compute("root_menu")),
            (std::vector<std::string>{"matrix_menu/2", "device_data/2", "hart_output/2",
                                      "manu_meas_value_main/0 display",
                                      "manu_meas_value_sv/0 display", "meas_analog_value/0 display",
                                      "meth_access_device/4", "meth_protect_device/4"}));
  EXPECT_EQ(
      items(compute("__TARN__connection_menu")),
      (std::vector<std::string>{"tag/0", "polling_address/0 read-only", "__TARN__DynAvailTime/0",
                                "__TARN__StaticAvailTime/0", "__TARN__RefreshOnConnect/0"}));
  EXPECT_TRUE(session.errors().empty());
}

TEST_F(MenuTest, BuildsLabelListAndItemsInOrder) {
  session.recorder().start();
  compute("menu_Simulation");
  session.recorder().stop();
  EXPECT_EQ(session.recorder().lines(),
            (std::vector<std::string>{
                "IMenu#1.SetLabel(\"Simulation\")",
                "IMenu#1.SetItems(IMenuItemList#2)",
                "IItemRef#3.Init(\"manu_output_select_type\", 0)",
                "IMenuItem#4.SetRef(IItemRef#3 \"manu_output_select_type\"/0)",
                "IMenuItem#4.SetQualifier(0, -1)",
                "IMenu#1.Items -> IMenuItemList#2",
                "IMenuItemList#2.Add(IMenuItem#4, 0, 0)",
                "IItemRef#5.Init(\"manu_output_sim_value\", 0)",
                "IMenuItem#6.SetRef(IItemRef#5 \"manu_output_sim_value\"/0)",
                "IMenu#1.Items -> IMenuItemList#2",
                "IMenuItemList#2.Add(IMenuItem#6, 0, 0)",
            }));
}

TEST_F(MenuTest, NamesThatAreNoMenuLeaveTheObjectUntouched) {
  for (const std::string name : {"__TARN__status_display", "Root_menu", "root_menu ", ""}) {
    Ref<host::IMenu> menu = host::create<host::IMenu>();
    session.recorder().clear();
    session.recorder().start();
    Ref<host::IMenu> result =
        session.driver()->ComputeMenuAttrs(session.kernel(), session.componentModel(), name, menu);
    session.recorder().stop();
    EXPECT_EQ(result.get(), menu.get());
    EXPECT_TRUE(session.recorder().lines().empty()) << '"' << name << '"';
  }
}

// Without computed arrays every element lookup fails: each dynamic-variable item reports twice
// at its own position and stays in the menu without a reference.
TEST(MenuResolution, MissingElementsAreReportedTwiceAtTheItemsPosition) {
  refhost::Session session(platform::make<driver::DDDataModel>());
  const Ref<host::IDDDataModel>& driver = session.driver();
  driver->InitArrays(session.componentModel(), session.commandList(), session.relationList());
  driver->InitMenus(session.componentModel(), session.commandList(), session.relationList());
  Ref<host::IMenu> menu = session.object<host::IMenu>("menu_pv_ranges", ItemKind::Menu);
  driver->ComputeMenuAttrs(session.kernel(), session.componentModel(), "menu_pv_ranges", menu);

  const std::string at = "11/95/0204/Quorvane_ZTR2X3:";
  const std::string nothing = ": reference evaluates to Nothing";
  EXPECT_EQ(session.errors(),
            (std::vector<std::string>{at + "3871, 40" + nothing, at + "3871, 40" + nothing,
                                      at + "3872, 40" + nothing, at + "3872, 40" + nothing,
                                      at + "3873, 40" + nothing, at + "3873, 40" + nothing}));
  ASSERT_EQ(menu->Items()->Count(), 3);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_FALSE(menu->Items()->Item(i)->GetRef());
}

}  // namespace
