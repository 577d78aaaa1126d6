#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "methods/catalogue.h"
#include "refhost/session.h"

namespace {

using host::ItemKind;
using host::Ref;

class MethodTest : public ::testing::Test {
 protected:
  MethodTest() : session(platform::make<driver::DDDataModel>()) {
    session.driver()->InitMethods(session.componentModel(), session.commandList(),
                                  session.relationList());
  }

  Ref<host::IMethod> method(const std::string& name) {
    Ref<host::IMethod> obj = session.object<host::IMethod>(name, ItemKind::Method);
    return obj ? obj : host::create<host::IMethod>();
  }

  // The host calls that computing the attributes of `name` makes; the method object is #1.
  std::vector<std::string> attributeCalls(const std::string& name) {
    Ref<host::IMethod> obj = method(name);
    session.recorder().clear();
    session.recorder().start();
    session.driver()->ComputeMethodAttrs(session.kernel(), session.componentModel(), name, obj);
    session.recorder().stop();
    return session.recorder().lines();
  }

  refhost::Session session;
};

std::vector<std::string> classCalls(int classFlag) {
  std::vector<std::string> calls;
  for (int flag = 0; flag <= 10; ++flag) {
    calls.push_back("IMethod#1.ClassFlags -> IMethodClassSet#2");
    calls.push_back("IMethodClassSet#2.SetFlag(" + std::to_string(flag) + ", 0)");
  }
  calls.push_back("IMethod#1.ClassFlags -> IMethodClassSet#2");
  calls.push_back("IMethodClassSet#2.SetFlag(" + std::to_string(classFlag) + ", -1)");
  return calls;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(MethodTest, AttributesComeInThreeShapes) {
  const std::string ccfLabel =
      "IMethod#1.SetLabel(\"|en|Clear Configuration Changed Flag|de|Löschen des "
      "Konfigurationsmerkers\")";
  const std::string ccfHelp =
      "IMethod#1.SetHelp(\"|en|Clear the Configuration Changed Flag of the device. It has to be "
      "cleared manually.|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). "
      "Es muss vom Anwender manuell zurückgesetzt werden.\")";
  struct Case {
    std::string method;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"meth_access_device", {"IMethod#1.SetLabel(\"Write protect code|de|Verriegelungscode\")"}},
      {"meth_manu_mode_percent", {"IMethod#1.SetLabel(\"%|kt|%\")"}},
      {"return_to_normal",
       {"IMethod#1.SetLabel(\"Aborting return to normal|fr|Abandon retour norm|de|Abbruch Rückk. "
        "zu normal|kt|no-marumo-doni modosimasu\")"}},
      {"leave_fixed_current_mode",
       {"IMethod#1.SetLabel(\"Leaving fixed crnt mode|fr|Stie mde courant cst|de|Ende "
        "Fest-Stromausgang|kt|kotei dennryuumo-dowo owarimasu\")",
        "IMethod#1.SetHelp(\"Leaving Fixed Current Mode- Takes the Analog Output out of a mode "
        "where the output was a constant value, and returns the output to a mode where the "
        "output the tracks the input.|fr|Sortie du mode courant constant- Fait sortir la sortie "
        "analogique sélectionnée du mode courant constant pour la ramener dans un mode où elle "
        "suit les variations du signal d'entrée.|de|Fest-Stromausgang beenden- Der analoge "
        "Ausgang war auf einen bestimmten Ausgangswert fest eingestellt. Es erfolgt die Rückkehr "
        "zu der Betriebsart, bei der der Ausgang wieder dem Eingangswert folgt.\")"}},
      {"send_manu_unit_display", classCalls(1)},
      {"send_manu_alarm_error_code_select", classCalls(1)},
      {"__TARN__ResetCCFMethod", std::vector<std::string>{ccfLabel, ccfHelp} + classCalls(9)},
  };
  for (const Case& c : cases) EXPECT_EQ(attributeCalls(c.method), c.calls) << c.method;
}

TEST_F(MethodTest, ValueTransferMethodsEndWithOnlyTheirClassFlagSet) {
  for (std::string_view name : methods::names()) {
    if (!name.starts_with("send_")) continue;
    Ref<host::IMethod> obj = method(std::string(name));
    obj->ClassFlags()->SetFlag(4, platform::kTrue);  // left over from an earlier state
    session.driver()->ComputeMethodAttrs(session.kernel(), session.componentModel(),
                                         std::string(name), obj);
    for (std::int32_t flag = 0; flag <= 10; ++flag)
      EXPECT_EQ(obj->ClassFlags()->Flag(flag), flag == 1 ? platform::kTrue : platform::kFalse)
          << name << " flag " << flag;
  }
}

TEST_F(MethodTest, ValidityIsWhateverTheObjectHolds) {
  for (const std::string name : {"loop_test", "__TARN__ResetCCFMethod", "no_such_method"}) {
    for (platform::VariantBool held : {platform::kTrue, platform::kFalse}) {
      Ref<host::IMethod> obj = method(name);
      obj->SetValidity(held);
      EXPECT_EQ(session.driver()->ComputeMethodValidity(session.kernel(), session.componentModel(),
                                                        name, obj),
                held)
          << name;
    }
  }
}

TEST_F(MethodTest, NamesAreComparedExactly) {
  for (const std::string name :
       {"Loop_test", "loop_test ", "LOOP_TEST", "__tarn__ResetCCFMethod", "send_manu_unit", ""}) {
    Ref<host::IMethod> obj = host::create<host::IMethod>();
    platform::VariantBool inAbort = platform::kFalse;
    session.recorder().clear();
    session.recorder().start();
    session.driver()->ComputeMethodAttrs(session.kernel(), session.componentModel(), name, obj);
    session.driver()->ExecuteMethodBody(session.kernel(), session.componentModel(), name, obj,
                                        inAbort);
    session.recorder().stop();
    EXPECT_TRUE(session.recorder().lines().empty()) << '"' << name << '"';
  }
}

}  // namespace
