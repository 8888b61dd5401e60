// The install step (cubrix_host --register): the folder the library finds its files in, and the settings a
// user starts with.
#pragma once
#include <string>

// Writes HKCU\<folders key> WorkingDirectory (64-bit: WorkingDirectory64) = folder, then the defaults under
// the product key: the user's ones, or with continuous the library's own (the continuous drawing, the rows'
// order). Each value written is printed as "Name = value"; false, said on stderr, when one cannot be written.
bool Register(const std::string &folder, bool continuous);
