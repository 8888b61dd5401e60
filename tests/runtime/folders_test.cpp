// ReadFolders against real keys in the test prefix, with its message box answered by the watcher.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness/msgbox_watcher.h"
#include "runtime/folders.h"

namespace {


bool KeyExists(const char *key) {
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// Puts the Folders key back as the test found it.
class FoldersKeyRestorer {
public:
    FoldersKeyRestorer() : productExisted_(KeyExists(kProductKey)), foldersExisted_(KeyExists(kFoldersKey)) {
        HKEY h;
        if (foldersExisted_ && RegOpenKeyExA(HKEY_CURRENT_USER, kFoldersKey, 0, KEY_READ, &h) == ERROR_SUCCESS) {
            DWORD size = 0;
            if (RegQueryValueExA(h, "WorkingDirectory", nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
                data_.resize(size);
                RegQueryValueExA(h, "WorkingDirectory", nullptr, &type_, data_.data(), &size);
                hadValue_ = true;
            }
            RegCloseKey(h);
        }
    }
    ~FoldersKeyRestorer() {
        if (!foldersExisted_) {
            RegDeleteKeyA(HKEY_CURRENT_USER, kFoldersKey);
            if (!productExisted_) RegDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
            return;
        }
        HKEY h;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kFoldersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
            ERROR_SUCCESS)
            return;
        if (hadValue_)
            RegSetValueExA(h, "WorkingDirectory", 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
        else
            RegDeleteValueA(h, "WorkingDirectory");
        RegCloseKey(h);
    }

private:
    bool productExisted_, foldersExisted_;
    bool hadValue_ = false;
    DWORD type_ = REG_NONE;
    std::vector<BYTE> data_;
};

enum class Stored { NoKey, NoValue, String, Number };

struct FoldersCase {
    const char *name;
    Stored stored;
    const char *value;  // for Stored::String
    const char *workingDirectory, *cursors, *painters;
    std::vector<std::string> messages;
};

void PrepareKey(const FoldersCase &c) {
    RegDeleteKeyA(HKEY_CURRENT_USER, kFoldersKey);
    if (c.stored == Stored::NoKey) return;
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kFoldersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    if (c.stored == Stored::String) {
        RegSetValueExA(h, "WorkingDirectory", 0, REG_SZ, reinterpret_cast<const BYTE *>(c.value),
                       static_cast<DWORD>(strlen(c.value) + 1));
    } else if (c.stored == Stored::Number) {
        const DWORD number = 42;
        RegSetValueExA(h, "WorkingDirectory", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number),
                       sizeof number);
    }
    RegCloseKey(h);
}

class ReadFoldersTest : public ::testing::TestWithParam<FoldersCase> {
protected:
    FoldersKeyRestorer restorer_;
};

TEST_P(ReadFoldersTest, FormsTheFolderSetFromTheRegistry) {
    const FoldersCase &c = GetParam();
    PrepareKey(c);
    // Leftovers from an earlier case must be overwritten.
    WorkingDirectory = CursorsFolder = PaintersFolder = "stale";
    std::vector<std::string> texts;
    {
        MsgBoxWatcher watcher;
        ReadFolders();
        texts = watcher.Texts();
    }
    EXPECT_EQ(texts, c.messages);
    EXPECT_EQ(WorkingDirectory, c.workingDirectory);
    EXPECT_EQ(CursorsFolder, c.cursors);
    EXPECT_EQ(PaintersFolder, c.painters);
    EXPECT_EQ(RegistryKey, "SOFTWARE\\Kellmark\\Cubrix");
    EXPECT_EQ(std::string(kFoldersKey), RegistryKey + "\\Folders");
}

const std::vector<std::string> kNoMessage;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFoldersTest,
    ::testing::Values(
        FoldersCase{"TrailingBackslash", Stored::String, "D:\\Apps\\Viewer\\", "D:\\Apps\\Viewer\\",
                    "D:\\Apps\\Viewer\\Cursors\\", "D:\\Apps\\Viewer\\Painters\\", kNoMessage},
        // The missing separator is added, so the folders lie inside the working directory.
        FoldersCase{"NoTrailingBackslash", Stored::String, "C:\\Data", "C:\\Data\\", "C:\\Data\\Cursors\\",
                    "C:\\Data\\Painters\\", kNoMessage},
        FoldersCase{"TrailingSlash", Stored::String, "C:/Data/", "C:/Data/", "C:/Data/Cursors\\",
                    "C:/Data/Painters\\", kNoMessage},
        FoldersCase{"EmptyValue", Stored::String, "", "", "Cursors\\", "Painters\\", kNoMessage},
        FoldersCase{"NoValue", Stored::NoValue, nullptr, "", "Cursors\\", "Painters\\", kNoMessage},
        // Not a string: taken as no value, without a message.
        FoldersCase{"NumberValue", Stored::Number, nullptr, "", "Cursors\\", "Painters\\", kNoMessage},
        FoldersCase{"MissingKey", Stored::NoKey, nullptr, "", "Cursors\\", "Painters\\",
                    {"Cubrix FOLDERS registry is missing or corrupted"}}),
    [](const ::testing::TestParamInfo<FoldersCase> &info) { return std::string(info.param.name); });

}  // namespace
