// The arithmetic of the 3D view's camera, free of OpenGL so it can be tested
// on its own: the model-view matrices of a frame, the bounding boxes of the
// load-space outline, the preset views and the fit, the colour split, the
// number of items a frame draws and the positions of the metre marks.
//
// Matrices are 16 floats column after column (element 4 * c + r is row r of
// column c), as OpenGL stores them. Scene units are metres with the height
// axis negated: a point at X, Y, Z mm lies at (X / 1000, Y / 1000, -Z / 1000).
#pragma once

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace CameraMath {

using Matrix4 = std::array<float, 16>;
using Vec3 = std::array<float, 3>;

Matrix4 identity();
// a * b: b is applied to a point first.
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// Right-handed rotation of angle degrees about the axis (x, y, z), as glRotatef.
Matrix4 rotation(float degrees, float x, float y, float z);
Matrix4 translation(float x, float y, float z);

// Rx(yRotation) * Rz(xRotation) * Ry(zRotation) * T(-center): the frame's
// model-view matrix without the camera translation.
Matrix4 rotationMatrix(float xRotation, float yRotation, float zRotation, const Vec3& center);
// T(xZoom, yZoom, zZoom) * rotationMatrix(...): the whole model-view matrix.
Matrix4 modelView(const Matrix4& rotationMatrix, float xZoom, float yZoom, float zZoom);

// m * (x, y, z, 1) without perspective division.
Vec3 transformPoint(const Matrix4& m, float x, float y, float z);

// Fold one point into a bound; only a strictly smaller (larger) coordinate
// replaces the bound's element.
void UpdateMin(float X, float Y, float Z, Vec3& p);
void UpdateMax(float X, float Y, float Z, Vec3& p);

// Tangent of half the 45-degree vertical field of view, pi taken as 3.14159.
float fitTangent();

// The camera distance that fits an eye box into the view: the smallest of
// 1000 and the horizontal and vertical candidates. Empty when a horizontal
// candidate is needed but the aspect ratio is 0 (division by zero).
std::optional<float> fitDistance(const Vec3& eyeMin, const Vec3& eyeMax, float aspectRatio);

// xRotation of the perspective preset for the loading side and direction.
float automaticRotation(bool loadFromWidth, bool loadRightToLeft);
float automaticRotationInverse(bool loadFromWidth, bool loadRightToLeft);

// One preset view of ZoomAll. keepsZRotation: sides 1 to 4 leave zRotation.
struct PresetView {
    float xRotation = 0;
    float yRotation = 0;
    float zRotation = 0;
    bool keepsZRotation = false;
    float yZoom = 0;
    float fitFactor = 0;
};
// Side 0 perspective, 1 front, 2 top, 3 left, 4 right; other sides behave as 0.
PresetView presetView(int zoomSide, bool rotationInverse, bool loadFromWidth, bool loadRightToLeft);

// Colour value red + 256 green + 65536 blue split with truncating division
// (system colours, negative as 32-bit numbers, give negative components).
void longToRGB(qint32 colour, int& red, int& green, int& blue);

// How many items a frame walks: DrawFinoA rounded half to even, or count
// when DrawFinoA is 0. Empty when the rounded value leaves the 32-bit range.
std::optional<qint32> drawBound(float drawFinoA, qint32 count);

// Positions of one kind of metre mark on an axis of size `size`: first,
// first + 1000, ... up to size, or size - first, size - 2000 ... down to 0.
// skipWholeMetres drops positions that round to a multiple of 1000 (used for
// half-metre marks counted down, which would fall on whole metres). At most
// 10,000 positions, whatever the size.
std::vector<float> markPositions(float size, float first, bool countDown, bool skipWholeMetres);

} // namespace CameraMath
