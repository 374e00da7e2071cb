// Small builders for widget tests: a runtime with a captured error log and a canvas to put widgets on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/ui/ui.h"

namespace fptest {

struct UiWorld {
    // Declared before the runtime: the runtime's teardown may still log.
    std::vector<std::string> errors;
    fp::Runtime rt;
    fp::GameObject* canvas = nullptr;

    UiWorld() {
        rt.log().setSink([this](fp::LogLevel level, std::string_view message) {
            if (level >= fp::LogLevel::Warning) errors.emplace_back(message);
        });
        canvas = makeCanvas("Canvas");
    }

    fp::GameObject* makeCanvas(std::string name, int sortingOrder = 0) {
        fp::GameObject* o = rt.world().createObject(std::move(name));
        o->addComponent<fp::RectTransform>();
        o->addComponent<fp::Canvas>()->setSortingOrder(sortingOrder);
        return o;
    }

    /// A widget with a rectangle of `size` whose centre sits `position` from its parent's centre.
    fp::GameObject* rect(std::string name, fp::GameObject* parent, fp::Vec2 position, fp::Vec2 size) {
        fp::GameObject* o = rt.world().createObject(std::move(name), parent ? &parent->transform() : nullptr);
        auto* rt_ = o->addComponent<fp::RectTransform>();
        rt_->setSizeDelta(size);
        rt_->setAnchoredPosition(position);
        return o;
    }

    /// The same with an image on it (a hit-test target).
    fp::GameObject* image(std::string name, fp::GameObject* parent, fp::Vec2 position, fp::Vec2 size) {
        fp::GameObject* o = rect(std::move(name), parent, position, size);
        o->addComponent<fp::Image>();
        return o;
    }

    /// Screen point of the centre of the canvas (default screen 750 x 1334) offset by `d`.
    static fp::Vec2 centre(fp::Vec2 d = {0, 0}) { return fp::Vec2(375, 667) + d; }
};

}  // namespace fptest
