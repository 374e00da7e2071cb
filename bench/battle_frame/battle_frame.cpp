#include "battle_frame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>

#include "battle/fire_ctr.h"
#include "enemies/npc_ctr.h"
#include "game_components.h"
#include "platform/audio/audio.h"
#include "platform/content/scene_manager.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "state/game_data.h"
#include "state/scene_controller.h"

namespace fpbench {

namespace {

using namespace firepost;

// The finger: down in the middle of the battlefield, a drag down that lowers the aim onto the ground the units
// stand on, then a sweep of this many canvas pixels each way, a few pixels a frame, so the aim crosses the field
// and the gun meets targets as it goes.
constexpr fp::Vec2 kRest{375, 600};
constexpr float kLower = -74, kSweep = 160, kPixelsPerFrame = 4;
// Frames of the level's approach before its battle: it ends within a few seconds in every shipped level.
constexpr int kApproach = 60 * 8;

FireCtr* postOf(fp::Runtime& rt) {
    fp::GameObject* o = rt.world().findWithTag("Player");
    return o ? o->getComponent<FireCtr>() : nullptr;
}

}  // namespace

double BattleFrames::quantile(double q) const {
    if (micros.empty()) return 0;
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

double BattleFrames::mean() const {
    return micros.empty() ? 0 : std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
}

BattleFrames timeBattleFrames(const std::filesystem::path& content, int32_t level, int frames, int warmup) {
    registerGameComponents();
    fp::RuntimeConfig config;
    config.contentDir = content;
    fp::Runtime rt(config);
    rt.log().setThreshold(fp::LogLevel::Error);
    rt.system<fp::AudioSystem>().setBackend(nullptr);
    GameData& gd = GameData::instance();
    gd.curLevelNum = level;
    gd.isTaskLevel = false;
    BattleFrames out;
    out.scene = SceneController::sceneNameForLevel(level);
    rt.system<fp::SceneManager>().loadScene(out.scene);
    fp::Input& input = rt.system<fp::Input>();
    float offset = 0, direction = 1;
    bool down = false;
    auto frame = [&] {
        if (FireCtr* post = postOf(rt)) post->mCurBlood = post->mTotalBlood = 1e9f;
        if (gd.GameState == EmployeeState::Playing) {
            if (!down) {
                input.queueDown(kRest);
                down = true;
            } else {
                if (std::abs(offset + direction * kPixelsPerFrame) > kSweep) direction = -direction;
                offset += direction * kPixelsPerFrame;
                input.queueMove(kRest + fp::Vec2(offset, kLower));
            }
        }
        rt.runFrame();
    };
    for (int i = 0; i < kApproach + warmup; ++i) frame();
    const int32_t shotsBefore = postOf(rt) ? postOf(rt)->shootTimes : 0;
    out.micros.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        out.micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (FireCtr* post = postOf(rt)) out.shots = post->shootTimes - shotsBefore;
    for (NpcCtr* u : rt.world().findComponents<NpcCtr>()) out.liveUnits += u->isalive;
    return out;
}

}  // namespace fpbench
