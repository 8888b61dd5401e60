#include "module/folders.h"

#include "formlib/formlib.h"
#include "module/message.h"

// In table order: at unload they are released in the reverse order.
std::string RegistryKey = "SOFTWARE\\Kellmark\\Cubrix";
std::string WorkingDirectory;
std::string CursorsFolder;
std::string PaintersFolder;

namespace {

// A value of another type than a string is taken as no value at all: nothing of ours writes one.
std::string ReadWorkingDirectory(formlib::TRegistry &registry) {
    try {
        return registry.ReadString("WorkingDirectory");
    } catch (const formlib::Exception &) {
        return std::string();
    }
}

}  // namespace

void ReadFolders() {
    try {
        formlib::TRegistry registry;
        registry.RootKey = HKEY_CURRENT_USER;
        std::string directory;
        if (registry.OpenKeyReadOnly(RegistryKey + "\\Folders"))
            directory = ReadWorkingDirectory(registry);
        else
            ShowCubrixMessage("Cubrix FOLDERS registry is missing or corrupted");
        // Users write the folder with or without its closing separator; the folders must lie inside it.
        const char last = directory.empty() ? '\\' : directory.back();
        if (last != '\\' && last != '/') directory += '\\';
        WorkingDirectory = directory;
        CursorsFolder = WorkingDirectory + "Cursors\\";
        PaintersFolder = WorkingDirectory + "Painters\\";
        registry.CloseKey();
    } catch (...) {
        // Out of memory while forming the texts: keep whatever is set; the attach goes on.
    }
}
