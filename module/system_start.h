// The system as the library's attach brings it up before its form, in one place for the library, the tests
// and the benchmark.
#pragma once
#include <string>

// The folder set from the registry, DirectDraw's and D3DX's entry points, the painter registry of the
// Painters folder. Each step is guarded: one that throws is reported and the next one still runs.
void StartSystem();

// The same inside a program of its own (tests, the benchmark): the folder set is given instead of read, and
// entry points already bound stay as they are. paintersFolder empty: the working directory's Painters folder.
void StartSystemIn(const std::string &workingDirectory, const std::string &paintersFolder = std::string());
