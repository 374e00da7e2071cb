// TEMPORARY: replaced by the math layer on merge.
#include "platform/math.h"
#include <algorithm>
#include <cmath>
namespace fp {
Vec3 quatToEuler(Quat q) {
    Vec3 f = q * Vec3(0, 0, 1), u = q * Vec3(0, 1, 0), r = q * Vec3(1, 0, 0);
    float x = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float y, z;
    if (std::abs(std::cos(x)) > 1e-5f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // With x at ±90 degrees, y and z turn about the same axis, so z is fixed at 0 and y takes
        // the whole turn, read from the x axis, which still lies level.
        z = 0;
        y = std::atan2(-r.z, r.x);
    }
    auto wrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}
}  // namespace fp
