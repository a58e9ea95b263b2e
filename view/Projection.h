// One step of the turning model: the angles advance by the sliders' speeds,
// each vertex is rotated about three axes and put in perspective. The view's
// animation and the thumbnail share it, so a thumbnail is the view's frame.
#pragma once

#include <cmath>

#include "geometry/Model.h"
#include "platform/support/SupportDefs.h"

namespace projection {

// Toward zero, as every conversion of the step. The reader hands over only
// finite coordinates within -1..1, so the rotated values stay within +-444.
inline int32 Trunc(double value) {
    return static_cast<int32>(value);
}

inline float Single(double value) {
    return static_cast<float>(value);
}

inline float Wrapped(float angle) {
    return angle >= 360.0f ? Single(static_cast<double>(angle) - 360.0) : angle;
}

// An angle after one step at a slider's speed.
inline float Advanced(float angle, int32 speed) {
    return Wrapped(Single(static_cast<double>(angle) + speed / 400.0));
}

// The sines and cosines of one step's angles: fixed for the whole step.
struct Rotation {
    Rotation(float angleX, float angleY, float angleZ)
        : cosA(std::cos(static_cast<double>(angleY) + 90.0)),
          sinA(std::sin(static_cast<double>(angleY) + 90.0)),
          cosX(std::cos(static_cast<double>(angleX))),
          sinX(std::sin(static_cast<double>(angleX))),
          cosZ(std::cos(static_cast<double>(angleZ))),
          sinZ(std::sin(static_cast<double>(angleZ))) {}
    double cosA, sinA, cosX, sinX, cosZ, sinZ;
};

// A vertex turned: its offsets from the centre before the perspective divide,
// and its depth from the viewer.
struct Turned {
    int32 x;
    int32 y;
    int32 depth;
};

inline Turned Turn(const Vertex& v, const Rotation& r, int32 zoomDistance) {
    const double X = Single(static_cast<double>(v.x) * 256.0);
    const double Y = Single(static_cast<double>(v.y) * 256.0);
    const double Z = Single(static_cast<double>(v.z) * 256.0);
    // Every rotation works on the truncated results of the one before.
    const int32 y1 = Trunc(Y * r.cosA - Z * r.sinA);
    const int32 z1 = Trunc(Z * r.cosA + Y * r.sinA);
    const int32 z2 = Trunc(z1 * r.cosX - X * r.sinX);
    const int32 x2 = Trunc(X * r.cosX + z1 * r.sinX);
    const int32 x3 = Trunc(x2 * r.cosZ - y1 * r.sinZ);
    const int32 y3 = Trunc(y1 * r.cosZ + x2 * r.sinZ);
    return Turned{x3, y3, zoomDistance + z2};
}

// The view's scale: an offset as large as its depth lands 1024 pixels from the centre.
constexpr int32 kViewScale = 1024;

// The perspective divide, in 32-bit integers truncating toward zero.
inline int32 Project(int32 value, int32 depth, int32 center) {
    if (depth != 0) {
        return value * kViewScale / depth + center;
    }
    // No division by zero: the point is thrown far outside the view instead.
    return (value + center) * kViewScale;
}

// Turn and Project over a whole table, two vertices at a time in the lanes of
// vectors: the same operations in the same order, each lane rounding and
// truncating as the single vertex does, so the same positions.
inline void ProjectAll(Vertex* vertices, int32 count, const Rotation& r, int32 zoomDistance,
                       int32 centerX, int32 centerY) {
    using Pair = double __attribute__((vector_size(16)));
    using WholePair = int32 __attribute__((vector_size(8)));
    const auto whole = [](Pair v) { return __builtin_convertvector(v, WholePair); };
    const auto pair = [](WholePair v) { return __builtin_convertvector(v, Pair); };
    const auto scaled = [](float a, float b) {
        return Pair{Single(static_cast<double>(a) * 256.0), Single(static_cast<double>(b) * 256.0)};
    };
    int32 i = 0;
    for (; i + 1 < count; i += 2) {
        Vertex& a = vertices[i];
        Vertex& b = vertices[i + 1];
        const Pair X = scaled(a.x, b.x), Y = scaled(a.y, b.y), Z = scaled(a.z, b.z);
        const Pair y1 = pair(whole(Y * r.cosA - Z * r.sinA));
        const Pair z1 = pair(whole(Z * r.cosA + Y * r.sinA));
        const WholePair z2 = whole(z1 * r.cosX - X * r.sinX);
        const Pair x2 = pair(whole(X * r.cosX + z1 * r.sinX));
        const WholePair x3 = whole(x2 * r.cosZ - y1 * r.sinZ);
        const WholePair y3 = whole(y1 * r.cosZ + x2 * r.sinZ);
        const WholePair depth = zoomDistance + z2;
        a.sx = Project(x3[0], depth[0], centerX);
        a.sy = Project(y3[0], depth[0], centerY);
        b.sx = Project(x3[1], depth[1], centerX);
        b.sy = Project(y3[1], depth[1], centerY);
    }
    for (; i < count; i++) {
        Vertex& v = vertices[i];
        const Turned t = Turn(v, r, zoomDistance);
        v.sx = Project(t.x, t.depth, centerX);
        v.sy = Project(t.y, t.depth, centerY);
    }
}

}  // namespace projection
