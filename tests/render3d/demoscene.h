// A loaded 40-foot container for looking at and timing the 3D view: boxes of
// five types stacked in rows along the length, in loading order from the
// closed end, each row a step of the step view.
#pragma once

#include "render3d/draw3d.h"

#include <QString>

namespace DemoScene {

constexpr float kLength = 12032;
constexpr float kWidth = 2352;
constexpr float kHeight = 2393;

// Sets the container and fills the scene list with `boxes` boxes (up to
// about 6,000): 580 x 390 x 470 mm while they fit (600), smaller beyond, so
// that every count is a load that stays inside the container.
inline void load(Draw3D& view, int boxes) {
    view.setContainerL(kLength);
    view.setContainerW(kWidth);
    view.setContainerH(kHeight);
    cItems* items = view.Items();
    items->Clear();
    const struct {
        qint16 r, g, b;
        const char* code;
    } types[] = {{200, 60, 60, "CRT-A100"},
                 {60, 140, 200, "PAL-B220"},
                 {230, 190, 60, "BOX-C3"},
                 {90, 170, 90, "DRM-D45"},
                 {170, 110, 200, "SAC-E7"}};
    double scale = 1.0;
    const auto fits = [](double L, double W, double H) {
        return int(kWidth / L) * int(kLength / W) * int(kHeight / H);
    };
    while (fits(580 * scale, 390 * scale, 470 * scale) < boxes && scale > 0.2)
        scale -= 0.05;
    const double L = 580 * scale, W = 390 * scale, H = 470 * scale;
    const int across = int(kWidth / L), up = int(kHeight / H);
    int placed = 0;
    for (int row = 0; placed < boxes && (row + 1) * W <= kLength; ++row) {
        for (int level = 0; level < up && placed < boxes; ++level) {
            for (int col = 0; col < across && placed < boxes; ++col) {
                const int type = (row / 3 + level) % 5;
                ++placed;
                items->Add(QString::number(placed) + QStringLiteral("K"), placed, placed, col * L,
                           row * W, level * H, L - 10, W - 10, H - 10, types[type].r, types[type].g,
                           types[type].b, 2, QString::fromLatin1(types[type].code),
                           QString::number(type + 1), col + 1, row + 1);
            }
        }
    }
}

} // namespace DemoScene
