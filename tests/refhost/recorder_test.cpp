#include "refhost/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_model.h"
#include "model/item_ref.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace refhost {
namespace {

using host::ItemKind;
using ::testing::ElementsAre;

class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() : session(platform::make<testing::FakeModel>()) {
    session.prepare();
    session.setValue("alpha", Variant::i2(6));
  }
  Session session;
};

TEST_F(RecorderTest, WritesEachCallAsOneLineWithObjectsNumberedByFirstAppearance) {
  Ref<host::IVariable> alpha = session.object<host::IVariable>("alpha", ItemKind::Variable);
  Ref<host::IDataItem> item = host::create<host::IDataItem>();
  CallRecorder& recorder = session.recorder();
  recorder.start();

  model::readValue(session.kernel(), "alpha");
  session.kernel()->FindArray(model::makeRef("none", ItemKind::Array));
  alpha->AsItem()->AsVariable()->SetValid(-1);
  item->SetRef(nullptr);
  item->SetConstant(Variant::string("x"));
  alpha->Type()->SetMinValue(0, Variant::r8(0.5));
  session.componentModel()->ErrorSink()->Report("say \"hi\"\n\\ ü");
  Ref<host::IDataItemList> list = host::create<host::IDataItemList>();
  EXPECT_THROW(list->Item(2), platform::AutomationError);
  recorder.stop();
  alpha->Label();

  EXPECT_THAT(recorder.lines(),
              ElementsAre("IItemRef#1.Init(\"alpha\", 0)",
                          "IKernel#2.FindVariable(IItemRef#1 \"alpha\"/0) -> IVariable#3",
                          "IVariable#3.Value -> i2 6", "IItemRef#4.Init(\"none\", 8)",
                          "IKernel#2.FindArray(IItemRef#4 \"none\"/8) -> Nothing",
                          "IVariable#3.AsItem -> IItem#3", "IItem#3.AsVariable -> IVariable#3",
                          "IVariable#3.SetValid(-1)", "IDataItem#5.SetRef(Nothing)",
                          "IDataItem#5.SetConstant(string \"x\")", "IVariable#3.Type -> IVarType#6",
                          "IVarType#6.SetMinValue(0, r8 0.5)",
                          "IComponentModel#7.ErrorSink -> IErrorSink#8",
                          "IErrorSink#8.Report(\"say \\\"hi\\\"\\n\\\\ ü\")",
                          "IDataItemList#9.Item(2) raises \"Invalid procedure call or argument\""));
}

TEST_F(RecorderTest, KeepsStructuredValuesAndRestartsNumberingAfterClear) {
  CallRecorder& recorder = session.recorder();
  recorder.start();
  model::readValue(session.kernel(), "alpha");
  recorder.clear();
  session.kernel()->FindVariable(model::makeRef("alpha", ItemKind::Variable));

  ASSERT_EQ(recorder.calls().size(), 2u);
  const TraceCall& find = recorder.calls()[1];
  EXPECT_EQ(find.object, "IKernel#2");
  ASSERT_EQ(find.args.size(), 1u);
  EXPECT_EQ(find.args[0].kind, TraceValue::Kind::ItemRef);
  EXPECT_EQ(find.args[0].text, "IItemRef#1");
  EXPECT_EQ(find.args[0].refName, "alpha");
  EXPECT_EQ(find.args[0].refKind, 0);
  ASSERT_TRUE(find.result);
  EXPECT_EQ(find.result->kind, TraceValue::Kind::Object);
  EXPECT_EQ(find.result->text, "IVariable#3");

  recorder.clear();
  session.object<host::IVariable>("alpha", ItemKind::Variable)->Value();
  const TraceValue& value = *recorder.calls()[0].result;
  EXPECT_EQ(value.kind, TraceValue::Kind::Variant);
  EXPECT_EQ(platform::varTypeName(value.variant.type()), std::string("i2"));
}

// A secret hidden by its number shows where that number stands; a variable's values hidden by
// the variable show nowhere, whatever they are, but 0.
TEST_F(RecorderTest, HidesASecretByItsNumberAndAVariablesValuesByTheVariable) {
  CallRecorder& recorder = session.recorder();
  recorder.hideNumber(2457);
  const Ref<host::IVariable> alpha = session.object<host::IVariable>("alpha", ItemKind::Variable);
  recorder.hideValuesOf(impl<Variable>(alpha)->serial());
  recorder.start();
  for (const Variant& value : {Variant::i2(6), Variant::i4(1234), Variant::i2(0)}) {
    session.setValue("alpha", value);
    alpha->Value();
  }
  alpha->Type()->SetMinValue(0, Variant::i2(2457));
  alpha->Type()->SetMaxValue(0, Variant::i2(1234));
  recorder.stop();
  EXPECT_THAT(recorder.lines(),
              ElementsAre("IVariable#1.Value -> ****", "IVariable#1.Value -> ****",
                          "IVariable#1.Value -> i2 0", "IVariable#1.Type -> IVarType#2",
                          "IVarType#2.SetMinValue(0, ****)", "IVariable#1.Type -> IVarType#2",
                          "IVarType#2.SetMaxValue(0, i2 1234)"));
}

TEST_F(RecorderTest, RecordsNothingDuringPrepareOrWhileStopped) {
  CallRecorder& recorder = session.recorder();
  recorder.start();
  session.prepare();
  EXPECT_TRUE(recorder.calls().empty());
  EXPECT_TRUE(recorder.recording());
  recorder.stop();
  model::readValue(session.kernel(), "alpha");
  EXPECT_TRUE(recorder.calls().empty());
}

}  // namespace
}  // namespace refhost
