#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_common/line_utils.h"

namespace firepost {
namespace {

struct IntersectionCase {
    std::string what;
    float x1, y1, x2, y2, x3, y3, x4, y4;
    bool checkOnInside;
    bool hit;
    fp::Vec2 point;  // expected; (0, 0) whenever there is no hit
};

TEST(LineUtils, FindIntersection) {
    const std::vector<IntersectionCase> cases = {
        {"crossing diagonals", 0, 0, 10, 10, 0, 10, 10, 0, true, true, {5, 5}},
        {"parallel slopes", 0, 0, 10, 10, 0, 1, 10, 11, true, false, {0, 0}},
        {"parallel slopes, lines only", 0, 0, 10, 10, 0, 1, 10, 11, false, false, {0, 0}},
        {"both vertical", 1, 0, 1, 10, 3, 0, 3, 10, false, false, {0, 0}},
        {"both horizontal on one line", 0, 2, 5, 2, 3, 2, 9, 2, false, false, {0, 0}},
        {"vertical first, sloped second", 4, -10, 4, 10, 0, 0, 10, 5, true, true, {4, 2}},
        {"sloped first, vertical second", 0, 0, 10, 5, 4, -10, 4, 10, true, true, {4, 2}},
        {"horizontal line meets vertical edge", 375, 667, 2000, 667, 750, 0, 750, 1334, true, true, {750, 667}},
        // The lines cross at (15, 15), past the end of both segments.
        {"crossing beyond the segments", 0, 0, 10, 10, 20, 10, 30, 0, true, false, {0, 0}},
        {"crossing beyond the segments, lines only", 0, 0, 10, 10, 20, 10, 30, 0, false, true, {15, 15}},
        // Toward the top-right corner: the right edge is met at its very end, inside the tolerance.
        {"corner reached within tolerance", 375, 667, 1125, 2001.01f, 750, 0, 750, 1334, true, true,
         {750, 1334.005f}},
        {"corner missed beyond tolerance", 375, 667, 1125, 2001.1f, 750, 0, 750, 1334, true, false, {0, 0}},
        // Nearly straight up from the centre: a slope above 200000 still meets the top edge.
        {"steep line meets the top edge", 375, 667, 375.02f, 5000, 0, 1334, 750, 1334, true, true, {375.0031f, 1334}},
        {"segment of one point on the other", 3, 3, 3, 3, 0, 0, 10, 10, true, true, {3, 3}},
        {"segment of one point off the other", 3, 4, 3, 4, 0, 0, 10, 10, true, false, {0, 0}},
    };
    for (const auto& c : cases) {
        fp::Vec2 point(-1, -1);
        EXPECT_EQ(LineUtils::FindIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.checkOnInside, point,
                                              LineUtils::kTolerance),
                  c.hit)
            << c.what;
        EXPECT_NEAR(point.x, c.point.x, 1e-3) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-3) << c.what;

        // The two-point form answers the same.
        fp::Vec2 again(-1, -1);
        EXPECT_EQ(LineUtils::FindIntersection(fp::Vec2(c.x1, c.y1), fp::Vec2(c.x2, c.y2), c.x3, c.y3, c.x4, c.y4,
                                              c.checkOnInside, again),
                  c.hit)
            << c.what;
        EXPECT_EQ(again, point) << c.what;
    }
}

TEST(LineUtils, IsInsideLineWidensEachRangeInEitherOrder) {
    struct Case {
        float x1, y1, x2, y2, x, y, t;
        bool inside;
    };
    const std::vector<Case> cases = {
        {0, 0, 10, 10, 5, 5, 0, true},
        {10, 10, 0, 0, 5, 5, 0, true},        // ends given in reverse
        {0, 0, 10, 10, 10.005f, 5, 0.01f, true},
        {0, 0, 10, 10, 10.02f, 5, 0.01f, false},
        {0, 0, 10, 10, 5, -0.005f, 0.01f, true},
        {0, 0, 10, 10, 5, -0.02f, 0.01f, false},
        {0, 0, 0, 10, 0.005f, 3, 0.01f, true},  // a vertical segment has an x range of its width only
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineUtils::IsInsideLine(c.x1, c.y1, c.x2, c.y2, c.x, c.y, c.t), c.inside)
            << "(" << c.x << ", " << c.y << ") against (" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2
            << ") t " << c.t;
}

}  // namespace
}  // namespace firepost
