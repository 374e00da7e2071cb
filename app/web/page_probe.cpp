#include "page_probe.h"

#include <nlohmann/json.hpp>

#include "battle/fire_ctr.h"
#include "enemies/npc_ctr.h"
#include "enemies/other_ctr.h"
#include "game_app.h"
#include "level_bot.h"
#include "platform/content/scene_manager.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_selectable.h"
#include "state/employee_state.h"
#include "state/game_configs.h"
#include "state/game_data.h"
#include "ui_common/click_listern.h"

namespace firepost {

namespace {

using nlohmann::json;

// The middle of the battlefield in canvas pixels, clear of the HUD's corners and bars (where the bot rests too).
constexpr fp::Vec2 kRest{375, 600};

// A canvas point (y up) as a page point (CSS pixels, y down).
json onPage(const fp::Letterbox& box, fp::Vec2 canvasPoint) {
    const fp::Vec4 view = box.viewport();
    const float s = box.scale();
    return json::array({view.x + canvasPoint.x * s, view.y + (box.canvas.y - canvasPoint.y) * s});
}

std::string pathOf(const fp::GameObject& o) {
    std::string path = o.name();
    for (const fp::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// Where a body is hit: its collider's centre, or its position without one.
fp::Vec3 centreOf(fp::GameObject& o) {
    if (auto* collider = o.getComponentInChildren<fp::Collider>()) return collider->bounds().center;
    return o.transform().position();
}

json targets(const FireCtr& post, const fp::Letterbox& box) {
    // A drag of one canvas pixel turns the finger's aim by this much (degrees); by default an upward drag lifts
    // the view, a smaller pitch.
    const float yawPerPixel = fp::Input::kAxisPerPixel * post.xSpeed * 0.02f;
    float pitchPerPixel = fp::Input::kAxisPerPixel * post.ySpeed * 0.02f;
    if (!(post.configs && post.configs->isXOppositeDirection)) pitchPerPixel = -pitchPerPixel;
    const fp::Camera* camera = fp::Camera::main();
    json out = json::array();
    auto add = [&](fp::GameObject& o) {
        const fp::Vec3 point = centreOf(o);
        const fp::Vec2 aim = LevelBot::aimAt(post, point);
        // Canvas pixels are y up, the page's y down.
        const fp::Vec2 canvasDrag{(aim.x - post.x) / yawPerPixel, (aim.y - post.y) / pitchPerPixel};
        json at = nullptr;
        if (camera) {
            const fp::Vec3 screen = camera->worldToScreenPoint(point);
            if (screen.z > 0) at = onPage(box, fp::Vec2(screen.x, screen.y));
        }
        out.push_back({{"at", at}, {"drag", {canvasDrag.x * box.scale(), -canvasDrag.y * box.scale()}}});
    };
    fp::World& world = fp::Runtime::current().world();
    for (NpcCtr* unit : world.findComponents<NpcCtr>())
        if (unit->canBeTarget()) add(unit->gameObject());
    for (OtherCtr* prop : world.findComponents<OtherCtr>())
        if (prop->canBeTarget()) add(prop->gameObject());
    return out;
}

json buttons(const fp::Letterbox& box) {
    json out = json::array();
    auto add = [&](const fp::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* rect = o.getComponent<fp::RectTransform>();
        if (!rect) return;
        const fp::UiRect r = rect->screenRect();
        out.push_back({{"path", pathOf(o)}, {"at", onPage(box, r.center())},
                       {"size", {r.size.x * box.scale(), r.size.y * box.scale()}}});
    };
    fp::World& world = fp::Runtime::current().world();
    for (fp::Selectable* widget : world.findComponents<fp::Selectable>())
        if (widget->isInteractable()) add(widget->gameObject());
    for (ClickListern* relay : world.findComponents<ClickListern>())
        if (relay->enabled() && !relay->gameObject().getComponent<fp::Selectable>()) add(relay->gameObject());
    return out;
}

}  // namespace

std::string probePage(GameApp& app, const fp::Letterbox& box) {
    fp::Runtime& rt = app.runtime();
    auto& scenes = rt.system<fp::SceneManager>();
    json out = {{"scene", scenes.activeSceneName()},
                {"loading", scenes.isLoading()},
                {"state", GameData::exists() ? employeeStateName(GameData::instance().GameState) : "none"},
                {"level", GameData::exists() ? GameData::instance().curLevelNum : 0},
                {"money", GameData::exists() ? GameData::instance().myMoneyNum : 0},
                {"rest", onPage(box, kRest)},
                {"targets", json::array()},
                {"kills", 0},
                {"buttons", buttons(box)}};
    auto posts = rt.world().findComponents<FireCtr>();
    if (!posts.empty()) {
        out["targets"] = targets(*posts.front(), box);
        out["kills"] = posts.front()->numKilled;
    }
    return out.dump();
}

}  // namespace firepost
