#include "view/window_places.h"

#include <algorithm>
#include <cstdio>

#include "cubrix.h"

namespace {

// Room between neighbouring windows, so each frame shows whole.
constexpr int kGap = 2;

bool Inside(const RECT &r, const RECT &work) {
    return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
}

bool Overlaps(const RECT &a, const RECT &b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

bool Free(const RECT &r, const RECT &work, const RECT &avoid, const std::vector<RECT> &taken) {
    if (!Inside(r, work) || Overlaps(r, avoid)) return false;
    for (const RECT &t : taken)
        if (Overlaps(r, t)) return false;
    return true;
}

RECT At(int x, int y, SIZE size) { return RECT{x, y, x + size.cx, y + size.cy}; }

// Whether any part of the window's caption strip at place lies on a monitor.
bool OnSomeMonitor(POINT place, SIZE size) {
    const int strip = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const RECT caption{place.x, place.y, place.x + std::max<LONG>(size.cx, 1), place.y + std::max(strip, 1)};
    return MonitorFromRect(&caption, MONITOR_DEFAULTTONULL) != nullptr;
}

}  // namespace

POINT PlaceBesideView(const RECT &view, const RECT &viewClient, SIZE size, const std::vector<RECT> &taken,
                      const RECT &work) {
    // Lined up with the view's edge first, then just past each window already on that side.
    std::vector<LONG> rows{view.top}, columns{view.left};
    for (const RECT &t : taken) {
        rows.push_back(t.bottom + kGap);
        columns.push_back(t.right + kGap);
    }
    std::sort(rows.begin() + 1, rows.end());
    std::sort(columns.begin() + 1, columns.end());
    const LONG right = view.right + kGap, left = view.left - kGap - size.cx;
    const LONG below = view.bottom + kGap, above = view.top - kGap - size.cy;
    for (LONG x : {right, left})
        for (LONG y : rows)
            if (Free(At(x, y, size), work, view, taken)) return POINT{x, y};
    for (LONG y : {below, above})
        for (LONG x : columns)
            if (Free(At(x, y, size), work, view, taken)) return POINT{x, y};
    // No room beside the view (it fills the screen, say): over it, but never over its caption and menu bar.
    const RECT menuBar{view.left, view.top, view.right, viewClient.top};
    constexpr LONG kStep = 8;
    for (LONG y = work.top; y + size.cy <= work.bottom; y += kStep)
        for (LONG x = work.left; x + size.cx <= work.right; x += kStep)
            if (Free(At(x, y, size), work, menuBar, taken)) return POINT{x, y};
    return POINT{work.left, std::max(work.top, work.bottom - size.cy)};
}

bool ParsePlace(const std::string &text, POINT &place) {
    long x = 0, y = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%ld,%ld%c", &x, &y, &end) != 2) return false;
    place = POINT{x, y};
    return true;
}

void TWindowPlaces::Place(formlib::TForm &window, HWND view, const std::vector<formlib::TForm *> &others) {
    // Before the window is made again: a dialog's new window opens at its designed place, not the user's.
    Remember(window);
    HWND h = window.Handle();
    RECT outer{};
    GetWindowRect(h, &outer);
    const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
    POINT at{};
    bool stored = false;
    {
        formlib::TRegistry registry;
        std::wstring text;
        bool expandable = false;
        if (registry.OpenKeyReadOnly(CUBRIX_WINDOW_PLACES_KEY) && registry.ReadText(window.Name(), text, expandable))
            stored = ParsePlace(std::string(text.begin(), text.end()), at) && OnSomeMonitor(at, size);
    }
    if (!stored) {
        std::vector<RECT> taken;
        for (formlib::TForm *other : others) {
            RECT r{};
            if (other && other != &window && other->HandleAllocated() && IsWindowVisible(other->Handle()) &&
                GetWindowRect(other->Handle(), &r))
                taken.push_back(r);
        }
        RECT frame{}, client{};
        GetWindowRect(view, &frame);
        GetClientRect(view, &client);
        MapWindowPoints(view, nullptr, reinterpret_cast<POINT *>(&client), 2);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(view, MONITOR_DEFAULTTONEAREST), &monitor);
        at = PlaceBesideView(frame, client, size, taken, monitor.rcWork);
    }
    SetWindowPos(h, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    given_[window.Name()] = Given{&window, at};
}

void TWindowPlaces::Remember(formlib::TForm &window) {
    auto it = given_.find(window.Name());
    if (it == given_.end()) return;
    // A dialog's window goes when it closes; its last place stays with the form.
    RECT r{window.Left(), window.Top(), 0, 0};
    if (window.HandleAllocated()) GetWindowRect(window.Handle(), &r);
    if (r.left == it->second.at.x && r.top == it->second.at.y) return;
    it->second.at = POINT{r.left, r.top};
    try {
        formlib::TRegistry registry;
        if (registry.OpenKey(CUBRIX_WINDOW_PLACES_KEY, true))
            registry.WriteString(window.Name(), std::to_string(r.left) + "," + std::to_string(r.top));
    } catch (const formlib::Exception &) {
        // A place that cannot be kept is not worth a message: the window opens beside the view next time.
    }
}

void TWindowPlaces::RememberAll() {
    for (auto &entry : given_) Remember(*entry.second.window);
}
