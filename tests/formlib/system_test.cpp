// The registry component and the file search, on a key and a folder of their own.
#include <gtest/gtest.h>

#include <set>

#include "cubrix.h"
#include "formlib/formlib.h"

using namespace formlib;

namespace {
class RegistryTest : public testing::Test {
protected:
    std::string key = "Software\\cubrix-tests\\formlib-" + std::to_string(GetCurrentProcessId());
    void TearDown() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\cubrix-tests");  // only when no other run left a key
    }
};
}  // namespace

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAsked) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(key));
    EXPECT_FALSE(reg.OpenKey(key, false));
    EXPECT_TRUE(reg.OpenKey(key, true));
    TRegistry again;
    EXPECT_TRUE(again.OpenKey(key, false));
}

TEST_F(RegistryTest, StringRoundTripAndMissingValues) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(CUBRIX_ACTIVE_PAINTER_VALUE, "Rainbow painter");
        reg.WriteString("Empty", "");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + key));
    EXPECT_EQ("Rainbow painter", reg.ReadString(CUBRIX_ACTIVE_PAINTER_VALUE));
    EXPECT_EQ("", reg.ReadString("Empty"));
    EXPECT_EQ("", reg.ReadString("NoSuchValue"));
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_FALSE(reg.ValueExists("NoSuchValue"));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), reg.DataType(CUBRIX_ACTIVE_PAINTER_VALUE));
    EXPECT_EQ(static_cast<DWORD>(REG_NONE), reg.DataType("NoSuchValue"));
    reg.CloseKey();
    EXPECT_EQ("", reg.ReadString(CUBRIX_ACTIVE_PAINTER_VALUE));
}

TEST_F(RegistryTest, NonStringValueIsAnError) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    HKEY raw;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &raw));
    DWORD number = 5;
    RegSetValueExA(raw, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number);
    RegCloseKey(raw);
    EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
}

TEST_F(RegistryTest, FailedWritesRaiseTheirMessage) {
    TRegistry closed;
    try {
        closed.WriteString(CUBRIX_ACTIVE_PAINTER_VALUE, "x");
        ADD_FAILURE() << "wrote without a key";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ("Failed to set data for '" CUBRIX_ACTIVE_PAINTER_VALUE "'", e.what());
    }
    { TRegistry creator; ASSERT_TRUE(creator.OpenKey(key, true)); }
    TRegistry readOnly;
    ASSERT_TRUE(readOnly.OpenKeyReadOnly(key));
    EXPECT_THROW(readOnly.WriteString(CUBRIX_ACTIVE_PAINTER_VALUE, "x"), ERegistryException);
}

// The readers for callers that must not raise: the exact wide text of either string type, a DWORD only
// of its type and size; anything else reads as nothing and leaves the outputs as they were.
TEST_F(RegistryTest, TextAndDwordReadersTakeOnlyTheirTypes) {
    const std::wstring greek = L"C:\\\x03b1\x03b2\x03b3\\";
    const DWORD seven = 7;
    const WORD two = 2;
    struct Case {
        const char *name;
        DWORD type;
        const void *data;
        DWORD size;
        bool text, expandable, dword;
    } cases[] = {
        {"string", REG_SZ, greek.c_str(), static_cast<DWORD>((greek.size() + 1) * 2), true, false, false},
        {"string without its terminator", REG_SZ, greek.c_str(), static_cast<DWORD>(greek.size() * 2), true, false,
         false},
        {"expandable", REG_EXPAND_SZ, greek.c_str(), static_cast<DWORD>((greek.size() + 1) * 2), true, true, false},
        {"dword", REG_DWORD, &seven, 4, false, false, true},
        {"two-byte dword", REG_DWORD, &two, 2, false, false, false},
        {"four bytes of binary", REG_BINARY, &seven, 4, false, false, false},
        {"missing", REG_NONE, nullptr, 0, false, false, false},
    };
    { TRegistry creator; ASSERT_TRUE(creator.OpenKey(key, true)); }
    HKEY raw;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &raw));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteValueA(raw, "Value");
        if (c.data) {
            ASSERT_EQ(ERROR_SUCCESS,
                      RegSetValueExW(raw, L"Value", 0, c.type, static_cast<const BYTE *>(c.data), c.size));
        }
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(key));
        std::wstring text = L"before";
        bool expandable = !c.expandable;
        EXPECT_EQ(reg.ReadText("Value", text, expandable), c.text);
        EXPECT_EQ(text, c.text ? greek : L"before");
        EXPECT_EQ(expandable, c.text ? c.expandable : !c.expandable);
        DWORD number = 99;
        EXPECT_EQ(reg.ReadDword("Value", number), c.dword);
        EXPECT_EQ(number, c.dword ? seven : 99u);
        reg.CloseKey();
        EXPECT_FALSE(reg.ReadText("Value", text, expandable)) << "no key open";
        EXPECT_FALSE(reg.ReadDword("Value", number)) << "no key open";
    }
    RegCloseKey(raw);
}

namespace {
class FileSearchTest : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir = std::string(temp) + "formlib-search-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
        Make("plain.dll", FILE_ATTRIBUTE_NORMAL);
        Make("hidden.dll", FILE_ATTRIBUTE_HIDDEN);
        Make("system.dll", FILE_ATTRIBUTE_SYSTEM);
        Make("readonly.dll", FILE_ATTRIBUTE_READONLY);
        Make("notes.txt", FILE_ATTRIBUTE_NORMAL);
        CreateDirectoryA((dir + "folder.dll").c_str(), nullptr);
    }
    void TearDown() override {
        for (const char *name : {"plain.dll", "hidden.dll", "system.dll", "readonly.dll", "notes.txt"}) {
            SetFileAttributesA((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((dir + name).c_str());
        }
        RemoveDirectoryA((dir + "folder.dll").c_str());
        RemoveDirectoryA(dir.c_str());
    }
    void Make(const char *name, DWORD attributes) {
        HANDLE h = CreateFileA((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
        SetFileAttributesA((dir + name).c_str(), attributes);
    }
    std::set<std::string> Search(const std::string &pattern, int mask) {
        std::set<std::string> found;
        TSearchRec rec;
        for (int rc = FindFirst(dir + pattern, mask, rec); rc == 0; rc = FindNext(rec)) found.insert(rec.Name);
        FindClose(rec);
        EXPECT_EQ(INVALID_HANDLE_VALUE, rec.handle);
        return found;
    }
};
}  // namespace

TEST_F(FileSearchTest, SpecialEntriesMatchOnlyWhenTheMaskHoldsThem) {
    const std::set<std::string> files = {"plain.dll", "hidden.dll", "system.dll", "readonly.dll"};
    EXPECT_EQ(files, Search("*.dll", 0x27));
    EXPECT_EQ((std::set<std::string>{"plain.dll", "readonly.dll"}), Search("*.dll", 0));
    EXPECT_EQ((std::set<std::string>{"plain.dll", "readonly.dll", "hidden.dll"}), Search("*.dll", faHidden));
    std::set<std::string> withFolders = files;
    withFolders.insert("folder.dll");
    EXPECT_EQ(withFolders, Search("*.dll", 0x27 | faDirectory));
}

TEST_F(FileSearchTest, NothingFoundReportsAnErrorAndHoldsNoHandle) {
    TSearchRec rec;
    EXPECT_NE(0, FindFirst(dir + "*.exe", 0x27, rec));
    EXPECT_EQ(INVALID_HANDLE_VALUE, rec.handle);
    EXPECT_NE(0, FindFirst(dir + "missing\\*.dll", 0x27, rec));
    // Only a folder matches the pattern, and folders are not asked for.
    EXPECT_NE(0, FindFirst(dir + "folder*", 0x27, rec));
    EXPECT_EQ(INVALID_HANDLE_VALUE, rec.handle);
}
