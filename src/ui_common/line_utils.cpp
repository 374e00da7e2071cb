#include "ui_common/line_utils.h"

#include <algorithm>
#include <cmath>

namespace firepost {

namespace {

bool insideLine(double x1, double y1, double x2, double y2, double x, double y, double t) {
    return x >= std::min(x1, x2) - t && x <= std::max(x1, x2) + t && y >= std::min(y1, y2) - t &&
           y <= std::max(y1, y2) + t;
}

}  // namespace

bool LineUtils::FindIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 bool checkOnInside, fp::Vec2& point, float tolerance) {
    point = fp::Vec2(0, 0);
    // Worked in double: a steep line from the screen centre has a slope in the hundred thousands, and in float
    // its own residual below would exceed the tolerance, losing real crossings.
    const double e = tolerance;
    const bool aVertical = std::abs(double(x1) - x2) < e;
    const bool aHorizontal = std::abs(double(y1) - y2) < e;
    const bool bVertical = std::abs(double(x3) - x4) < e;
    const bool bHorizontal = std::abs(double(y3) - y4) < e;
    if ((aVertical && bVertical) || (aHorizontal && bHorizontal)) return false;

    double x = 0, y = 0;
    if (aVertical) {
        const double kb = (double(y4) - y3) / (double(x4) - x3);
        const double cb = y3 - kb * x3;
        x = x1;
        y = kb * x1 + cb;
    } else if (bVertical) {
        const double ka = (double(y2) - y1) / (double(x2) - x1);
        const double ca = y1 - ka * x1;
        x = x3;
        y = ka * x3 + ca;
    } else {
        const double ka = (double(y2) - y1) / (double(x2) - x1);
        const double ca = y1 - ka * x1;
        const double kb = (double(y4) - y3) / (double(x4) - x3);
        const double cb = y3 - kb * x3;
        x = (ca - cb) / (kb - ka);
        y = cb + kb * x;
        // Parallel lines give no finite crossing; the negated test also refuses a non-number.
        if (!(std::abs(-ka * x + y - ca) < e) || !(std::abs(-kb * x + y - cb) < e)) return false;
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (checkOnInside && !(insideLine(x1, y1, x2, y2, x, y, e) && insideLine(x3, y3, x4, y4, x, y, e))) return false;
    point = fp::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool LineUtils::FindIntersection(fp::Vec2 point1, fp::Vec2 point2, float x3, float y3, float x4, float y4,
                                 bool checkOnInside, fp::Vec2& point, float tolerance) {
    return FindIntersection(point1.x, point1.y, point2.x, point2.y, x3, y3, x4, y4, checkOnInside, point, tolerance);
}

bool LineUtils::IsInsideLine(float x1, float y1, float x2, float y2, float x, float y, float t) {
    return insideLine(x1, y1, x2, y2, x, y, t);
}

}  // namespace firepost
