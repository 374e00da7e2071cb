// A scheduler on a hand-driven clock, fake owners and a trace of what ran, for the sequence and call tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/scheduler.h"
#include "owner_table.h"

namespace fp::testing {

/// What ran, in order.
struct Trace {
    std::vector<std::string> lines;

    void add(std::string line) { lines.push_back(std::move(line)); }
    /// The lines joined by single spaces; empties the trace so that each check sees only what came after the last.
    std::string take() {
        std::string joined;
        for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
        lines.clear();
        return joined;
    }
};

class SchedulerFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    /// One frame in runtime order: the clock moves, then delayed calls run, then sequences resume.
    void frame(double dt = kFrame) {
        clock.beginFrame(dt);
        sched.runDelayedCalls();
        sched.resumeSequences();
    }
    void frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) frame(dt);
    }

    OwnerTable owners;
    Clock clock;
    Scheduler sched{clock};
    Trace trace;
};

}  // namespace fp::testing
