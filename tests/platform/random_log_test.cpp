/*
 * Exercises the seeded random generator and the log. The random tests draw many values from fixed
 * seeds and check them against the requested bounds or a second generator. The log tests install
 * lambdas that record what arrives, first on a standalone Log, then on the log of a live Runtime,
 * which the free logging functions reach without being handed it.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"

namespace {

TEST(Random, IntegerRangeExcludesTheUpperEndAndCoversTheRest) {
    fp::Random r(42);
    std::set<int32_t> seen;
    for (int i = 0; i < 10000; ++i) {
        int32_t v = r.range(0, 100);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 100);
        seen.insert(v);
    }
    // With 10000 draws over 100 values the chance of missing one is negligible, and the fixed seed
    // keeps the outcome the same on each run.
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(r.range(5, 5), 5);  // an empty range answers its lower end
    EXPECT_EQ(r.range(7, 3), 7);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(r.range(-3, -1), -1);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    fp::Random r(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The 0.01 margin is 1/500 of the width 5, so about 200 of the 100000 draws should land in it
    // at each end.
    EXPECT_LT(lo, -1.99f);
    EXPECT_GT(hi, 2.99f);
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SameSeedSameSequence) {
    fp::Random a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int32_t x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Collected over the whole loop, because two seeds may agree on a single draw.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Log, ThresholdFiltersTheSinkButSubscribersSeeEveryError) {
    fp::Log log;
    std::vector<std::string> sink, errors;
    log.setSink([&](fp::LogLevel, std::string_view m) { sink.emplace_back(m); });
    log.setThreshold(fp::LogLevel::Warning);
    auto id = log.subscribe([&](fp::LogLevel level, std::string_view m) {
        errors.push_back(std::string(fp::logLevelName(level)) + ":" + std::string(m));
        log.write(fp::LogLevel::Error, "from a subscriber");  // must not recurse into subscribers
    });
    log.write(fp::LogLevel::Debug, "d");
    log.write(fp::LogLevel::Info, "i");
    log.write(fp::LogLevel::Warning, "w");
    log.write(fp::LogLevel::Error, "e");
    log.write(fp::LogLevel::Exception, "x");
    // The sink gets each outer message before the subscriber runs, so the nested line comes after
    // it.
    EXPECT_EQ(sink, (std::vector<std::string>{"w", "e", "from a subscriber", "x", "from a subscriber"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"ERROR:e", "EXCEPTION:x"}));
    log.unsubscribe(id);
    log.write(fp::LogLevel::Error, "after");
    EXPECT_EQ(errors.size(), 2u);
}

TEST(Log, FreeFunctionsWriteToTheCurrentRuntimesLog) {
    fp::Runtime rt;
    std::string last;
    rt.log().setSink([&](fp::LogLevel, std::string_view m) { last = m; });
    fp::logWarning("to the runtime");
    EXPECT_EQ(last, "to the runtime");
}

TEST(Log, SubscribersAreToldTheLoggingCallNotTheLogger) {
    fp::Runtime rt;
    rt.log().setSink([](fp::LogLevel, std::string_view) {});
    std::string place;
    rt.log().subscribe(fp::Log::PlacedSubscriber(
        [&](fp::LogLevel, std::string_view, const fp::Where& where) { place = fp::placeText(where); }));
    // The logging call must stay on the very next line, because the expected number is this line
    // plus one.
    const auto line = fp::Where::current().line() + 1;
    fp::logError("here");
    EXPECT_EQ(place.rfind("tests/platform/random_log_test.cpp:" + std::to_string(line) + " (", 0), 0u) << place;
    EXPECT_NE(place.find("TestBody"), std::string::npos) << place;
}

}  // namespace
