// A point in view or bitmap coordinates; pixel centres lie on whole numbers.
#pragma once

// A plain pair of floats that does no rounding itself; Raster8 decides which pixel a point lands
// on.
class BPoint {
public:
    float x;
    float y;

    constexpr BPoint() : x(0.0f), y(0.0f) {}
    constexpr BPoint(float x, float y) : x(x), y(y) {}

    constexpr void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    constexpr BPoint operator+(const BPoint& other) const {
        return BPoint(x + other.x, y + other.y);
    }
    constexpr BPoint operator-(const BPoint& other) const {
        return BPoint(x - other.x, y - other.y);
    }
    constexpr BPoint operator-() const { return BPoint(-x, -y); }
    constexpr BPoint& operator+=(const BPoint& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr BPoint& operator-=(const BPoint& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    // Compares the floats exactly: a NaN coordinate makes a point unequal even to itself, while 0
    // equals the -0 that negation can give.
    constexpr bool operator==(const BPoint& other) const = default;
};

constexpr BPoint B_ORIGIN(0.0f, 0.0f);
