#pragma once
// Floating-point geometry in points, the platform's drawing coordinates.

struct CGPoint {
    double x = 0;
    double y = 0;
};

struct CGSize {
    double width = 0;
    double height = 0;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
};

inline constexpr CGPoint CGPointMake(double x, double y) {
    return CGPoint{x, y};
}

inline constexpr CGSize CGSizeMake(double width, double height) {
    return CGSize{width, height};
}

inline constexpr CGRect CGRectMake(double x, double y, double width, double height) {
    return CGRect{CGPoint{x, y}, CGSize{width, height}};
}
