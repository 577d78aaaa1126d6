// Method runs from the page: the dialog a page answers, the device held for that page and busy
// for the others, and runs whose page is gone finished unattended.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hart/status.h"
#include "tests/connection/fixture.h"
#include "tests/ui/requests.h"
#include "ui/service.h"

namespace {

using connection_test::Rig;
using ddhost::Json;
using ddhost::ui::Response;
using ddhost::ui::Service;
using ddhost::ui::ServiceOptions;

Response get(Service& service, const std::string& path,
             std::map<std::string, std::string> query = {}) {
  return service.handle(ui_test::get(path, std::move(query)));
}

Response post(Service& service, const std::string& path, const Json& body) {
  return service.handle(ui_test::post(path, body.dump()));
}

struct Connected {
  explicit Connected(ServiceOptions options = {})
      : service(rig.session, &rig.connected, "sim", options) {
    rig.identify();
    rig.connected.upload();
  }
  Json state(const std::string& page) {
    return Json::parse(get(service, "/api/state", {{"page", page}}).body);
  }
  // The run as `page` sees it once `done` holds (bounded: the run's thread works meanwhile).
  template <class Done>
  Json awaitRun(const std::string& page, Done done) {
    for (int i = 0; i < 3000; ++i) {
      Json run = state(page)["run"];
      if (!run.is_null() && done(run)) return run;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the run did not get there: " << state(page).dump();
    return nullptr;
  }
  Json nextQuestion(const std::string& page, int after) {
    return awaitRun(page, [&](const Json& run) {
      return !run["ending"].is_null() ||
             (!run["question"].is_null() && run["question"]["id"].get<int>() > after);
    });
  }
  Json ending(const std::string& page) {
    return awaitRun(page, [](const Json& run) { return !run["ending"].is_null(); });
  }
  bool loopCurrentFixed() const {
    return (rig.device.deviceStatus() & hart::device_status::kLoopCurrentFixed) != 0;
  }
  Rig rig;
  Service service;
};

const char* kPage = "page-a";
const char* kOther = "page-b";

Json start(Connected& c, const std::string& method, int status = 202) {
  const Response started = post(c.service, "/api/run", {{"name", method}, {"page", kPage}});
  EXPECT_EQ(started.status, status) << started.body;
  return Json::parse(started.body);
}

TEST(UiRun, TheLoopTestThroughItsDialog) {
  Connected c;
  start(c, "loop_test");
  Json run = c.nextQuestion(kPage, 0);
  ASSERT_FALSE(run.is_null());

  // While the run waits for its page, the device is the run's: other pages are told and their
  // changes refused; the run's questions are its page's alone.
  const Json other = c.state(kOther);
  EXPECT_TRUE(other["run"].is_null());
  EXPECT_EQ(other["busy"]["mine"], false);
  EXPECT_EQ(c.state(kPage)["busy"]["mine"], true);
  struct Refused {
    const char* what;
    const char* path;
    Json body;
    int status;
    const char* contains;
  };
  const int open = run["question"]["id"];
  const Refused refused[] = {
      {"a write",
       "/api/write",
       {{"name", "manu_temperature_offset"}, {"value", "0.5"}},
       409,
       "busy"},
      {"a read", "/api/read", {{"names", {"tag"}}}, 409, "busy"},
      {"another run", "/api/run", {{"name", "loop_test"}, {"page", kOther}}, 409, "busy"},
      {"another page's answer",
       "/api/run/answer",
       {{"page", kOther}, {"id", open}},
       403,
       "another page"},
      {"another page's abort", "/api/run/cancel", {{"page", kOther}}, 403, "another page"},
      {"an answer to no open question",
       "/api/run/answer",
       {{"page", kPage}, {"id", open + 7}},
       409,
       "no longer open"},
      {"an answer without a question",
       "/api/run/answer",
       {{"page", kPage}},
       400,
       "names the question answered"},
      {"closing a run that runs", "/api/run/close", {{"page", kPage}}, 409, "still runs"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const Response response = post(c.service, r.path, r.body);
    EXPECT_EQ(response.status, r.status) << response.body;
    EXPECT_NE(response.body.find(r.contains), std::string::npos) << response.body;
  }

  // The dialog step by step: what the page is asked and how it answers.
  struct Step {
    const char* kind;
    const char* prompt;  // contained
    Json answer;
  };
  const Step steps[] = {
      {"acknowledge", "WARN-Loop should be removed", Json::object()},
      {"choose", "Choose analog output level", {{"choice", 0}}},
      {"acknowledge", "Fld dev output is fixed at 4.00 mA", Json::object()},
      {"choose", "Choose analog output level", {{"choice", 3}}},
      {"wait", "Returning fld dev to original output", nullptr},
      {"acknowledge", "NOTE-Loop may be returned", Json::object()},
  };
  int last = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.prompt);
    run = c.nextQuestion(kPage, last);
    ASSERT_FALSE(run.is_null());
    const Json& question = run["question"];
    ASSERT_FALSE(question.is_null()) << run.dump();
    EXPECT_EQ(question["kind"], step.kind);
    EXPECT_NE(question["prompt"].get<std::string>().find(step.prompt), std::string::npos)
        << question.dump();
    last = question["id"];
    if (step.answer.is_null()) continue;  // a wait takes no answer
    if (question["kind"] == "choose") {
      EXPECT_EQ(question["options"], Json({"4mA", "20mA", "Other", "End"}));
      const Response beyond =
          post(c.service, "/api/run/answer", {{"page", kPage}, {"id", last}, {"choice", 4}});
      EXPECT_EQ(beyond.status, 422);
      EXPECT_NE(beyond.body.find("pick one of the 4 options"), std::string::npos);
    }
    Json answer = step.answer;
    answer["page"] = kPage;
    answer["id"] = last;
    const Response answered = post(c.service, "/api/run/answer", answer);
    EXPECT_EQ(answered.status, 200) << answered.body;
    if (std::string(step.prompt).starts_with("Fld dev output")) {
      EXPECT_TRUE(c.loopCurrentFixed());
    }
  }
  run = c.ending(kPage);
  EXPECT_EQ(run["ending"]["ending"], "normal") << run.dump();
  EXPECT_FALSE(c.loopCurrentFixed());
  EXPECT_TRUE(c.state(kOther)["busy"].is_null());  // an ended run holds nothing

  EXPECT_EQ(post(c.service, "/api/run/close", {{"page", kPage}}).status, 200);
  EXPECT_TRUE(c.state(kPage)["run"].is_null());
  EXPECT_EQ(
      post(c.service, "/api/write", {{"name", "manu_temperature_offset"}, {"value", "0.5"}}).status,
      200);
}

TEST(UiRun, ValueEntryCheckedAsAtTheTerminal) {
  Connected c;
  c.rig.device.setValue("manu_alarm_enable_code", platform::Variant::i2(0));
  ASSERT_TRUE(c.rig.device.locked());
  start(c, "meth_access_device");
  const Json run = c.nextQuestion(kPage, 0);
  ASSERT_FALSE(run.is_null());
  const Json& question = run["question"];
  EXPECT_EQ(question["kind"], "enter");
  EXPECT_EQ(question["secret"], true);
  EXPECT_EQ(question["current"], "");
  const int id = question["id"];
  const Response refused =
      post(c.service, "/api/run/answer", {{"page", kPage}, {"id", id}, {"text", "abc"}});
  EXPECT_EQ(refused.status, 422) << refused.body;
  EXPECT_EQ(c.state(kPage)["run"]["question"]["id"], id);  // asked again
  EXPECT_EQ(
      post(c.service, "/api/run/answer", {{"page", kPage}, {"id", id}, {"text", "2457"}}).status,
      200);
  const Json ended = c.ending(kPage);
  EXPECT_EQ(ended["ending"]["ending"], "normal") << ended.dump();
  EXPECT_FALSE(c.rig.device.locked());
  EXPECT_EQ(ended.dump().find("2457"), std::string::npos);  // the code is never shown back
}

TEST(UiRun, StartsRefused) {
  Connected c;
  struct Case {
    const char* what;
    Json body;
    int status;
    const char* contains;
  };
  const Case cases[] = {
      {"an unknown method", {{"name", "nope"}, {"page", kPage}}, 404, "no method named 'nope'"},
      {"no page", {{"name", "loop_test"}}, 400, "lacks"},
      {"an empty page", {{"name", "loop_test"}, {"page", ""}}, 400, "names the page"},
      {"an unknown language",
       {{"name", "loop_test"}, {"page", kPage}, {"lang", "xx"}},
       400,
       "no language"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Response response = post(c.service, "/api/run", k.body);
    EXPECT_EQ(response.status, k.status) << response.body;
    EXPECT_NE(response.body.find(k.contains), std::string::npos) << response.body;
  }
  EXPECT_EQ(post(c.service, "/api/run/cancel", {{"page", kPage}}).status, 409);  // none runs
}

// A run nobody answers any more is cancelled once; its abort methods then run unattended, so
// the loop current fixed by the run is released all the same.
TEST(UiRun, AbandonedRunsPutTheDeviceBack) {
  enum class Gone { Silent, Closed, ServerStops };
  for (const Gone gone : {Gone::Silent, Gone::Closed, Gone::ServerStops}) {
    SCOPED_TRACE(static_cast<int>(gone));
    ServiceOptions options;
    options.pageGone = std::chrono::milliseconds(300);
    Connected c(options);
    c.service.start();
    start(c, "loop_test");
    for (const Json& answer : {Json::object(), Json({{"choice", 0}})}) {
      const Json run = c.nextQuestion(kPage, 0);
      ASSERT_FALSE(run.is_null());
      Json given = answer;
      given["page"] = kPage;
      given["id"] = run["question"]["id"];
      ASSERT_EQ(post(c.service, "/api/run/answer", given).status, 200);
      c.nextQuestion(kPage, given["id"]);
    }
    ASSERT_TRUE(c.loopCurrentFixed());
    Json run;
    switch (gone) {
      case Gone::Silent: {
        // Nothing asks for the run: the reading loop gives it up.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        run = c.ending(kPage);
        break;
      }
      case Gone::Closed:
        ASSERT_EQ(post(c.service, "/api/run/cancel", {{"page", kPage}, {"leaving", true}}).status,
                  200);
        run = c.ending(kPage);
        break;
      case Gone::ServerStops:
        c.service.stop();
        run = c.state(kPage)["run"];
        break;
    }
    ASSERT_FALSE(run.is_null());
    EXPECT_EQ(run["ending"]["ending"], "aborted") << run.dump();
    EXPECT_NE(run["events"].dump().find("abort methods go unattended"), std::string::npos);
    EXPECT_FALSE(c.loopCurrentFixed());
  }
}

}  // namespace
