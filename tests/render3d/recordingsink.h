// Test doubles of the 3D view: a sink that records what a frame draws, and a
// recorder of the failures and messages the renderer reports.
#pragma once

#include "render3d/drawsink.h"
#include "render3d/render3dreport.h"

#include <QStringList>

#include <array>
#include <vector>

struct RecordedPrimitive {
    Primitive mode = Primitive::LineLoop;
    unsigned texture = 0; // texture bound when the primitive began
    std::vector<std::array<float, 3>> colours;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 2>> texCoords;
};

class RecordingSink final : public DrawSink {
public:
    std::vector<RecordedPrimitive> primitives;
    std::vector<unsigned> binds;
    int clears = 0;
    int frames = 0; // frames that reached their end
    bool blend = false;
    std::array<float, 4> clearColour{};
    std::array<float, 16> modelView{};

    void reset() { *this = RecordingSink(); }

    void clear(float r, float g, float b, float a) override {
        ++clears;
        clearColour = {r, g, b, a};
    }
    void shadeSmooth() override {}
    void loadModelView(const float* m) override {
        for (int i = 0; i < 16; ++i)
            modelView[std::size_t(i)] = m[i];
    }
    void enableTexture2D() override {}
    void enableBlend() override { blend = true; }
    void bindTexture(unsigned name) override {
        binds.push_back(name);
        m_bound = name;
    }
    void begin(Primitive mode) override {
        primitives.push_back({});
        primitives.back().mode = mode;
        primitives.back().texture = m_bound;
    }
    void end() override {}
    void color(float r, float g, float b) override {
        if (!primitives.empty())
            primitives.back().colours.push_back({r, g, b});
    }
    void texCoord(float s, float t) override {
        if (!primitives.empty())
            primitives.back().texCoords.push_back({s, t});
    }
    void vertex(float x, float y, float z) override {
        if (!primitives.empty())
            primitives.back().vertices.push_back({x, y, z});
    }
    void finish() override { ++frames; }

private:
    unsigned m_bound = 0;
};

// Installs recorders for the renderer's reports for the lifetime of the object.
class ReportRecorder {
public:
    QStringList errors;   // "routine: description"
    QStringList messages; // "title: text"

    ReportRecorder() {
        Render3DReport::setErrorHandler([this](const QString& routine, const QString& text) {
            errors << routine + QStringLiteral(": ") + text;
        });
        Render3DReport::setMessageHandler([this](const QString& title, const QString& text) {
            messages << title + QStringLiteral(": ") + text;
        });
    }
    ~ReportRecorder() {
        Render3DReport::setErrorHandler({});
        Render3DReport::setMessageHandler({});
    }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;
};
