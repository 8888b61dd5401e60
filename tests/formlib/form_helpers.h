// Form descriptions for tests, and a message pump that gives up instead of hanging.
#pragma once
#include <vector>

#include "formlib/formlib.h"
#include "tests/harness/window_helpers.h"

// The form library's builders with the defaults these tests share: a caption "" and a 400 x 300 dialog.
inline formlib::ComponentDesc Component(formlib::Kind kind, const char *name, const char *parent, int left, int top,
                                        int width, int height, const char *caption = "", int tabOrder = -1) {
    return formlib::Control(kind, name, parent, left, top, width, height, caption, tabOrder);
}

inline formlib::FormDesc Form(const char *name, const std::vector<formlib::ComponentDesc> &components,
                              formlib::Border border = formlib::Border::Dialog) {
    formlib::FormDesc d = formlib::Form(name, name, 40, 40, 400, 300, border, formlib::Placement::Designed);
    d.components = components.data();
    d.componentCount = static_cast<int>(components.size());
    return d;
}

using harness::PumpQueuedUntil;

inline int Scaled(int v) {
    HDC screen = GetDC(nullptr);
    int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(v, ppi, 120);
}
