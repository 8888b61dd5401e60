// Every failure the library reports goes through here: a box with no owner, OK only.
#pragma once

// The form library's caption, the one every box of the library carries.
extern const char *const kCubrixMessageCaption;
void ShowCubrixMessage(const char *text);
// True while one of these boxes waits: its loop serves sent messages, frame requests among them.
bool CubrixMessageShowing();
