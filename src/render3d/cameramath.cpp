// Camera, fit and scale arithmetic of the 3D view.
#include "render3d/cameramath.h"

#include <cmath>
#include <limits>

namespace CameraMath {

Matrix4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = sum;
        }
    return r;
}

Matrix4 rotation(float degrees, float x, float y, float z) {
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (length == 0)
        return identity();
    const double ux = x / length, uy = y / length, uz = z / length;
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Matrix4 m = identity();
    m[0] = float(t * ux * ux + c);
    m[1] = float(t * ux * uy + s * uz);
    m[2] = float(t * ux * uz - s * uy);
    m[4] = float(t * ux * uy - s * uz);
    m[5] = float(t * uy * uy + c);
    m[6] = float(t * uy * uz + s * ux);
    m[8] = float(t * ux * uz + s * uy);
    m[9] = float(t * uy * uz - s * ux);
    m[10] = float(t * uz * uz + c);
    return m;
}

Matrix4 translation(float x, float y, float z) {
    Matrix4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 rotationMatrix(float xRotation, float yRotation, float zRotation, const Vec3& center) {
    Matrix4 m = rotation(yRotation, 1, 0, 0);
    m = multiply(m, rotation(xRotation, 0, 0, 1));
    m = multiply(m, rotation(zRotation, 0, 1, 0));
    return multiply(m, translation(-center[0], -center[1], -center[2]));
}

Matrix4 modelView(const Matrix4& rotationMatrix, float xZoom, float yZoom, float zZoom) {
    return multiply(translation(xZoom, yZoom, zZoom), rotationMatrix);
}

Vec3 transformPoint(const Matrix4& m, float x, float y, float z) {
    Vec3 r{};
    for (int row = 0; row < 3; ++row)
        r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    return r;
}

void UpdateMin(float X, float Y, float Z, Vec3& p) {
    if (X < p[0])
        p[0] = X;
    if (Y < p[1])
        p[1] = Y;
    if (Z < p[2])
        p[2] = Z;
}

void UpdateMax(float X, float Y, float Z, Vec3& p) {
    if (X > p[0])
        p[0] = X;
    if (Y > p[1])
        p[1] = Y;
    if (Z > p[2])
        p[2] = Z;
}

float fitTangent() {
    return static_cast<float>(std::tan(22.5 * 3.14159 / 180.0));
}

std::optional<float> fitDistance(const Vec3& eyeMin, const Vec3& eyeMax, float aspectRatio) {
    const float t = fitTangent();
    const float x = std::fabs(eyeMin[0]) > std::fabs(eyeMax[0]) ? eyeMin[0] : eyeMax[0];
    const float y = std::fabs(eyeMin[1]) > std::fabs(eyeMax[1]) ? eyeMin[1] : eyeMax[1];
    const float nearest = eyeMax[2];
    float result = 1000;
    if (x != 0) {
        const float divisor = t * aspectRatio;
        if (divisor == 0)
            return std::nullopt;
        const float horizontal = -(std::fabs(x) / divisor + nearest);
        if (horizontal < result)
            result = horizontal;
    }
    if (y != 0) {
        const float vertical = -(std::fabs(y) / t + nearest);
        if (vertical < result)
            result = vertical;
    }
    return result;
}

float automaticRotation(bool loadFromWidth, bool loadRightToLeft) {
    if (loadFromWidth)
        return loadRightToLeft ? -60 : 60;
    return loadRightToLeft ? 60 : 120;
}

float automaticRotationInverse(bool loadFromWidth, bool loadRightToLeft) {
    if (loadFromWidth)
        return loadRightToLeft ? -120 : 120;
    return loadRightToLeft ? 120 : 60;
}

PresetView presetView(int zoomSide, bool rotationInverse, bool loadFromWidth,
                      bool loadRightToLeft) {
    const bool both = loadFromWidth && loadRightToLeft;
    PresetView view;
    view.keepsZRotation = true;
    view.yZoom = 0;
    view.fitFactor = 1.05f;
    switch (zoomSide) {
    case 1: // front
        view.xRotation = both ? -90 : 90;
        view.yRotation = 90;
        return view;
    case 2: // top
        view.xRotation = both ? -90 : 90;
        view.yRotation = 180;
        return view;
    case 3: // left
        view.xRotation = both ? -180 : 0;
        view.yRotation = 90;
        return view;
    case 4: // right
        view.xRotation = both ? 0 : 180;
        view.yRotation = 90;
        return view;
    default: // perspective from above one corner
        view.xRotation = rotationInverse ? automaticRotationInverse(loadFromWidth, loadRightToLeft)
                                         : automaticRotation(loadFromWidth, loadRightToLeft);
        view.yRotation = 120;
        view.zRotation = 0;
        view.keepsZRotation = false;
        view.yZoom = 0.3f;
        view.fitFactor = 0.9f;
        return view;
    }
}

void longToRGB(qint32 colour, int& red, int& green, int& blue) {
    red = colour % 256;
    colour /= 256;
    green = colour % 256;
    colour /= 256;
    blue = colour % 256;
}

std::optional<qint32> drawBound(float drawFinoA, qint32 count) {
    if (drawFinoA == 0)
        return count;
    const double rounded = std::nearbyint(static_cast<double>(drawFinoA)); // half to even
    if (!(rounded >= std::numeric_limits<qint32>::min() &&
          rounded <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

std::vector<float> markPositions(float size, float first, bool countDown, bool skipWholeMetres) {
    std::vector<float> positions;
    // No load space is 10 km long: a nonsense size (up to infinity, where a
    // step of 1000 no longer changes a float) ends the count at 10,000 marks.
    constexpr std::size_t kMaxMarks = 10000;
    if (countDown) {
        for (float p = size - first; p >= 0 && p - 1000 != p && positions.size() < kMaxMarks;
             p -= 1000) {
            if (skipWholeMetres && std::fmod(std::nearbyint(double(p)), 1000.0) == 0)
                continue;
            positions.push_back(p);
        }
    } else {
        for (float p = first; p <= size && positions.size() < kMaxMarks; p += 1000)
            positions.push_back(p);
    }
    return positions;
}

} // namespace CameraMath
