#include "platform/animation/path.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/base/fmath.h"

namespace fp {

namespace {

constexpr float kTiny = 1e-12f;

// Centripetal Catmull-Rom segment p1 -> p2 written as a cubic Hermite curve: the tangents at p1 and p2 come
// from the neighbours p0 and p3, with knot spacing sqrt(distance). Evenly spaced points on a line give exactly
// the straight segment at uniform speed.
struct Hermite {
    Vec3 p1, p2, m1, m2;
};

Hermite catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    auto knot = [](Vec3 a, Vec3 b) { return fp::math::pow(glm::dot(b - a, b - a), 0.25f); };
    Vec3 chord = p2 - p1;
    // A zero-length segment stays put instead of making a small loop out and back.
    if (glm::dot(chord, chord) < kTiny) return {p1, p2, Vec3(0), Vec3(0)};
    float dt1 = knot(p1, p2);
    float dt0 = knot(p0, p1);
    float dt2 = knot(p2, p3);
    if (dt0 < 1e-4f) dt0 = dt1;
    if (dt2 < 1e-4f) dt2 = dt1;
    Vec3 m1 = ((p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1) * dt1;
    Vec3 m2 = ((p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2) * dt1;
    return {p1, p2, m1, m2};
}

Vec3 hermitePosition(const Hermite& h, float u) {
    float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * h.p1 + (u3 - 2 * u2 + u) * h.m1 + (-2 * u3 + 3 * u2) * h.p2 + (u3 - u2) * h.m2;
}

Vec3 hermiteDerivative(const Hermite& h, float u) {
    float u2 = u * u;
    return (6 * u2 - 6 * u) * h.p1 + (3 * u2 - 4 * u + 1) * h.m1 + (-6 * u2 + 6 * u) * h.p2 + (3 * u2 - 2 * u) * h.m2;
}

Vec3 toWorldPoint(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }
Vec3 toWorldDirection(const Mat4& m, Vec3 d) { return Vec3(m * Vec4(d, 0.0f)); }

int segmentsOf(size_t waypointCount, bool looped) {
    if (waypointCount < 2) return 0;
    return static_cast<int>(looped ? waypointCount : waypointCount - 1);
}

}  // namespace

int Path::segmentCount() const { return segmentsOf(waypoints.size(), looped); }

const Path::Table& Path::table() const {
    Mat4 placement = transform().localToWorldMatrix();
    Table& t = table_;
    if (t.valid && t.looped == looped && t.smooth == smooth && t.placement == placement && t.waypoints == waypoints)
        return t;
    t.waypoints = waypoints;
    t.looped = looped;
    t.smooth = smooth;
    t.placement = placement;
    rebuild(t);
    t.valid = true;
    return t;
}

void Path::rebuild(Table& t) const {
    auto worldAt = [&](int segment, float u) {
        return toWorldPoint(t.placement, evaluateLocal(t, {segment, u}).position);
    };
    t.samples.clear();
    t.samples.push_back({0.0f, 0, 0.0f, worldAt(0, 0.0f)});
    int segments = segmentsOf(t.waypoints.size(), t.looped);
    // Sum in double: long paths of many short steps would drift in float.
    double total = 0;
    for (int s = 0; s < segments; ++s) {
        // Denser samples on long segments keep equal distance steps equal along the curve.
        float rough = 0;
        for (int k = 1; k <= kMinSamplesPerSegment; ++k)
            rough += glm::length(worldAt(s, static_cast<float>(k) / kMinSamplesPerSegment) -
                                 worldAt(s, static_cast<float>(k - 1) / kMinSamplesPerSegment));
        int count = std::clamp(static_cast<int>(std::ceil(rough / kSampleSpacing)), kMinSamplesPerSegment,
                               kMaxSamplesPerSegment);
        Vec3 previous = worldAt(s, 0.0f);
        for (int k = 1; k <= count; ++k) {
            float u = k == count ? 1.0f : static_cast<float>(k) / static_cast<float>(count);
            Vec3 p = worldAt(s, u);
            total += glm::length(p - previous);
            previous = p;
            t.samples.push_back({static_cast<float>(total), s, u, p});
        }
    }
    t.length = t.samples.back().distance;
}

float Path::pathLength() const { return table().length; }

float Path::normalizeDistance(float distance) const { return normalizeIn(table(), distance); }

float Path::normalizeIn(const Table& t, float distance) {
    float length = t.length;
    if (std::isnan(distance) || length <= 0) return 0;
    if (!t.looped) return std::clamp(distance, 0.0f, length);
    if (std::isinf(distance)) return 0;
    float wrapped = std::fmod(distance, length);
    if (wrapped < 0) wrapped += length;
    // fmod of a value just below a multiple can round up to the length itself.
    return wrapped >= length ? 0.0f : wrapped;
}

Path::CurvePoint Path::locate(const Table& t, float distance) const {
    if (t.samples.size() < 2) return {0, 0.0f};
    float d = normalizeIn(t, distance);
    auto it = std::lower_bound(t.samples.begin(), t.samples.end(), d,
                               [](const Sample& s, float value) { return s.distance < value; });
    if (it == t.samples.begin()) return {0, 0.0f};
    if (it == t.samples.end()) it = t.samples.end() - 1;
    const Sample& a = *(it - 1);
    const Sample& b = *it;
    float span = b.distance - a.distance;
    float fraction = span > 0 ? (d - a.distance) / span : 1.0f;
    float fromU = a.segment == b.segment ? a.u : 0.0f;
    float u = fromU + (b.u - fromU) * fraction;
    if (fraction > 0 && fraction < 1) {
        // The guess is linear in u, but the curve's speed varies along u: one Newton step on the chord from
        // sample `a` puts the point at the asked distance. The ends stay exact.
        LocalPoint guess = evaluateLocal(t, {b.segment, u});
        float chord = glm::length(toWorldPoint(t.placement, guess.position) - a.point);
        float speed = glm::length(toWorldDirection(t.placement, guess.derivative));
        if (speed > 1e-6f) u = std::clamp(u + ((d - a.distance) - chord) / speed, fromU, b.u);
    }
    return {b.segment, u};
}

Path::LocalPoint Path::evaluateLocal(const Table& t, CurvePoint p) const {
    const std::vector<PathWaypoint>& w = t.waypoints;
    int n = static_cast<int>(w.size());
    if (n == 0) return {};
    if (segmentsOf(w.size(), t.looped) == 0) return {w[0].position, Vec3(0), w[0].roll};
    auto at = [&](int i) -> Vec3 {
        if (t.looped) return w[static_cast<size_t>(((i % n) + n) % n)].position;
        // Open ends: mirror the neighbour so the curve leaves the end heading for the next point.
        if (i < 0) return 2.0f * w[0].position - w[1].position;
        if (i >= n) return 2.0f * w[n - 1].position - w[n - 2].position;
        return w[static_cast<size_t>(i)].position;
    };
    int s = p.segment;
    int next = (s + 1) % n;
    LocalPoint out;
    out.roll = w[static_cast<size_t>(s)].roll + (w[static_cast<size_t>(next)].roll - w[static_cast<size_t>(s)].roll) * p.u;
    if (!t.smooth) {
        Vec3 a = at(s), b = at(s + 1);
        // The end point exactly, not a + (b - a).
        out.position = p.u >= 1.0f ? b : a + (b - a) * p.u;
        out.derivative = b - a;
        return out;
    }
    Hermite h = catmullRom(at(s - 1), at(s), at(s + 1), at(s + 2));
    out.position = hermitePosition(h, p.u);
    out.derivative = hermiteDerivative(h, p.u);
    return out;
}

Vec3 Path::worldTangent(const Table& t, const LocalPoint& p) const {
    Vec3 d = toWorldDirection(t.placement, p.derivative);
    if (glm::dot(d, d) > kTiny) return glm::normalize(d);
    Vec3 forward = transform().forward();
    return glm::dot(forward, forward) > kTiny ? glm::normalize(forward) : Vec3(0, 0, 1);
}

Vec3 Path::evaluatePosition(float distance) const {
    const Table& t = table();
    return toWorldPoint(t.placement, evaluateLocal(t, locate(t, distance)).position);
}

Vec3 Path::evaluateTangent(float distance) const {
    const Table& t = table();
    return worldTangent(t, evaluateLocal(t, locate(t, distance)));
}

Quat Path::evaluateOrientation(float distance) const { return evaluatePose(distance).rotation; }

PathPose Path::evaluatePose(float distance) const {
    const Table& t = table();
    LocalPoint p = evaluateLocal(t, locate(t, distance));
    Quat look = lookRotation(worldTangent(t, p), Vec3(0, 1, 0));
    Quat roll = radiansAxis(glm::radians(p.roll), Vec3(0, 0, 1));
    return {toWorldPoint(t.placement, p.position), look * roll};
}

}  // namespace fp
