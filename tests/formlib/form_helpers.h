// Small builders for form descriptions in tests, and a message pump that gives up instead of hanging.
#pragma once
#include <vector>

#include "formlib/formlib.h"

inline formlib::ComponentDesc Component(formlib::Kind kind, const char *name, const char *parent, int left, int top,
                                        int width, int height, const char *caption = "", int tabOrder = -1) {
    formlib::ComponentDesc c{};
    c.kind = kind;
    c.name = name;
    c.parent = parent;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.tabOrder = tabOrder;
    c.enabled = c.visible = true;
    return c;
}

inline formlib::FormDesc Form(const char *name, const std::vector<formlib::ComponentDesc> &components,
                              formlib::Border border = formlib::Border::Dialog) {
    formlib::FormDesc d{};
    d.name = name;
    d.caption = name;
    d.left = 40;
    d.top = 40;
    d.width = 400;
    d.height = 300;
    d.border = border;
    d.placement = formlib::Placement::Designed;
    d.fontName = "MS Sans Serif";
    d.fontHeight = -13;
    d.pixelsPerInch = 120;
    d.components = components.data();
    d.componentCount = static_cast<int>(components.size());
    return d;
}

// Handles messages until done() holds; false when about ten seconds of waiting did not get there.
template <class F> bool PumpUntil(F done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

inline int Scaled(int v) {
    HDC screen = GetDC(nullptr);
    int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(v, ppi, 120);
}
