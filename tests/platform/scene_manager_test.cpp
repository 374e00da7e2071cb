/*
 * Drives the SceneManager through whole frames against scene files written to a temporary content
 * directory. A load request only queues work; the switch happens at the end of a frame, where the
 * old scene is destroyed before the new one wakes. The tests observe this through three channels
 * the fixture shares: lifecycle lines written by Recorder components, scene names passed to the
 * loaded listener, and captured error messages. Tests that begin in a running scene call
 * startInOne first, which empties the first two channels.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/content/scene_manager.h"
#include "platform/core/world.h"
#include "platform/content_components.h"
#include "platform/hook_component.h"
#include "support/temp_content.h"

using fptest::CallLog;
using fptest::Recorder;

namespace {

/// Asks for a scene load from its first update.
class Switcher : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Switcher";
    std::string next;
    template <class V>
    void visitFields(V& v) {
        v("next", next);
    }
    void update() override {
        // Limits the component to one request. When a load fails the scene stays alive, and
        // without the flag each later update would ask again.
        if (asked_) return;
        asked_ = true;
        fp::Runtime::current().system<fp::SceneManager>().loadScene(next);
    }

private:
    bool asked_ = false;
};

// Holds the scene files, the runtime and the recorded results for one test. Members are destroyed
// in reverse order, so the runtime goes before the log and the files, and recorders destroyed with
// it still have a log to write to.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::registerContentTestComponents();
        fp::registerComponent<Switcher>();
        auto one = R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"label": "one"}}]}]})";
        files.write("scenes/One.json", one);
        files.write("scenes/Two.json", R"({"objects": [{"name": "B", "components": [{"type": "Recorder", "fields": {"label": "two"}}]},
                                                        {"name": "B2", "children": [{"name": "B3"}]}]})");
        // First stands ahead of the objects it looks for, so its awake succeeds only if the later
        // roots are already in place.
        files.write("scenes/Seek.json", R"json({"objects": [
            {"name": "First", "components": [{"type": "Seeker", "fields": {"path": "Later/Child", "tag": "Player",
                                                                             "hide": "Hidden"}}]},
            {"name": "Later", "children": [{"name": "Child", "tag": "Player"}]},
            {"name": "Hidden", "components": [{"type": "Recorder", "fields": {"label": "hidden"}}]}]})json");
        files.write("scenes/DAILY MISSION #1.json", R"({"objects": [{"name": "Task"}]})");
        // The name inside the file differs from the file name, so this scene can be loaded only by
        // the inner one.
        files.write("scenes/daily2.json", R"({"name": "DAILY MISSION #2", "objects": [{"name": "Task2"}]})");
        // A valid object comes before the unknown component type, so a failed load has something
        // half built to discard.
        files.write("scenes/Broken.json", R"({"objects": [{"name": "ok"}, {"components": [{"type": "Nope"}]}]})");
        files.write("scenes/NotJson.json", R"({"objects": )");
        fp::RuntimeConfig config;
        config.contentDir = files.dir();
        rt = std::make_unique<fp::Runtime>(config);
        errors = std::make_unique<fptest::ErrorCapture>(rt->log());
        scenes = &rt->system<fp::SceneManager>();
        scenes->addSceneLoadedListener([this](const std::string& name) { loaded.push_back(name); });
        // Recorders created from a scene file aren't handed a log by the test; they take it from
        // this static pointer.
        Recorder::nextLog = &log;
    }
    // The pointer is static and would otherwise outlast the log it points to, which belongs to
    // this fixture.
    void TearDown() override { Recorder::nextLog = nullptr; }

    /// Loads scene One and runs a frame so it has started.
    void startInOne() {
        ASSERT_TRUE(scenes->loadScene("One"));
        // The first frame installs the scene at its end and the second one starts its components.
        rt->runFrames(2);
        ASSERT_EQ(scenes->activeSceneName(), "One");
        // Drops the lines and names from the setup, so a test sees only what its own steps cause.
        log.clear();
        loaded.clear();
    }

    // Gives the index of the first matching line, or -1 if there is none. As -1 is below any real
    // index, tests also use it to assert that a call never happened.
    long at(const std::string& line) const {
        auto it = std::find(log.lines.begin(), log.lines.end(), line);
        return it == log.lines.end() ? -1 : it - log.lines.begin();
    }

    fptest::TempContent files;
    CallLog log;
    std::vector<std::string> loaded;
    std::unique_ptr<fptest::ErrorCapture> errors;
    std::unique_ptr<fp::Runtime> rt;
    fp::SceneManager* scenes = nullptr;
};

TEST_F(SceneManagerTest, LoadTakesEffectAtTheEndOfTheFrameAndStartsTheNextFrame) {
    EXPECT_EQ(scenes->activeSceneName(), "");
    ASSERT_TRUE(scenes->loadScene("One"));
    // Nothing may happen inside loadScene itself, since the caller can be a component of the scene
    // about to be destroyed.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(rt->world().find("A"), nullptr);
    rt->runFrame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"one.awake", "one.enable"}));
    EXPECT_EQ(scenes->activeSceneName(), "One");
    EXPECT_EQ(loaded, (std::vector<std::string>{"One"}));
    log.clear();
    rt->runFrame();
    EXPECT_EQ(log.lines.front(), "one.start");
}

TEST_F(SceneManagerTest, TheWholeSceneIsActiveBeforeTheFirstAwake) {
    ASSERT_TRUE(scenes->loadScene("Seek"));
    rt->runFrame();
    auto* seeker = rt->world().find("First")->getComponent<fptest::Seeker>();
    // A later root of the same file is found by path and by tag from the first root's awake.
    EXPECT_TRUE(seeker->foundPath);
    EXPECT_TRUE(seeker->foundTag);
    // An object an awake deactivates gets no calls of its own.
    EXPECT_EQ(at("hidden.awake"), -1) << ::testing::PrintToString(log.lines);
    // The object still exists but is inactive, and find passes over inactive objects.
    EXPECT_EQ(rt->world().find("Hidden"), nullptr);
}

TEST_F(SceneManagerTest, SwitchDestroysTheOldSceneButNotItsSurvivors) {
    startInOne();
    fp::World& world = rt->world();
    fp::GameObject* keeper = world.createObject("Keeper");
    fptest::addRecorder(*keeper, log, "keep");
    world.createObject("KeeperChild", &keeper->transform());
    // Keeps the whole subtree: KeeperChild is never marked itself and survives through its parent.
    world.dontDestroyOnLoad(*keeper);
    fptest::addRecorder(*world.createObject("Stray"), log, "stray");  // made by code in scene One
    // Without this, the recorder in scene Two would have no log and two.awake could not be found
    // below.
    Recorder::nextLog = &log;  // addRecorder resets it
    // The field is set before the component's first update, which is where it is read.
    world.find("A")->addComponent<Switcher>()->next = "Two";
    rt->runFrame();  // the switcher starts, then asks during update
    EXPECT_EQ(scenes->activeSceneName(), "Two");
    // Old scene objects lived through the frame, then went before the new scene woke up.
    ASSERT_GE(at("one.late"), 0) << ::testing::PrintToString(log.lines);
    EXPECT_LT(at("one.late"), at("one.disable"));
    EXPECT_LT(at("one.destroy"), at("two.awake"));
    EXPECT_LT(at("stray.destroy"), at("two.awake"));
    EXPECT_EQ(at("keep.disable"), -1);
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_EQ(world.find("Stray"), nullptr);
    EXPECT_NE(world.find("Keeper/KeeperChild"), nullptr);
    EXPECT_NE(world.find("B2/B3"), nullptr);
    EXPECT_EQ(world.liveObjectCount(), 5u);  // Keeper, KeeperChild, B, B2, B3

    // Loading the same scene again replaces it with a fresh copy.
    fp::GameObject* oldB = world.find("B");
    // A raw pointer could not prove the replacement, because the new object might reuse the old
    // address. The handle turns false once its object is destroyed.
    fp::Ref<fp::GameObject> oldRef(oldB);
    ASSERT_TRUE(scenes->loadScene("Two"));
    rt->runFrame();
    EXPECT_FALSE(oldRef);
    EXPECT_NE(world.find("B"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Two", "Two"}));
}

TEST_F(SceneManagerTest, AsyncLoadMovesProgressAndWaitsForActivation) {
    startInOne();
    scenes->setAsyncLoadFrames(3);
    auto op = scenes->loadSceneAsync("Two");
    // Has to be set before the frame that completes the build, or the scene would activate in that
    // frame.
    op->setAllowSceneActivation(false);
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_TRUE(scenes->isLoading());
    struct Step {
        float progress;
        bool done;
        const char* active;
    };
    // Building covers the first 0.9 of the progress, split evenly over the frames: 0.9 / 3 gives
    // 0.3, 0.6, 0.9. It then holds at 0.9 for as long as activation is refused; the last two rows
    // check that.
    const std::vector<Step> waiting = {{0.3f, false, "One"}, {0.6f, false, "One"}, {0.9f, false, "One"},
                                       {0.9f, false, "One"}, {0.9f, false, "One"}};
    for (size_t i = 0; i < waiting.size(); ++i) {
        rt->runFrame();
        EXPECT_NEAR(op->progress(), waiting[i].progress, 1e-6f) << "frame " << i;
        EXPECT_EQ(op->isDone(), waiting[i].done) << "frame " << i;
        EXPECT_EQ(scenes->activeSceneName(), waiting[i].active) << "frame " << i;
    }
    // Built but not active: no lifecycle call, not found, the old scene still runs.
    EXPECT_EQ(at("two.awake"), -1);
    EXPECT_EQ(rt->world().find("B"), nullptr);
    EXPECT_NE(rt->world().find("A"), nullptr);
    EXPECT_GE(at("one.update"), 0);
    EXPECT_TRUE(loaded.empty());

    // Permission alone switches nothing; the next frame performs the activation and moves progress
    // from 0.9 to 1.
    op->setAllowSceneActivation(true);
    rt->runFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->hasError());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes->activeSceneName(), "Two");
    EXPECT_NE(rt->world().find("B"), nullptr);
    EXPECT_EQ(rt->world().find("A"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Two"}));
    EXPECT_FALSE(scenes->isLoading());
}

TEST_F(SceneManagerTest, AsyncLoadAllowedFromTheStartActivatesWhenBuilt) {
    scenes->setAsyncLoadFrames(2);
    auto op = scenes->loadSceneAsync("One");
    rt->runFrame();
    // One of two build frames is done, so progress is 0.9 / 2 = 0.45. The second frame finishes
    // the build and activates at once, with no stop at 0.9.
    EXPECT_NEAR(op->progress(), 0.45f, 1e-6f);
    rt->runFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes->activeSceneName(), "One");
}

TEST_F(SceneManagerTest, UnknownOrUnsafeNamesAreErrorsAndTheSceneStays) {
    startInOne();
    size_t objects = rt->world().liveObjectCount();
    // The name "one" differs from a real scene only by case, so lookup must be exact even where
    // the file system ignores case. The names with slashes would lead to a real file if they were
    // treated as paths.
    for (const char* name : {"Nope", "one", "../scenes/One", "One/../One", "scenes/One", ""}) {
        errors->messages.clear();
        EXPECT_FALSE(scenes->loadScene(name)) << name;
        auto op = scenes->loadSceneAsync(name);
        // A refused request still returns an operation, already finished with an error, so callers
        // can poll it without a special case.
        EXPECT_TRUE(op->isDone()) << name;
        EXPECT_TRUE(op->hasError()) << name;
        EXPECT_EQ(op->progress(), 0.0f);
        rt->runFrame();
        EXPECT_EQ(scenes->activeSceneName(), "One") << name;
        EXPECT_NE(rt->world().find("A"), nullptr) << name;
        // One message from each of the two calls; the frame run in between adds none.
        EXPECT_EQ(errors->messages.size(), 2u) << errors->joined();
        EXPECT_TRUE(errors->contains("SceneManager:")) << errors->joined();
        EXPECT_TRUE(errors->contains("the current scene stays")) << errors->joined();
    }
    EXPECT_EQ(rt->world().liveObjectCount(), objects);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(scenes->isLoading());
}

TEST_F(SceneManagerTest, SceneFilesWithErrorsLeaveTheCurrentSceneAndNothingElse) {
    startInOne();
    size_t objects = rt->world().liveObjectCount();
    for (const char* name : {"Broken", "NotJson"}) {
        errors->messages.clear();
        EXPECT_TRUE(scenes->loadScene(name));  // the file exists; its errors show when it is read
        rt->runFrame();
        EXPECT_EQ(scenes->activeSceneName(), "One");
        EXPECT_NE(rt->world().find("A"), nullptr);
        EXPECT_EQ(rt->world().find("ok"), nullptr);
        EXPECT_TRUE(errors->contains(std::string("scenes/") + name + ".json")) << errors->joined();
        auto op = scenes->loadSceneAsync(name);
        // The number of build frames is left at its default here, so four frames must be enough
        // for the error to surface.
        rt->runFrames(4);
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(op->hasError());
    }
    // The count also covers inactive objects that find would miss, so it shows that nothing half
    // built stayed behind.
    EXPECT_EQ(rt->world().liveObjectCount(), objects);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(SceneManagerTest, ANewRequestReplacesAWaitingLoad) {
    startInOne();
    // With a single build frame, one runFrame takes the load to 0.9, where it waits for
    // permission.
    scenes->setAsyncLoadFrames(1);
    auto op = scenes->loadSceneAsync("Two");
    op->setAllowSceneActivation(false);
    rt->runFrame();
    ASSERT_EQ(op->progress(), 0.9f);
    ASSERT_TRUE(scenes->loadScene("DAILY MISSION #1"));
    // Checked before any frame runs: the waiting operation ends inside the loadScene call that
    // replaces it, so its holder isn't left polling forever.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->hasError());
    EXPECT_NE(op->error().find("replaced by a load of 'DAILY MISSION #1'"), std::string::npos);
    rt->runFrame();
    EXPECT_EQ(scenes->activeSceneName(), "DAILY MISSION #1");
    EXPECT_EQ(rt->world().liveObjectCount(), 1u);  // only Task: the waiting scene's objects are gone
    EXPECT_EQ(at("two.awake"), -1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"DAILY MISSION #1"}));
}

TEST_F(SceneManagerTest, AFileMayGiveItsSceneANameOfItsOwn) {
    EXPECT_TRUE(scenes->loadScene("DAILY MISSION #2"));
    rt->runFrame();
    EXPECT_EQ(scenes->activeSceneName(), "DAILY MISSION #2");
    EXPECT_NE(rt->world().find("Task2"), nullptr);
    // Its file name is not its name.
    scenes->loadScene("daily2");
    // Running a frame shows that the refused request queued nothing.
    rt->runFrame();
    EXPECT_EQ(scenes->activeSceneName(), "DAILY MISSION #2");
    EXPECT_TRUE(errors->contains("this file is the scene 'DAILY MISSION #2'")) << errors->joined();
    // The list is sorted, and daily2 appears under its inner name. Broken and NotJson are listed
    // by file name although neither can be loaded.
    EXPECT_EQ(fp::content().sceneNames(),
              (std::vector<std::string>{"Broken", "DAILY MISSION #1", "DAILY MISSION #2", "NotJson", "One", "Seek", "Two"}));
}

// Wreck creates another object from its destroy hook, in the middle of the switch. That object
// belongs to the old scene and must be gone too, instead of leaking into Two.
TEST_F(SceneManagerTest, WhatTheOldSceneCreatesWhileItIsDestroyedGoesWithIt) {
    startInOne();
    fp::Ref<fp::GameObject> smoke;
    auto* wreck = rt->world().createObject("Wreck");
    // The hook writes to the local handle by reference, so Wreck has to be destroyed before this
    // test body returns.
    wreck->addComponent<fptest::Hook>()->atDestroy = [&](fptest::Hook&) {
        fp::GameObject* s = rt->world().createObject("Smoke");
        fptest::addRecorder(*s, log, "smoke");
        smoke = fp::Ref<fp::GameObject>(s);
    };
    ASSERT_TRUE(scenes->loadScene("Two"));
    // The first frame does the switch; the extra ones give a leftover object or a repeated destroy
    // time to show.
    rt->runFrames(3);
    ASSERT_EQ(scenes->activeSceneName(), "Two");
    EXPECT_FALSE(smoke);
    EXPECT_EQ(rt->world().find("Smoke"), nullptr);
    // Exactly one call: the late object is neither dropped silently nor destroyed twice.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "smoke.destroy"), 1);
    EXPECT_NE(rt->world().find("B"), nullptr);
}

}  // namespace
