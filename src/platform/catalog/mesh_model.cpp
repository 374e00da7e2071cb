#include "platform/catalog/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/math.h"
#include "platform/base/fmath.h"

namespace fp {

namespace {

struct Builder {
    MeshData& out;
    Mat4 place;
    Color color;
    bool own;

    uint32_t vertex(Vec3 p, Vec3 n) {
        Vec3 wp = transformPoint(place, p);
        Vec3 wn = glm::normalize(transformVector(place, n));
        float flag = own ? 1.0f : 0.0f;
        Color c = own ? color : Color{1, 1, 1, 1};
        out.vertices.insert(out.vertices.end(), {wp.x, wp.y, wp.z, wn.x, wn.y, wn.z, c.r, c.g, c.b, c.a, flag});
        out.boundsMin = glm::min(out.boundsMin, wp);
        out.boundsMax = glm::max(out.boundsMax, wp);
        return static_cast<uint32_t>(out.vertexCount() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { out.indices.insert(out.indices.end(), {a, b, c}); }
    // Every triangle winds so that (b - a) x (c - a) points out of the primitive.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }

    void box(Vec3 h) {
        static const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& n : normals) {
            // Two axes across the face, chosen so that (u, v, n) is left-handed.
            Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            Vec3 v = glm::cross(u, n);
            Vec3 c = n * h;
            Vec3 du = u * h, dv = v * h;
            uint32_t i0 = vertex(c - du - dv, n), i1 = vertex(c + du - dv, n), i2 = vertex(c + du + dv, n),
                     i3 = vertex(c - du + dv, n);
            quad(i0, i3, i2, i1);
        }
    }

    // Rings of latitude from the bottom pole to the top; `lift` moves the upper half up and the lower half down
    // (a capsule), radii per axis.
    void roundBody(Vec3 r, float lift, int segments) {
        int rings = std::max(4, segments / 2) | 1;  // odd: the equator falls between two ring rows
        std::vector<uint32_t> prev, cur;
        for (int i = 0; i <= rings; ++i) {
            float lat = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
            float y = fp::math::sin(lat), rr = fp::math::cos(lat);
            float shift = lat < 0 ? -lift : lift;
            cur.clear();
            for (int j = 0; j <= segments; ++j) {
                float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
                Vec3 unit(rr * fp::math::cos(lon), y, rr * fp::math::sin(lon));
                Vec3 p = unit * r + Vec3(0, shift, 0);
                Vec3 n = unit / r;
                cur.push_back(vertex(p, n));
            }
            if (i > 0)
                for (int j = 0; j < segments; ++j) quad(prev[j], cur[j], cur[j + 1], prev[j + 1]);
            std::swap(prev, cur);
        }
        // The capsule's straight middle.
        if (lift > 0) {
            std::vector<uint32_t> lo, hi;
            for (int j = 0; j <= segments; ++j) {
                float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
                Vec3 unit(fp::math::cos(lon), 0, fp::math::sin(lon));
                lo.push_back(vertex(unit * r + Vec3(0, -lift, 0), unit / r));
                hi.push_back(vertex(unit * r + Vec3(0, lift, 0), unit / r));
            }
            for (int j = 0; j < segments; ++j) quad(lo[j], hi[j], hi[j + 1], lo[j + 1]);
        }
    }

    // A cylinder (topScale 1) or a cone (topScale 0) along y, with caps.
    void tube(Vec3 h, float topScale, int segments) {
        std::vector<uint32_t> lo, hi;
        float slope = (1 - topScale) * h.x / (2 * h.y);  // outward tilt of the side's normal
        for (int j = 0; j <= segments; ++j) {
            float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 dir(fp::math::cos(lon), 0, fp::math::sin(lon));
            Vec3 n = glm::normalize(Vec3(dir.x / h.x, slope / std::max(h.y, 1e-4f), dir.z / h.z));
            lo.push_back(vertex(Vec3(dir.x * h.x, -h.y, dir.z * h.z), n));
            hi.push_back(vertex(Vec3(dir.x * h.x * topScale, h.y, dir.z * h.z * topScale), n));
        }
        for (int j = 0; j < segments; ++j) quad(lo[j], hi[j], hi[j + 1], lo[j + 1]);
        auto cap = [&](float y, float scale, Vec3 n) {
            if (scale <= 0) return;
            uint32_t centre = vertex(Vec3(0, y, 0), n);
            std::vector<uint32_t> rim;
            for (int j = 0; j <= segments; ++j) {
                float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
                rim.push_back(vertex(Vec3(fp::math::cos(lon) * h.x * scale, y, fp::math::sin(lon) * h.z * scale), n));
            }
            for (int j = 0; j < segments; ++j) {
                if (n.y > 0) tri(centre, rim[j + 1], rim[j]);
                else tri(centre, rim[j], rim[j + 1]);
            }
        };
        cap(-h.y, 1, Vec3(0, -1, 0));
        cap(h.y, topScale, Vec3(0, 1, 0));
    }
};

}  // namespace

MeshData buildMeshData(const MeshModel& model, int segments) {
    segments = std::max(segments, 3);
    MeshData out;
    constexpr float inf = std::numeric_limits<float>::infinity();
    out.boundsMin = Vec3(inf);
    out.boundsMax = Vec3(-inf);
    for (const MeshPart& part : model.parts) {
        Vec3 half = glm::max(part.size * 0.5f, Vec3(1e-4f));
        Builder b{out, trs(part.offset, eulerToQuat(part.rotation), Vec3(1)), part.color, part.color.a > 0};
        if (part.shape == "sphere") {
            b.roundBody(half, 0, segments);
        } else if (part.shape == "capsule") {
            float r = std::min({half.x, half.z, half.y});
            // Hemisphere caps of height r at each end; x and z keep their own radii.
            b.roundBody(Vec3(half.x, r, half.z), half.y - r, segments);
        } else if (part.shape == "cylinder") {
            b.tube(half, 1, segments);
        } else if (part.shape == "cone") {
            b.tube(half, 0, segments);
        } else {
            b.box(half);
        }
    }
    if (out.indices.empty()) out.boundsMin = out.boundsMax = Vec3(0);
    return out;
}

MeshData placeholderMeshData() {
    MeshModel box;
    box.parts.push_back(MeshPart{});
    return buildMeshData(box);
}

}  // namespace fp
