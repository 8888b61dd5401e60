// The registry component, on a key of its own.
#include <gtest/gtest.h>

#include <set>

#include "cubrix.h"
#include "formlib/formlib.h"

using namespace formlib;

namespace {
// The process id in the key's name keeps two runs at the same time out of each other's values. No
// test may count on the key being there at the start: a test that needs it creates it first, with
// OpenKey(key, true).
class RegistryTest : public testing::Test {
protected:
    std::string key = "Software\\cubrix-tests\\formlib-" + std::to_string(GetCurrentProcessId());
    // The type the value is stored with, read past the component; REG_NONE when it is not there.
    DWORD StoredType(const char *name) const {
        DWORD type = REG_NONE;
        // Null data and size pointers ask for the type alone, so a value of any length passes
        // without a buffer.
        if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) != ERROR_SUCCESS)
            return REG_NONE;
        return type;
    }
    void TearDown() override {
        // The child has to go first, because RegDeleteKeyA refuses a key that still has subkeys.
        // Results are ignored, since a key that is already gone is just as good here.
        RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\cubrix-tests");  // only when no other run left a key
    }
};
}  // namespace

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAsked) {
    TRegistry reg;
    // Both refusals must come before the creating call, while the key is still absent; afterwards
    // they would open it.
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
        // An empty string and a missing value both read back as "", so only the StoredType check
        // below can tell that this one was written.
        reg.WriteString("Empty", "");
    }
    TRegistry reg;
    // A leading backslash must lead to the same key that was created without one.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + key));
    EXPECT_EQ("Rainbow painter", reg.ReadString(CUBRIX_ACTIVE_PAINTER_VALUE));
    EXPECT_EQ("", reg.ReadString("Empty"));
    EXPECT_EQ("", reg.ReadString("NoSuchValue"));
    // Strings are stored as such, an empty one too.
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), StoredType(CUBRIX_ACTIVE_PAINTER_VALUE));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), StoredType("Empty"));
    reg.CloseKey();
    // The value still exists, but with the key closed the read gives "" and does not throw.
    EXPECT_EQ("", reg.ReadString(CUBRIX_ACTIVE_PAINTER_VALUE));
}

TEST_F(RegistryTest, NonStringValueIsAnError) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    // The number goes in through the plain API on a second handle, and reg, opened earlier, must
    // still see it.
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
        // Without this line a write that raised nothing would pass unnoticed.
        ADD_FAILURE() << "wrote without a key";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ("Failed to set data for '" CUBRIX_ACTIVE_PAINTER_VALUE "'", e.what());
    }
    { TRegistry creator; ASSERT_TRUE(creator.OpenKey(key, true)); }
    TRegistry readOnly;
    // OpenKeyReadOnly does not create a key, so the creator above has to run first for the write
    // to be what fails.
    ASSERT_TRUE(readOnly.OpenKeyReadOnly(key));
    EXPECT_THROW(readOnly.WriteString(CUBRIX_ACTIVE_PAINTER_VALUE, "x"), ERegistryException);
}

// The readers for callers that must not raise: the exact wide text of either string type, a DWORD only
// of its type and size; anything else reads as nothing and leaves the outputs as they were.
TEST_F(RegistryTest, TextAndDwordReadersTakeOnlyTheirTypes) {
    // Seven UTF-16 units: 16 bytes with the terminator and 14 without, which are the sizes of the
    // string rows below.
    const std::wstring greek = L"C:\\\x03b1\x03b2\x03b3\\";
    const DWORD seven = 7;
    const WORD two = 2;
    struct Case {
        const char *name;
        DWORD type;
        const void *data;
        DWORD size;
        // What the readers must report: text and dword are the expected return values, and
        // expandable counts only where text is true.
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
        // Removes the previous row's value, otherwise the "missing" row would find the binary one.
        // On the first row there is nothing to delete and the call just fails.
        RegDeleteValueA(raw, "Value");
        if (c.data) {
            ASSERT_EQ(ERROR_SUCCESS,
                      RegSetValueExW(raw, L"Value", 0, c.type, static_cast<const BYTE *>(c.data), c.size));
        }
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(key));
        std::wstring text = L"before";
        // Starts as the opposite of the expected flag, so a successful read has to set it and a
        // failed one has to leave it. For the "dword" row it starts true and must stay true.
        bool expandable = !c.expandable;
        EXPECT_EQ(reg.ReadText("Value", text, expandable), c.text);
        EXPECT_EQ(text, c.text ? greek : L"before");
        EXPECT_EQ(expandable, c.text ? c.expandable : !c.expandable);
        DWORD number = 99;
        EXPECT_EQ(reg.ReadDword("Value", number), c.dword);
        // The two-byte row must leave 99 here; a reader that checked the type but not the size
        // would disturb it.
        EXPECT_EQ(number, c.dword ? seven : 99u);
        reg.CloseKey();
        EXPECT_FALSE(reg.ReadText("Value", text, expandable)) << "no key open";
        EXPECT_FALSE(reg.ReadDword("Value", number)) << "no key open";
    }
    RegCloseKey(raw);
}
