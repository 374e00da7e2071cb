// Content loads the animation, effect, renderer and audio components by type name and field name.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/animation/particles.h"
#include "platform/animation/renderers.h"
#include "platform/core/runtime.h"

namespace {

/// Hands out assets by kind and name, as the content library does.
class AssetContext : public fp::FieldLoadContext {
public:
    std::map<std::string, const fp::Asset*> assets;  // "<kind>/<name>"
    std::vector<std::string> errors;

    // Does nothing, so a field that refers to another object would stay unresolved here without an
    // error.
    void deferReference(const nlohmann::json&, fp::Handle*, const fp::RefTarget&, const std::string&) override {}
    // The pointer is converted to void from fp::Asset, so a receiver has to cast it back to
    // fp::Asset before going to the concrete type. A miss is recorded as an error and answers
    // null.
    const void* findAsset(std::string_view kind, std::string_view name, const std::string& where) override {
        auto it = assets.find(std::string(kind) + "/" + std::string(name));
        if (it != assets.end()) return it->second;
        errors.push_back(where + ": no " + std::string(kind) + " \"" + std::string(name) + "\"");
        return nullptr;
    }
    void error(const std::string& where, const std::string& message) override {
        errors.push_back(where + ": " + message);
    }
};

// One row of the table. The type name also becomes the test name suffix, so it must be unique and
// valid as a gtest name.
struct LoadCase {
    const char* type;
    const char* fields;
};

class ContentComponents : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ContentComponents, LoadByNameAndSaveBackTheSameValues) {
    fp::registerAnimationComponents();
    fp::registerParticleComponents();
    fp::registerRendererComponents();
    fp::registerAudioComponents();
    // The assets and the context are declared before the runtime, so they are destroyed after it
    // and after the components loaded with pointers to them.
    fp::AudioClip clip;
    clip.name = "boom";
    fp::Material mat;
    mat.name = "charred";
    fp::AnimatorController ctrl;
    ctrl.name = "Walk";
    ctrl.states.push_back({});
    AssetContext ctx;
    ctx.assets = {{"AudioClip/boom", &clip}, {"Material/charred", &mat}, {"AnimatorController/Walk", &ctrl}};

    fp::Runtime rt;
    const fp::ComponentType* type = fp::ComponentRegistry::global().find(GetParam().type);
    ASSERT_NE(type, nullptr) << GetParam().type;
    fp::GameObject* object = rt.world().createConstructing("o");
    fp::Component* c = object->addComponent(*type);
    nlohmann::json in = nlohmann::json::parse(GetParam().fields);
    EXPECT_TRUE(fp::loadFields(type->fields, type->fieldBase(c), in, ctx, GetParam().type));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    nlohmann::json out;
    fp::saveFields(type->fields, type->fieldBase(c), out);
    // Only the keys of the input are compared, so other saved fields don't matter. A field that
    // wasn't saved reads as null and fails. Numbers compare by value, so 2 matches 2.0, and
    // fractions such as 1.5 and 0.5 survive a float exactly.
    for (auto it = in.begin(); it != in.end(); ++it) EXPECT_EQ(out[it.key()], it.value()) << it.key();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentComponents,
    ::testing::Values(LoadCase{"Animator", R"({"controller": "Walk", "speed": 1.5})"},
                      LoadCase{"ParticleEffect",
                               R"({"duration": 2, "loop": true, "playOnAwake": false, "lifetime": 0.5})"},
                      LoadCase{"Outline", R"({"color": [0, 0, 0, 0], "width": 3})"},
                      LoadCase{"MeshRenderer", R"({"material": "charred", "mesh": "tank_body"})"},
                      LoadCase{"AudioSource", R"({"clip": "boom", "pitch": 2, "loop": true, "volume": 0.5,
                                                  "mute": true, "playOnAwake": true})"}),
    [](const ::testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.type); });

}  // namespace
