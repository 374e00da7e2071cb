// The content validator's level checks: a level it passes must be winnable, so each typical designer mistake on
// a shipped level (a copy of lv1-2, two waves of 4 and 3 kills) must be named with its object and place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/content/validator.h"
#include "scenes/game_components.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

json& rootNamed(json& scene, const std::string& name) {
    for (json& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("no root " + name);
}

json& unit(json& scene, int index) { return rootNamed(scene, "npcNode")["children"][static_cast<size_t>(index)]; }
json& unitFields(json& scene, int index) { return unit(scene, index)["overrides"][0]["fields"]; }
json& postFields(json& scene) {
    for (json& o : scene["objects"])
        if (o.value("template", "") == "FiringPost") return o["overrides"][0]["fields"];
    throw std::runtime_error("no post");
}

struct Mistake {
    const char* name;
    std::function<void(json&)> edit;
    std::vector<std::string> fragments;  // each must appear in the validator's output
    const char* scene = "lv1-2";
};

class LevelChecksTest : public ::testing::TestWithParam<Mistake> {
protected:
    static void SetUpTestSuite() { firepost::registerGameComponents(); }

    // Copies the shipped content, edits lv1-2 and validates the copy.
    std::string validateEdited(const std::function<void(json&)>& edit, int& errors, const std::string& name = "lv1-2") {
        const auto source = std::filesystem::path(FIREPOST_SOURCE_DIR) / "content";
        std::filesystem::copy(source, dir_.path(), std::filesystem::copy_options::recursive);
        const auto file = dir_.path() / "scenes" / (name + ".json");
        json scene = json::parse(std::ifstream(file));
        edit(scene);
        std::ofstream(file) << scene.dump(1);
        std::vector<std::string> messages;
        errors = fp::validateContent(dir_.path(), messages);
        return joined(messages);
    }

    fp::test::TempDir dir_;
};

TEST_F(LevelChecksTest, TheShippedLevelPasses) {
    int errors = -1;
    const std::string out = validateEdited([](json&) {}, errors);
    EXPECT_EQ(errors, 0) << out;
}

TEST_P(LevelChecksTest, NamesTheMistake) {
    int errors = 0;
    const std::string out = validateEdited(GetParam().edit, errors, GetParam().scene);
    EXPECT_GE(errors, 1) << out;
    for (const std::string& f : GetParam().fragments) EXPECT_NE(out.find(f), std::string::npos) << f << "\n" << out;
}

const Mistake kMistakes[] = {
    {"TooFewTargets",
     [](json& s) {
         unitFields(s, 0)["isTaskTarget"] = false;
         unitFields(s, 1)["isTaskTarget"] = false;
     },
     {"scenes/lv1-2.json at /objects/4 (npcNode): wave 1 has 3 task target(s) the post can hit, its quota is 4"}},
    {"HostagesAreNoTargets",
     [](json& s) {
         unitFields(s, 0)["curNpcType"] = 8;
         unitFields(s, 1)["curNpcType"] = 8;
     },
     {"wave 1 has 3 task target(s)"}},
    {"OutsideTheAimLimits",
     [](json& s) { unit(s, 0)["position"] = json::array({-40, 0, 38}); },
     {"at /objects/4/children/0 (npcNode/Soldier (1)): wave 1: 'Soldier (1)' is outside the aim limits",
      "the limits are yaw -25.0 to 25.0, pitch -5.0 to 25.0"}},
    {"BelowTheAimLimits",
     [](json& s) { unit(s, 2)["position"] = json::array({2, 0, 8}); },
     {"'Soldier (3)' is outside the aim limits"}},
    // Wave 2 is fought from the end of the travel, not from the start.
    {"OutsideTheLimitsOfItsOwnWave",
     [](json& s) { unit(s, 6)["position"] = json::array({24, 0, 40}); },
     {"wave 2: 'Soldier (6)' is outside the aim limits"}},
    {"HiddenBehindCover",
     [](json& s) {
         rootNamed(s, "Scenery")["children"].push_back({{"template", "Hut"}, {"position", {1.8, 0, 30}}});
     },
     {"wave 1: 'Soldier (3)' is hidden from the post behind 'Hut' (Scenery/Hut)"}},
    {"OutOfViewAtTheStart",
     [](json& s) {
         auto& limits = rootNamed(s, "LevelConfig")["components"][0]["fields"];
         limits["xMinLimit"] = -40;
         unit(s, 0)["position"] = json::array({-22, 0, 30});
     },
     {"'Soldier (1)' is out of view at the start"}},
    {"NoPathIntoTheNextWave",
     [](json& s) { postFields(s)["pathforMain"] = json::array(); },
     {"(FiringPost/PostRoot/Player): 2 waves need 1 camera path(s) between them, the level gives 0"}},
    {"PathStartsElsewhere",
     [](json& s) {
         rootNamed(s, "Paths")["children"][0]["components"][0]["fields"]["waypoints"][0]["position"] =
             json::array({0, 8, -6});
     },
     {"(Paths/travel2): the wave change into wave 2: its camera path starts 6.0 away from where the post stands"}},
    {"TargetOfAMissingWave",
     [](json& s) { unitFields(s, 6)["waveNeedShow"] = 3; },
     {"'Soldier (6)' belongs to wave 3, but the level has 2 wave(s)"}},
    // Level 11 (the launcher): a hostage beside the vehicle would die in the blast that kills it.
    {"HostageInALauncherBlast",
     [](json& s) {
         auto& units = rootNamed(s, "npcNode")["children"][0]["children"][0]["children"];
         units.push_back({{"template", "Hostage"}, {"name", "Captive"}, {"position", {-1, 0, 50}}});
     },
     {"'ArmedVehicle (1)' stands within a launcher blast of hostage 'Captive'"},
     "lv4-1"},
    // A loop scene's rail variant: the rail ends at the tenth kill.
    {"RailQuotaAboveTen",
     [](json& s) {
         rootNamed(s, "npcNode")["children"][0]["components"][0]["fields"]["levelConfig"] = json::array({12});
     },
     {"gatling variant: a rail level ends at the tenth kill, so its quota of 12 cannot be met"},
     "lv7-1"},
    {"MissingWeaponVariant",
     [](json& s) { rootNamed(s, "npcNode")["children"].erase(2); },
     {"the unit container has no child 2 for the launcher variant"},
     "lv5-1"},
};

INSTANTIATE_TEST_SUITE_P(Designed, LevelChecksTest, ::testing::ValuesIn(kMistakes),
                         [](const ::testing::TestParamInfo<Mistake>& i) { return std::string(i.param.name); });

}  // namespace
