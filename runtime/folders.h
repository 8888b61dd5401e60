// The folder set: read from the current user's registry once at attach, only read afterwards.
#pragma once
#include <string>

// The product's key under HKEY_CURRENT_USER, and the key of its folder set.
constexpr const char kProductKey[] = "SOFTWARE\\Kellmark\\Cubrix";
constexpr const char kFoldersKey[] = "SOFTWARE\\Kellmark\\Cubrix\\Folders";

extern std::string RegistryKey;       // kProductKey
extern std::string WorkingDirectory;  // the registry value, with a backslash added when it lacks one
extern std::string CursorsFolder;     // WorkingDirectory + "Cursors\"
extern std::string PaintersFolder;    // WorkingDirectory + "Painters\"

// Fills the folder set from HKCU\<RegistryKey>\Folders; a missing key is reported and leaves it relative.
void ReadFolders();
