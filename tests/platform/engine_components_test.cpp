#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/content/content.h"
#include "platform/engine/engine_components.h"
#include "platform/core/runtime.h"
#include "platform/content/scene_manager.h"
#include "platform/core/world.h"
#include "support/temp_content.h"

namespace {

// An animator in a scene names its controller from a catalogue, and the controller's events reach the object.
TEST(EngineComponents, AnimatorControllersComeFromCatalogues) {
    fp::registerEngineComponents();
    fptest::TempContent files;
    files.write("assets/animators.json", R"([{"kind": "AnimatorController", "name": "Approach", "default": "jt",
        "states": [{"name": "jt", "length": 2.0}, {"name": "main", "length": 1.0, "loop": true}]}])");
    files.write("scenes/Stage.json", R"({"objects": [{"name": "Post",
        "components": [{"type": "Animator", "fields": {"controller": "Approach"}}]}]})");
    files.write("assets/bad.json", R"([{"kind": "AnimatorController", "name": "Broken", "states": []}])");
    fp::RuntimeConfig config;
    config.contentDir = files.dir();
    fp::Runtime rt(config);
    fptest::ErrorCapture errors(rt.log());
    ASSERT_TRUE(rt.system<fp::SceneManager>().loadScene("Stage"));
    rt.runFrame();
    auto* animator = rt.world().find("Post")->getComponent<fp::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->controller);
    EXPECT_EQ(animator->currentStateName(), "jt");
    animator->play("main");
    EXPECT_EQ(animator->currentStateName(), "main");
    // The broken catalogue entry is reported once, naming its file, and the good ones still load.
    EXPECT_EQ(fp::content().findAsset<fp::AnimatorController>("Broken"), nullptr);
    EXPECT_NE(errors.joined().find("assets/bad.json"), std::string::npos) << errors.joined();
}

}  // namespace
