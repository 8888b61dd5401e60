#include "runtime/folders.h"

#include <windows.h>

#include "runtime/message.h"

// In table order: at unload they are released in the reverse order.
std::string RegistryKey = kProductKey;
std::string WorkingDirectory;
std::string CursorsFolder;
std::string PaintersFolder;

namespace {

// Closes the key however the read ends, an out-of-memory one too.
struct OpenedKey {
    HKEY handle = nullptr;
    ~OpenedKey() {
        if (handle) RegCloseKey(handle);
    }
};

// A value of another type than a string is taken as no value at all: nothing of ours writes one.
std::string ReadWorkingDirectory(HKEY key) {
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExA(key, "WorkingDirectory", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "";
    if (type != REG_SZ && type != REG_EXPAND_SZ) return "";
    std::string value(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(key, "WorkingDirectory", nullptr, &type, reinterpret_cast<BYTE *>(&value[0]), &got) !=
        ERROR_SUCCESS)
        return "";
    value.resize(got < value.size() ? got : value.size());
    // The stored size counts the terminator when there is one.
    const size_t end = value.find('\0');
    if (end != std::string::npos) value.resize(end);
    return value;
}

}  // namespace

void ReadFolders() {
    try {
        OpenedKey key;
        std::string directory;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (RegistryKey + "\\Folders").c_str(), 0, KEY_READ, &key.handle) ==
            ERROR_SUCCESS)
            directory = ReadWorkingDirectory(key.handle);
        else
            ShowCubrixMessage("Cubrix FOLDERS registry is missing or corrupted");
        // Users write the folder with or without its closing separator; the folders must lie inside it.
        const char last = directory.empty() ? '\\' : directory.back();
        if (last != '\\' && last != '/') directory += '\\';
        WorkingDirectory = directory;
        CursorsFolder = WorkingDirectory + "Cursors\\";
        PaintersFolder = WorkingDirectory + "Painters\\";
    } catch (...) {
        // Out of memory while forming the texts: keep whatever is set; the attach goes on.
    }
}
