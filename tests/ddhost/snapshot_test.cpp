// Golden snapshots of everything the driver tells a host: `ddhost dump --json` and the host-call
// trace of every operation on every item, under a few device configurations that flip the
// conditions. The files under tests/ddhost/snapshots/ were reviewed against the device
// description once; a deliberate change of the description updates them in the same commit.
//
// On a mismatch the test prints what differs. To accept the new output, run
// scripts/update-snapshots.sh (it sets TARN_UPDATE_SNAPSHOTS=1 for this test only) and review
// the change with `git diff tests/ddhost/snapshots`. Without that variable nothing is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/device_session.h"
#include "cli/trace.h"
#include "refhost/session.h"
#include "tests/support/ddhost_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using host::ItemKind;

using ddhost_test::kModule;

fs::path snapshotDir() {
  return fs::path(__FILE__).parent_path() / "snapshots";
}

bool updating() {
  const char* update = std::getenv("TARN_UPDATE_SNAPSHOTS");
  return update && std::string(update) == "1";
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines that differ, in hunks with three lines of context: "- " the snapshot's lines,
// "+ " the driver's. Texts too long for a full comparison only lose their common head and tail.
std::string lineDiff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = lines(expected), b = lines(actual);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;

  // Each line as kept (' '), removed ('-') or added ('+'): three lines of the common head, the
  // middle parts, three lines of the common tail.
  std::vector<std::pair<char, std::string>> script;
  for (std::size_t i = head >= 3 ? head - 3 : 0; i < head; ++i) script.emplace_back(' ', a[i]);
  if (n * m <= 4'000'000) {
    std::vector<std::vector<std::uint32_t>> common(n + 1, std::vector<std::uint32_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        common[i][j] = a[head + i] == b[head + j] ? common[i + 1][j + 1] + 1
                                                  : std::max(common[i + 1][j], common[i][j + 1]);
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        script.emplace_back(' ', a[head + i++]);
        ++j;
      } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
        script.emplace_back('-', a[head + i++]);
      } else {
        script.emplace_back('+', b[head + j++]);
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) script.emplace_back('-', a[head + i]);
    for (std::size_t j = 0; j < m; ++j) script.emplace_back('+', b[head + j]);
  }
  for (std::size_t i = a.size() - tail; i < a.size() && i < a.size() - tail + 3; ++i)
    script.emplace_back(' ', a[i]);

  // Hunks: changed lines with up to three kept lines around them; at most 60 lines shown.
  std::ostringstream out;
  std::size_t shown = 0, lastShown = script.size();
  for (std::size_t k = 0; k < script.size(); ++k) {
    bool near = false;
    for (std::size_t d = k >= 3 ? k - 3 : 0; d < script.size() && d <= k + 3; ++d)
      near = near || script[d].first != ' ';
    if (!near) continue;
    if (shown == 60) {
      out << "  (more lines differ)\n";
      break;
    }
    if (lastShown != script.size() && k > lastShown + 1) out << "  ...\n";
    out << script[k].first << " " << script[k].second << "\n";
    lastShown = k;
    ++shown;
  }
  return out.str();
}

// One device configuration: the default device, the empty device, or a values file over the
// default device (tests/ddhost/snapshots/values/<name>.json).
struct Configuration {
  const char* name;
  enum class Start { Default, Empty, ValuesFile } start;
};

const Configuration kConfigurations[] = {
    {"default", Configuration::Start::Default},
    {"empty", Configuration::Start::Empty},
    {"special_mode", Configuration::Start::ValuesFile},
    {"pid_table", Configuration::Start::ValuesFile},
    {"timer_simulation", Configuration::Start::ValuesFile},
    {"nulls", Configuration::Start::ValuesFile},
};

void PrintTo(const Configuration& c, std::ostream* out) {
  *out << c.name;
}

bool isDefault(const Configuration& c) {
  return c.start == Configuration::Start::Default;
}

ddhost::ValueOptions valueOptions(const Configuration& c) {
  ddhost::ValueOptions options;
  options.noDefaults = c.start == Configuration::Start::Empty;
  if (c.start == Configuration::Start::ValuesFile)
    options.valuesFile = (snapshotDir() / "values" / (std::string(c.name) + ".json")).string();
  return options;
}

std::vector<std::string> valueArguments(const Configuration& c) {
  const ddhost::ValueOptions options = valueOptions(c);
  if (options.noDefaults) return {"--no-defaults"};
  if (options.valuesFile) return {"--values", *options.valuesFile};
  return {};
}

// A fresh prepared session with the configuration's values, as `ddhost trace` starts from.
std::unique_ptr<ddhost::DeviceSession> newSession(const Configuration& c) {
  static std::ostringstream warnings;
  return std::make_unique<ddhost::DeviceSession>(ddhost::ModuleOptions{kModule, {}},
                                                 ddhost::chooseValues(valueOptions(c)), warnings);
}

// ---------------------------------------------------------------------------------------------
// Dumps

std::string runDump(const Configuration& c) {
  std::vector<std::string> args = {"dump", "--json", "--module", kModule};
  for (const std::string& arg : valueArguments(c)) args.push_back(arg);
  const ddhost_test::Result run = ddhost_test::ddhost(args);
  EXPECT_EQ(run.code, 0) << run.err;
  return run.out;
}

std::string render(const Json& document) {
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

const char* const kItemSections[] = {"variables", "commands", "menus",      "methods",
                                     "relations", "arrays",   "collections"};

bool isItemSection(const std::string& key) {
  return std::any_of(std::begin(kItemSections), std::end(kItemSections),
                     [&](const char* section) { return key == section; });
}

// What a configuration's dump has that the default dump has not: every top-level part that
// differs, and in the item lists only the items that differ (by name).
Json dumpDifference(const Json& base, const Json& dump) {
  Json difference = Json::object();
  for (const auto& [key, value] : dump.items()) {
    if (!isItemSection(key)) {
      if (!base.contains(key) || base[key] != value) difference[key] = value;
      continue;
    }
    Json items = Json::array();
    for (std::size_t i = 0; i < value.size(); ++i)
      if (i >= base[key].size() || base[key][i] != value[i]) items.push_back(value[i]);
    if (!items.empty()) difference[key] = items;
  }
  return difference;
}

// The default dump with a difference laid over it: parts replaced, items replaced by name.
Json applyDifference(Json base, const Json& difference) {
  for (const auto& [key, value] : difference.items()) {
    if (!isItemSection(key)) {
      base[key] = value;
      continue;
    }
    for (const Json& item : value)
      for (Json& own : base[key])
        if (own["name"] == item["name"]) own = item;
  }
  return base;
}

// Per item, the pretty-printed lines that differ; if no item differs, the text itself.
std::string explainDumpMismatch(const Json& expected, const std::string& actualText) {
  const Json actual = Json::parse(actualText);
  std::ostringstream out;
  int reported = 0;
  for (const auto& [key, value] : actual.items()) {
    if (!expected.contains(key)) {
      out << "part '" << key << "' is new\n";
      continue;
    }
    const Json& want = expected[key];
    if (want == value) continue;
    if (!isItemSection(key) || want.size() != value.size()) {
      out << "part '" << key << "':\n" << lineDiff(want.dump(2), value.dump(2));
      continue;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (want[i] == value[i]) continue;
      if (++reported > 10) continue;
      out << key << " " << value[i].value("name", "?") << ":\n"
          << lineDiff(want[i].dump(2), value[i].dump(2));
    }
  }
  if (reported > 10) out << "... and " << reported - 10 << " more items differ\n";
  if (out.str().empty()) out << lineDiff(render(expected), actualText);
  return out.str();
}

// Method runs write the device unlock code: the snapshots hold the default one.
class Snapshot : public ::testing::TestWithParam<Configuration> {
 protected:
  void SetUp() override { unsetenv("TARN_DEVICE_UNLOCK_CODE"); }
};

class DumpSnapshot : public Snapshot {};

TEST_P(DumpSnapshot, MatchesTheReviewedDump) {
  const Configuration& c = GetParam();
  const fs::path file = snapshotDir() / "dump" / (std::string(c.name) + ".json");
  const std::string actualText = runDump(c);

  if (isDefault(c)) {
    if (updating()) return writeFile(file, actualText);
    const std::optional<std::string> expectedText = readFile(file);
    ASSERT_TRUE(expectedText) << "no snapshot " << file << "; run scripts/update-snapshots.sh";
    if (*expectedText == actualText) return;
    ADD_FAILURE() << "ddhost dump --json differs from " << file << ":\n"
                  << explainDumpMismatch(Json::parse(*expectedText), actualText);
    return;
  }

  // Other configurations keep only what differs from the default device's dump.
  const Configuration& base = kConfigurations[0];
  const std::optional<std::string> baseText =
      updating() ? runDump(base) : readFile(snapshotDir() / "dump" / "default.json");
  ASSERT_TRUE(baseText) << "no default dump snapshot; run scripts/update-snapshots.sh";
  const Json baseDump = Json::parse(*baseText);
  if (updating()) return writeFile(file, render(dumpDifference(baseDump, Json::parse(actualText))));

  const std::optional<std::string> differenceText = readFile(file);
  ASSERT_TRUE(differenceText) << "no snapshot " << file << "; run scripts/update-snapshots.sh";
  const Json expected = applyDifference(baseDump, Json::parse(*differenceText));
  if (render(expected) == actualText) return;
  ADD_FAILURE() << "ddhost dump --json " << valueArguments(c).back() << " differs from " << file
                << " over the default dump:\n"
                << explainDumpMismatch(expected, actualText);
}

INSTANTIATE_TEST_SUITE_P(Configurations, DumpSnapshot, ::testing::ValuesIn(kConfigurations),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Traces

// One traced operation: its first line names it ("ComputeVarAttrs manu_mode").
struct Trace {
  std::string title;
  std::string text;
};

// The traces of one snapshot file, in order.
struct TraceGroup {
  std::string file;
  std::vector<Trace> traces;
};

std::string joinTraces(const std::vector<Trace>& traces) {
  std::string out;
  for (const Trace& trace : traces) out += (out.empty() ? "" : "\n") + trace.text;
  return out;
}

// Traces are separated by one empty line; a trace itself has none.
std::vector<Trace> splitTraces(const std::string& content) {
  std::vector<Trace> traces;
  std::string current;
  for (const std::string& line : lines(content)) {
    if (line.empty()) {
      if (!current.empty()) traces.push_back({lines(current).front(), current});
      current.clear();
      continue;
    }
    current += line + "\n";
  }
  if (!current.empty()) traces.push_back({lines(current).front(), current});
  return traces;
}

Trace trace(refhost::Session& session, const std::string& operation, const std::string& name) {
  std::ostringstream out;
  ddhost::writeTrace(session, operation, name, false, out);
  return {operation + (name.empty() ? "" : " " + name), out.str()};
}

std::vector<std::string> itemNames(refhost::Session& session, ItemKind kind) {
  std::vector<std::string> names;
  for (const host::Ref<host::IItem>& item : session.items(kind))
    names.push_back(item->ItemRef()->Name());
  return names;
}

// Every operation on every item of the configuration, grouped by kind. The attribute and
// validity procedures run one after the other on one prepared session: none of them changes what
// another reads, and each item's validity runs before its attributes are computed, so each trace
// is what `ddhost trace` prints on a fresh session. Method runs (which assign values) and the Init
// operations (which register again) get a fresh session each.
std::vector<TraceGroup> allTraces(const Configuration& c) {
  std::unique_ptr<ddhost::DeviceSession> device = newSession(c);
  refhost::Session& session = device->session();
  auto fresh = [&](const std::string& operation, const std::string& name) {
    std::unique_ptr<ddhost::DeviceSession> own = newSession(c);
    return trace(own->session(), operation, name);
  };

  std::vector<TraceGroup> groups;
  TraceGroup& variables = groups.emplace_back(TraceGroup{"variables", {}});
  for (const std::string& name : itemNames(session, ItemKind::Variable)) {
    // Validity first: its trace shows the object as preparing left it, as on a fresh session.
    const Trace validity = trace(session, "ComputeVarValidity", name);
    variables.traces.push_back(trace(session, "ComputeVarAttrs", name));
    // The whole attribute procedure runs for ComputeVarType too: the same calls.
    const Trace type = trace(session, "ComputeVarType", name);
    const Trace& attrs = variables.traces.back();
    EXPECT_EQ(type.text.substr(type.text.find('\n')), attrs.text.substr(attrs.text.find('\n')))
        << name;
    variables.traces.push_back(validity);
  }
  TraceGroup& commands = groups.emplace_back(TraceGroup{"commands", {}});
  for (const std::string& name : itemNames(session, ItemKind::Command))
    commands.traces.push_back(trace(session, "ComputeCmdAttrs", name));
  TraceGroup& menus = groups.emplace_back(TraceGroup{"menus", {}});
  for (const std::string& name : itemNames(session, ItemKind::Menu))
    menus.traces.push_back(trace(session, "ComputeMenuAttrs", name));
  TraceGroup& methods = groups.emplace_back(TraceGroup{"methods", {}});
  for (const std::string& name : itemNames(session, ItemKind::Method)) {
    const Trace validity = trace(session, "ComputeMethodValidity", name);
    methods.traces.push_back(trace(session, "ComputeMethodAttrs", name));
    methods.traces.push_back(validity);
    methods.traces.push_back(fresh("ExecuteMethodBody", name));
  }
  TraceGroup& relations = groups.emplace_back(TraceGroup{"relations", {}});
  for (const std::string& name : itemNames(session, ItemKind::RefreshRelation))
    relations.traces.push_back(trace(session, "ComputeRefreshSpecifier", name));
  for (const std::string& name : itemNames(session, ItemKind::UnitRelation))
    relations.traces.push_back(trace(session, "ComputeUnitSpecifier", name));
  TraceGroup& arrays = groups.emplace_back(TraceGroup{"arrays", {}});
  for (const std::string& name : itemNames(session, ItemKind::Array))
    arrays.traces.push_back(trace(session, "ComputeArrayAttrs", name));
  for (const std::string& name : itemNames(session, ItemKind::Collection))
    arrays.traces.push_back(trace(session, "ComputeCollectionAttrs", name));

  // A name that no item has, for every operation that takes one; then the Init operations.
  TraceGroup& other = groups.emplace_back(TraceGroup{"other", {}});
  for (std::string_view operation : ddhost::traceOperations()) {
    const std::string op(operation);
    if (ddhost::isInitOperation(op))
      other.traces.push_back(fresh(op, ""));
    else
      other.traces.push_back(trace(session, op, "no_such_item"));
  }
  return groups;
}

std::string explainTraceMismatch(const std::vector<Trace>& expected,
                                 const std::vector<Trace>& actual) {
  std::map<std::string, const Trace*> byTitle;
  for (const Trace& t : expected) byTitle[t.title] = &t;
  std::ostringstream out;
  int reported = 0;
  for (const Trace& t : actual) {
    auto it = byTitle.find(t.title);
    if (it != byTitle.end() && it->second->text == t.text) continue;
    if (++reported > 10) continue;
    if (it == byTitle.end())
      out << "new trace: " << t.title << "\n";
    else
      out << t.title << ":\n" << lineDiff(it->second->text, t.text);
  }
  if (reported > 10) out << "... and " << reported - 10 << " more traces differ\n";
  if (expected.size() != actual.size())
    out << expected.size() << " traces expected, " << actual.size() << " made\n";
  return out.str();
}

fs::path defaultTraceFile(const std::string& group) {
  return snapshotDir() / "trace" / "default" / (group + ".txt");
}

class TraceSnapshot : public Snapshot {};

TEST_P(TraceSnapshot, MatchesTheReviewedTraces) {
  const Configuration& c = GetParam();
  const std::vector<TraceGroup> groups = allTraces(c);

  if (isDefault(c)) {
    for (const TraceGroup& group : groups) {
      const fs::path file = defaultTraceFile(group.file);
      const std::string actual = joinTraces(group.traces);
      if (updating()) {
        writeFile(file, actual);
        continue;
      }
      const std::optional<std::string> expected = readFile(file);
      ASSERT_TRUE(expected) << "no snapshot " << file << "; run scripts/update-snapshots.sh";
      if (*expected != actual)
        ADD_FAILURE() << "traces differ from " << file << ":\n"
                      << explainTraceMismatch(splitTraces(*expected), group.traces);
    }
    return;
  }

  // Other configurations keep only the traces that differ from the default device's.
  std::map<std::string, std::string> base;
  if (updating()) {
    for (const TraceGroup& group : allTraces(kConfigurations[0]))
      for (const Trace& t : group.traces) base[t.title] = t.text;
  } else {
    for (const TraceGroup& group : groups) {
      const std::optional<std::string> text = readFile(defaultTraceFile(group.file));
      ASSERT_TRUE(text) << "no default trace snapshot; run scripts/update-snapshots.sh";
      for (const Trace& t : splitTraces(*text)) base[t.title] = t.text;
    }
  }
  const fs::path file = snapshotDir() / "trace" / (std::string(c.name) + ".txt");
  std::vector<Trace> differing;
  for (const TraceGroup& group : groups)
    for (const Trace& t : group.traces)
      if (base[t.title] != t.text) differing.push_back(t);
  if (updating()) return writeFile(file, joinTraces(differing));

  const std::optional<std::string> expected = readFile(file);
  ASSERT_TRUE(expected) << "no snapshot " << file << "; run scripts/update-snapshots.sh";
  if (*expected != joinTraces(differing)) {
    // Compare every trace against what the snapshots say it should be.
    std::vector<Trace> want, got;
    std::map<std::string, std::string> overrides;
    for (const Trace& t : splitTraces(*expected)) overrides[t.title] = t.text;
    for (const TraceGroup& group : groups)
      for (const Trace& t : group.traces) {
        auto it = overrides.find(t.title);
        want.push_back({t.title, it != overrides.end() ? it->second : base[t.title]});
        got.push_back(t);
      }
    const std::string explained = explainTraceMismatch(want, got);
    ADD_FAILURE() << "traces with " << valueArguments(c).back() << " differ from " << file
                  << " over the default traces:\n"
                  << (explained.empty() ? "the snapshot lists traces that are now those of the "
                                          "default device\n"
                                        : explained);
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, TraceSnapshot, ::testing::ValuesIn(kConfigurations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
