// Widget hit tests (run on every press: the battle asks whether a touch is on a widget) and the idle cost
// of input and the event system in frames without pointer changes.
#include <benchmark/benchmark.h>

#include "platform/input/input.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui.h"

namespace {

// A HUD-sized canvas: `panels` panels of 10 images and 5 texts each, spread over the screen.
fp::GameObject* buildCanvas(fp::Runtime& rt, int panels) {
    fp::GameObject* canvas = rt.world().createObject("Canvas");
    canvas->addComponent<fp::Canvas>();
    for (int p = 0; p < panels; ++p) {
        fp::GameObject* panel = rt.world().createObject("Panel", &canvas->transform());
        auto* pr = panel->addComponent<fp::RectTransform>();
        pr->setSizeDelta({300, 200});
        pr->setAnchoredPosition({float(p % 3) * 200 - 200, float(p / 3) * 150 - 500});
        panel->addComponent<fp::Image>();
        for (int i = 0; i < 15; ++i) {
            fp::GameObject* w = rt.world().createObject("Widget", &panel->transform());
            auto* r = w->addComponent<fp::RectTransform>();
            r->setSizeDelta({60, 40});
            r->setAnchoredPosition({float(i % 5) * 60 - 120, float(i / 5) * 50 - 50});
            if (i < 10) w->addComponent<fp::Image>();
            else w->addComponent<fp::Text>();
        }
    }
    return canvas;
}

void BM_UiRaycastAll(benchmark::State& state) {
    fp::Runtime rt;
    buildCanvas(rt, static_cast<int>(state.range(0)));
    fp::EventSystem& events = fp::EventSystem::current();
    fp::Vec2 point(375, 667);
    for (auto _ : state) {
        auto hits = events.raycastAll(point);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetLabel(std::to_string(state.range(0) * 16) + " widgets");
}
BENCHMARK(BM_UiRaycastAll)->Arg(4)->Arg(20);

void BM_InputAndEventsIdleFrame(benchmark::State& state) {
    fp::Runtime rt;
    buildCanvas(rt, 20);
    fp::Input& input = fp::Input::current();
    fp::EventSystem& events = fp::EventSystem::current();
    for (auto _ : state) {
        input.beginFrame(1.0 / 60);
        events.beginFrame(1.0 / 60);
    }
}
BENCHMARK(BM_InputAndEventsIdleFrame);

}  // namespace
