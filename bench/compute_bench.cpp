// How long the driver takes to describe the device to a host: registration, the attribute
// procedures of every kind, and the value-dependent commands that hosts recompute most often.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "model/item_ref.h"
#include "refhost/session.h"

namespace {

using host::ItemKind;
using platform::Variant;

std::unique_ptr<refhost::Session> preparedSession() {
  auto session = std::make_unique<refhost::Session>(platform::make<driver::DDDataModel>());
  session->prepare();
  session->setValue("manu_mode", Variant::i2(6));
  session->setValue("manu_format_display", Variant::i2(2));
  session->setValue("variable_array_main_index", Variant::i2(25));
  return session;
}

std::vector<std::string> namesOf(const refhost::Session& session, ItemKind kind) {
  std::vector<std::string> names;
  for (const auto& item : session.items(kind)) names.push_back(item->ItemRef()->Name());
  return names;
}

void BM_Registration(benchmark::State& state) {
  for (auto _ : state) {
    refhost::Session session(platform::make<driver::DDDataModel>());
    session.prepare();
    benchmark::DoNotOptimize(session.items(ItemKind::Variable).size());
  }
}
BENCHMARK(BM_Registration)->Unit(benchmark::kMillisecond);

void BM_AllVariableAttributes(benchmark::State& state) {
  auto session = preparedSession();
  const auto names = namesOf(*session, ItemKind::Variable);
  for (auto _ : state)
    for (const auto& name : names) benchmark::DoNotOptimize(session->computeVariable(name));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_AllVariableAttributes)->Unit(benchmark::kMillisecond);

void BM_AllCommandAttributes(benchmark::State& state) {
  auto session = preparedSession();
  const auto names = namesOf(*session, ItemKind::Command);
  for (auto _ : state)
    for (const auto& name : names) benchmark::DoNotOptimize(session->computeCommand(name));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_AllCommandAttributes)->Unit(benchmark::kMillisecond);

void BM_AllMenuAttributes(benchmark::State& state) {
  auto session = preparedSession();
  const auto names = namesOf(*session, ItemKind::Menu);
  for (auto _ : state)
    for (const auto& name : names) benchmark::DoNotOptimize(session->computeMenu(name));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_AllMenuAttributes)->Unit(benchmark::kMillisecond);

void BM_WriteMemberOfVariableArray(benchmark::State& state) {
  auto session = preparedSession();
  for (auto _ : state)
    benchmark::DoNotOptimize(session->computeCommand("write_member_of_variable_array"));
}
BENCHMARK(BM_WriteMemberOfVariableArray)->Unit(benchmark::kMicrosecond);

}  // namespace
