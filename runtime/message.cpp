/*
 * Shows blocking message boxes and counts those still open.
 */
#include "runtime/message.h"

#include <windows.h>

#include <atomic>

#include "formlib/formlib.h"

const char *const kCubrixMessageCaption = formlib::kMessageCaption;

namespace {
// A count, since boxes can overlap: closing one of two leaves 1, still showing.
std::atomic<int> showing{0};
}

bool CubrixMessageShowing() { return showing != 0; }

void ShowCubrixMessage(const char *text) {
    ++showing;
    MessageBoxExA(nullptr, text, kCubrixMessageCaption, MB_OK, 0);
    --showing;
}
