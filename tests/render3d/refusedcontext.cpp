// RefusedContext: the GLX calls that make a context current, taken over in
// this test program (which exports them, so the GL integration that Qt loads
// finds them before the driver's) and passed on to the driver unless a
// refusal is asked for.
#include "refusedcontext.h"

#include <GL/glx.h>

#include <atomic>

#include <dlfcn.h>

namespace {

std::atomic<bool> g_refusing{false};
std::atomic<int> g_refusals{0};

template <class Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Whether a request to make `context` current is refused; none is ever
// refused the release that makes no context current.
bool refuse(GLXContext context) {
    if (!context || !g_refusing.load())
        return false;
    ++g_refusals;
    return true;
}

} // namespace

extern "C" {

Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context) {
    static const auto next = real<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    return refuse(context) ? False : next(display, drawable, context);
}

Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                           GLXContext context) {
    static const auto next =
        real<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    return refuse(context) ? False : next(display, draw, read, context);
}

} // extern "C"

RefusedContext::RefusedContext() {
    g_refusing = true;
}

RefusedContext::~RefusedContext() {
    g_refusing = false;
}

int RefusedContext::refusals() {
    return g_refusals.load();
}
