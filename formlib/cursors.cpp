// The screen's cursor table.
#include <map>

#include "formlib/formlib.h"

namespace formlib {

namespace {
std::map<int, HCURSOR> &Table() {
    static std::map<int, HCURSOR> table;
    return table;
}
}  // namespace

HCURSOR TScreen::Cursor(int id) const {
    auto it = Table().find(id);
    if (it != Table().end()) return it->second;
    return LoadCursor(nullptr, IDC_ARROW);  // crDefault, crArrow and every empty slot
}

void TScreen::SetCursor(int id, HCURSOR cursor) {
    if (id == crDefault || id == crArrow) return;  // the built-in slots stay the arrow
    if (cursor)
        Table()[id] = cursor;
    else
        Table().erase(id);
}

TScreen &Screen() {
    static TScreen screen;
    return screen;
}

}  // namespace formlib
