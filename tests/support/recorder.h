// A component that records its lifecycle calls, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fptest {

/// Shared log of "<label>.<call>" lines.
struct CallLog {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
};

class Recorder : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Recorder";
    // Picked up at construction, so that even awake is recorded.
    static inline CallLog* nextLog = nullptr;
    static inline std::string nextLabel = "r";
    CallLog* log = nextLog;
    std::string label = nextLabel;
    int updates = 0;

    template <class V>
    void visitFields(V& v) {
        v("label", label);
    }

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override {
        ++updates;
        note("update");
    }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* what) {
        if (log) log->add(label + "." + what);
    }
};

/// Adds a recorder to `object` that writes into `log` from its very first call.
Recorder* addRecorder(fp::GameObject& object, CallLog& log, std::string label);

}  // namespace fptest
