// The picture of the first showing, for runs without anyone watching.
#pragma once
#include <string>

// In a thread of its own: waits for the view window of this process, lets it draw for delayMs, saves its
// client area as a Windows bitmap in file and then closes the window. Reports on stderr.
void StartScreenshot(const std::string &file, const char *caption, unsigned delayMs);
