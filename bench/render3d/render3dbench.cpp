// Frames per second and time per box of the 3D view at 1280 x 800 for 500,
// 2,000 and 5,000 labelled boxes in a 40-foot container, the way a drag
// redraws it: every frame turns the camera a little and draws the whole scene.
// "hidden" draws into the control's framebuffer and reads the frame back;
// "shown" also paints each frame on the visible control.
//
// Frames per second are the median and the best of five one-second windows.
// Besides them it prints the CPU time per frame of the drawing thread and of
// the rasteriser's threads: on a machine shared with other work the wall
// clock mostly measures the sharing, while the drawing thread's time is what
// bounds the frame rate of an idle machine.
#include "demoscene.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    double medianFps;
    double bestFps;
    double drawingCpuMs;
    double rasterCpuMs;
};

// Five one-second windows of frames: the median and the best window, so that
// a burst of other work on the machine does not decide the figure alone.
Figures measure(Draw3D& view, bool present) {
    for (int i = 0; i < 3; ++i)
        view.DrawAll();
    const double thread0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    std::vector<double> fps;
    int frames = 0;
    for (int window = 0; window < 5; ++window) {
        QElapsedTimer timer;
        timer.start();
        int inWindow = 0;
        while (timer.elapsed() < 1000 || inWindow < 3) {
            view.xRotation += 0.5f;
            view.DrawAll();
            if (present)
                view.picDraw()->repaint();
            ++inWindow;
        }
        fps.push_back(inWindow * 1e9 / double(timer.nsecsElapsed()));
        frames += inWindow;
    }
    std::sort(fps.begin(), fps.end());
    const double drawing = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0) / frames;
    const double all = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0) / frames;
    return {fps[fps.size() / 2], fps.back(), drawing, all - drawing};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Draw3D view;
    view.InitProperties();
    view.resize(1280, 800);
    if (view.hrc == 0) {
        std::fprintf(stderr, "No OpenGL context: run under xvfb-run.\n");
        return 1;
    }
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("3D view, 1280 x 800, labelled boxes in a 40-foot container "
                "(load average %.1f)\n",
                load[0]);
    std::printf("%6s  %-7s %10s %8s %9s %8s %12s %14s\n", "boxes", "mode", "fps median", "fps best",
                "ms/frame", "us/box", "draw-cpu ms", "raster-cpu ms");
    for (const bool present : {false, true}) {
        if (present) {
            view.show();
            QApplication::processEvents();
        }
        for (const int boxes : {500, 2000, 5000}) {
            DemoScene::load(view, boxes);
            view.LoadAllTextures();
            view.ZoomAll(false, 0);
            view.ZoomAll(false, 0);
            const Figures f = measure(view, present);
            const double msPerFrame = 1000.0 / f.medianFps;
            std::printf("%6d  %-7s %10.1f %8.1f %9.2f %8.2f %12.2f %14.2f\n", view.Items()->Count(),
                        present ? "shown" : "hidden", f.medianFps, f.bestFps, msPerFrame,
                        msPerFrame * 1000.0 / view.Items()->Count(), f.drawingCpuMs, f.rasterCpuMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
