// Every failure the library reports goes through here: a box with no owner, OK only.
#pragma once

constexpr const char *kCubrixMessageCaption = "Cubrix exception";
void ShowCubrixMessage(const char *text);
// True while one of these boxes waits: its loop serves sent messages, frame requests among them.
bool CubrixMessageShowing();
