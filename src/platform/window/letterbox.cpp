#include "platform/window/letterbox.h"

#include <algorithm>

namespace fp {

float Letterbox::scale() const {
    if (canvas.x <= 0 || canvas.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
    return std::min(window.x / canvas.x, window.y / canvas.y);
}

Vec4 Letterbox::viewport() const {
    float s = scale();
    Vec2 size = canvas * s;
    return Vec4((window.x - size.x) * 0.5f, (window.y - size.y) * 0.5f, size.x, size.y);
}

Vec2 Letterbox::windowToCanvas(Vec2 p) const {
    Vec4 v = viewport();
    float s = scale();
    return Vec2((p.x - v.x) / s, canvas.y - (p.y - v.y) / s);
}

bool Letterbox::contains(Vec2 p) const {
    Vec2 c = windowToCanvas(p);
    return c.x >= 0 && c.y >= 0 && c.x < canvas.x && c.y < canvas.y;
}

}  // namespace fp
