// A rendering context the driver will not make current, as one whose device
// was lost: while a RefusedContext lives, every request to make a GL context
// current on a drawing surface is refused by the window system's own call,
// where Qt's GL layer meets such a failure. Making no context current (the
// release of a context) still works. One at a time.
#pragma once

class RefusedContext {
public:
    RefusedContext();
    ~RefusedContext();
    RefusedContext(const RefusedContext&) = delete;
    RefusedContext& operator=(const RefusedContext&) = delete;

    // Requests refused so far: a test that expects a refusal checks that it
    // was the refusal that it met.
    static int refusals();
};
