// Form descriptions for tests, a message pump that gives up instead of hanging, and the texts and buttons of
// the form library's controls.
#pragma once
#include <string>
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

inline int Scaled(int v) { return MulDiv(v, harness::ScreenPixelsPerInch(), 120); }

namespace harness {

// The same for the form library's controls.
inline std::string TextOf(formlib::TWinControl *control) { return TextOf(control->Handle()); }
inline void Press(formlib::TWinControl *button) { Press(button->Handle()); }

}  // namespace harness
