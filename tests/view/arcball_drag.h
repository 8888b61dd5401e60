// A left drag along a circle about the arcball's centre, as the camera's tests and the form's give it.
#pragma once
#include <cmath>

// From angle a0 to a1 (degrees) at radius r about (cx, cy), in steps moves: move(x, y, held) for the mouse with
// the left button held or not, down(x, y) and up() for the button.
template <class Move, class Down, class Up>
void DragAlongCircle(int cx, int cy, double r, double a0, double a1, int steps, Move move, Down down, Up up) {
    const double pi = 3.14159265358979323846;
    auto at = [&](double deg, int *x, int *y) {
        *x = cx + static_cast<int>(std::lround(r * std::cos(deg * pi / 180)));
        *y = cy + static_cast<int>(std::lround(r * std::sin(deg * pi / 180)));
    };
    int x, y;
    at(a0, &x, &y);
    move(x, y, false);
    down(x, y);
    for (int i = 1; i <= steps; ++i) {
        at(a0 + (a1 - a0) * i / steps, &x, &y);
        move(x, y, true);
    }
    up();
}
