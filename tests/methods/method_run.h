#pragma once

// A prepared device behind the reference host, for running method bodies with scripted host
// answers and reading back the host calls they make.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace methods_test {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MethodRunTest : public ::testing::Test {
 protected:
  MethodRunTest() : session(platform::make<driver::DDDataModel>()) { session.prepare(); }

  // The host calls of one ExecuteMethodBody. Every SetLocals hands over a new collection, so
  // collections are not numbered.
  Lines run(const std::string& name, platform::VariantBool inAbort = platform::kFalse) {
    session.recorder().clear();
    session.recorder().start();
    session.executeMethod(name, inAbort);
    session.recorder().stop();
    return unnumberedCollections(session.recorder().lines());
  }

  static Lines unnumberedCollections(Lines lines) {
    static const std::regex collection("\\bCollection#[0-9]+");
    for (std::string& line : lines) line = std::regex_replace(line, collection, "Collection");
    return lines;
  }

  // The calls of the given builtin operations and the runs started (CreateMethodContext), as
  // "Op(args)" without results and without object numbers.
  static Lines builtinCalls(const Lines& lines, const std::set<std::string>& ops) {
    static const std::regex call("^I[A-Za-z]+#[0-9]+\\.([A-Za-z]+)(\\(.*\\))?( -> .*)?$");
    static const std::regex label("I[A-Za-z]+#[0-9]+");
    Lines out;
    for (const std::string& line : lines) {
      std::smatch m;
      if (!std::regex_match(line, m, call)) continue;
      if (m[1] != "CreateMethodContext" && !ops.count(m[1])) continue;
      out.push_back(m[1].str() + std::regex_replace(m[2].str(), label, "#"));
    }
    return out;
  }

  refhost::MethodScript& script() { return session.methodScript(); }
  const std::vector<host::Ref<refhost::MethodBuiltins>>& contexts() {
    return refhost::impl<refhost::ComponentModel>(session.componentModel())->methodContexts();
  }

  refhost::Session session;
};

// The lines of showing a multilingual text through a character array: the translation into
// the array, SetLocals, the array's text as the prompt of `call` (written with %s for the
// prompt), the abort test.
inline Lines shown(const std::string& builtins, const std::string& array, const std::string& text,
                   const std::string& call) {
  const std::string shownText = refhost::quoted(refhost::defaultText(text));
  std::string made = call;
  made.replace(made.find("%s"), 2, shownText);
  return {
      builtins + ".GetDictionaryString(" + refhost::quoted(text) + ") -> " + shownText,
      array + ".SetText(" + shownText + ")",
      builtins + ".SetLocals(Collection)",
      array + ".Text -> " + shownText,
      builtins + "." + made,
      builtins + ".IsAborting -> 0",
  };
}

}  // namespace methods_test
