#include "platform/catalog/sprite_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace fp {

namespace {

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Signed distance (negative inside) in pixels, for a point in pixels from the picture's centre with half
// extents `h`.
float shapeDistance(std::string_view shape, Vec2 p, Vec2 h) {
    float r = std::min(h.x, h.y);
    if (shape == "rect") {
        Vec2 d = glm::abs(p) - h;
        return std::max(d.x, d.y);
    }
    if (shape == "rounded") {
        float corner = r * 0.35f;
        Vec2 d = glm::abs(p) - (h - Vec2(corner));
        return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - corner;
    }
    if (shape == "circle") return glm::length(p) - r;
    if (shape == "ring") return std::abs(glm::length(p) - r * 0.8f) - r * 0.2f;
    if (shape == "diamond") return (std::abs(p.x) / h.x + std::abs(p.y) / h.y - 1) * r * 0.7f;
    if (shape == "triangle") {
        // Pointing up (screen rows run downwards: smaller y is higher).
        Vec2 a(0, -h.y), b(h.x, h.y), c(-h.x, h.y);
        float d = std::min({segmentDistance(p, a, b), segmentDistance(p, b, c), segmentDistance(p, c, a)});
        auto side = [](Vec2 q, Vec2 u, Vec2 v) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
        bool inside = side(p, a, b) >= 0 && side(p, b, c) >= 0 && side(p, c, a) >= 0;
        return inside ? -d : d;
    }
    if (shape == "star") {
        float angle = std::atan2(p.x, -p.y);
        float k = std::cos(angle * 5) * 0.5f + 0.5f;  // 1 at the five points
        float edge = r * (0.45f + 0.55f * std::pow(k, 3.0f));
        return glm::length(p) - edge;
    }
    if (shape == "heart") {
        Vec2 q = p / r;
        q.y = -q.y + 0.25f;  // y up, centred
        float a = q.x * q.x + q.y * q.y - 0.55f;
        float f = a * a * a - q.x * q.x * q.y * q.y * q.y;
        return f <= 0 ? -1.5f : 1.5f;  // implicit curve: hard edge
    }
    if (shape == "cross") {
        float w = r * 0.22f;
        float d1 = segmentDistance(p, Vec2(-h.x, -h.y) * 0.75f, Vec2(h.x, h.y) * 0.75f);
        float d2 = segmentDistance(p, Vec2(h.x, -h.y) * 0.75f, Vec2(-h.x, h.y) * 0.75f);
        return std::min(d1, d2) - w;
    }
    if (shape == "check") {
        float w = r * 0.18f;
        Vec2 a(-0.7f * h.x, 0), b(-0.2f * h.x, 0.5f * h.y), c(0.75f * h.x, -0.6f * h.y);
        return std::min(segmentDistance(p, a, b), segmentDistance(p, b, c)) - w;
    }
    if (shape == "arrow") {
        // Pointing right: a shaft and a head.
        float w = h.y * 0.2f;
        float shaft = segmentDistance(p, Vec2(-h.x * 0.8f, 0), Vec2(h.x * 0.3f, 0)) - w;
        Vec2 tip(h.x * 0.85f, 0), up(h.x * 0.1f, -h.y * 0.7f), down(h.x * 0.1f, h.y * 0.7f);
        bool inHead = p.x >= up.x && p.x <= tip.x &&
                      std::abs(p.y) <= (tip.x - p.x) / (tip.x - up.x) * h.y * 0.7f;
        float head = inHead ? -1.0f : std::min(segmentDistance(p, up, tip), segmentDistance(p, down, tip));
        return std::min(shaft, head);
    }
    return 1e9f;
}

}  // namespace

bool isSpriteShape(std::string_view shape) {
    return std::find(std::begin(kSpriteShapes), std::end(kSpriteShapes), shape) != std::end(kSpriteShapes);
}

std::vector<uint8_t> rasterizeSpriteShape(std::string_view shape, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!isSpriteShape(shape)) return placeholderPicture(width, height);
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    Vec2 half(static_cast<float>(width) * 0.5f - 1, static_cast<float>(height) * 0.5f - 1);
    half = glm::max(half, Vec2(0.5f));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Vec2 p(static_cast<float>(x) + 0.5f - static_cast<float>(width) * 0.5f,
                   static_cast<float>(y) + 0.5f - static_cast<float>(height) * 0.5f);
            float d = shapeDistance(shape, p, half);
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            out[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(std::lround(a * 255));
        }
    }
    return out;
}

std::vector<uint8_t> placeholderPicture(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    int cell = std::max(4, std::min(width, height) / 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            bool magenta = frame || ((x / cell + y / cell) % 2 == 0);
            uint8_t* px = &out[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            px[0] = magenta ? 255 : 0;
            px[1] = 0;
            px[2] = magenta ? 255 : 0;
            px[3] = 255;
        }
    }
    return out;
}

}  // namespace fp
