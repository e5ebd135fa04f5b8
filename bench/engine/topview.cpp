// Draws into an RGB buffer and writes it as a PNG with stored (uncompressed)
// deflate blocks: no image library needed.
#include "topview.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace brimloload::bench {

namespace {

using Rgb = std::array<uint8_t, 3>;

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(size_t(w) * size_t(h), Rgb{255, 255, 255}) {}

    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
                pixels_[size_t(y) * size_t(w_) + size_t(x)] = c;
            }
        }
    }
    void frame(int x0, int y0, int x1, int y1, Rgb c) {
        fill(x0, y0, x1, y0 + 1, c);
        fill(x0, y1 - 1, x1, y1, c);
        fill(x0, y0, x0 + 1, y1, c);
        fill(x1 - 1, y0, x1, y1, c);
    }

    bool writePng(const std::string& path) const {
        std::vector<uint8_t> raw;
        for (int y = 0; y < h_; ++y) {
            raw.push_back(0); // no filter
            for (int x = 0; x < w_; ++x) {
                const Rgb& p = pixels_[size_t(y) * size_t(w_) + size_t(x)];
                raw.insert(raw.end(), p.begin(), p.end());
            }
        }
        std::vector<uint8_t> z = {0x78, 0x01};
        for (size_t at = 0; at < raw.size(); at += 65535) {
            const size_t n = std::min<size_t>(65535, raw.size() - at);
            z.push_back(at + n == raw.size() ? 1 : 0);
            z.push_back(uint8_t(n & 0xff));
            z.push_back(uint8_t(n >> 8));
            z.push_back(uint8_t(~n & 0xff));
            z.push_back(uint8_t((~n >> 8) & 0xff));
            z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        }
        uint32_t a = 1, b = 0;
        for (uint8_t v : raw) {
            a = (a + v) % 65521;
            b = (b + a) % 65521;
        }
        appendBig(z, (b << 16) | a);
        std::vector<uint8_t> header;
        appendBig(header, uint32_t(w_));
        appendBig(header, uint32_t(h_));
        header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
        std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        chunk(file, "IHDR", header);
        chunk(file, "IDAT", z);
        chunk(file, "IEND", {});
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            return false;
        }
        const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
        return std::fclose(out) == 0 && written;
    }

private:
    static void appendBig(std::vector<uint8_t>& v, uint32_t x) {
        v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
    }
    static uint32_t crc(const std::vector<uint8_t>& data) {
        uint32_t c = 0xffffffffu;
        for (uint8_t v : data) {
            c ^= v;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            }
        }
        return c ^ 0xffffffffu;
    }
    static void chunk(std::vector<uint8_t>& file, const char* type,
                      const std::vector<uint8_t>& data) {
        appendBig(file, uint32_t(data.size()));
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        file.insert(file.end(), typed.begin(), typed.end());
        appendBig(file, crc(typed));
    }

    int w_, h_;
    std::vector<Rgb> pixels_;
};

} // namespace

bool writeTopView(const std::string& path, Length width, Length length, int loadPriority,
                  const std::vector<Placement>& placements) {
    constexpr double kScale = 0.06; // pixels per millimetre
    constexpr int kMargin = 12;
    auto px = [&](Length mm) {
        return int(double(mm) * kScale + 0.5);
    };
    Canvas canvas(px(length) + 2 * kMargin, px(width) + 2 * kMargin);
    const int x0 = kMargin, y0 = kMargin, x1 = kMargin + px(length), y1 = kMargin + px(width);
    canvas.fill(x0, y0, x1, y1, {235, 235, 235});
    const Rgb colours[] = {{70, 130, 200}, {230, 150, 40}, {90, 170, 90}, {180, 80, 160}};
    std::vector<Placement> bottomUp = placements;
    std::stable_sort(bottomUp.begin(), bottomUp.end(),
                     [](const Placement& a, const Placement& b) { return a.y < b.y; });
    for (const Placement& p : bottomUp) {
        Rgb c = colours[size_t(p.boxType) % std::size(colours)];
        if (p.y > 0) {
            for (uint8_t& v : c) {
                v = uint8_t(v * 2 / 3);
            }
        }
        const int a = x0 + px(p.z), b = y0 + px(p.x);
        const int e = x0 + px(p.z + p.length), d = y0 + px(p.x + p.width);
        canvas.fill(a, b, e, d, c);
        canvas.frame(a, b, e, d, {0, 0, 0});
    }
    const Rgb red{220, 30, 30}, green{20, 160, 20};
    const bool sideLoaded = loadPriority == 2 || loadPriority == 3;
    if (sideLoaded) {
        canvas.fill(x0, y1, x1, y1 + 4, red); // the long side at X = Width
    } else {
        canvas.fill(x1, y0, x1 + 4, y1, red); // the end at Z = Length
    }
    if (loadPriority == 3) {
        canvas.fill(x1, y0, x1 + 4, y1, green);
    } else {
        canvas.fill(x0 - 4, y0, x0, y1, green);
    }
    return canvas.writePng(path);
}

} // namespace brimloload::bench
