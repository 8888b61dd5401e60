// The folder set: read from the current user's registry once at attach, only read afterwards. The texts are
// UTF-8, so that a folder in any language is named exactly; files in them are opened through FullPath with
// the wide file functions.
#pragma once
#include <cstdint>
#include <string>

#include "cubrix.h"

// The product's key under HKEY_CURRENT_USER, and the key of its folder set.
constexpr const char kProductKey[] = CUBRIX_PRODUCT_KEY;
constexpr const char kFoldersKey[] = CUBRIX_FOLDERS_KEY;
// The folder set's message; a value that names no usable folder adds a second line with the reason.
constexpr const char kFoldersMessage[] = "Cubrix FOLDERS registry is missing or corrupted";

extern std::string RegistryKey;       // kProductKey
extern std::string WorkingDirectory;  // the registry value as one full path ending with a backslash, or empty
extern std::string CursorsFolder;     // WorkingDirectory + "Cursors\"
extern std::string PaintersFolder;    // WorkingDirectory + "Painters\"

// Fills the folder set from HKCU\<RegistryKey>\<CUBRIX_FOLDERS_SUBKEY>; a missing key is reported and leaves
// it relative. The value may take any form Windows accepts (forward slashes, relative to the current
// directory, %VARIABLES% in an expandable string, a \\?\ prefix, a UNC path); it is resolved here, once, to
// one full path, in its short form when the long one leaves too little room for the library's files.
void ReadFolders();

// The full path (UTF-16, for the wide file functions) of a folder text, or of a folder text followed by a
// file name: a relative one is completed from the process's current directory, so that a library is never
// looked for along the library search order. Empty when it cannot be formed.
std::wstring FullPath(const std::string &path);

// An on/off value under the product key (a 32-bit number): on when it is a REG_DWORD of four bytes other
// than 0; absent, 0 or of another type or size is off.
bool ReadProductSwitch(const char *value);
// A 32-bit number under the product key: a REG_DWORD of four bytes; absent or of another type or size is 0.
uint32_t ReadProductNumber(const char *value);
