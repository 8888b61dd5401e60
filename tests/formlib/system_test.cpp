// The registry component, on a key of its own.
#include <gtest/gtest.h>

#include "formlib/formlib.h"

using namespace formlib;

namespace {
class RegistryTest : public testing::Test {
protected:
    std::string key = "Software\\cubrix-tests\\formlib-" + std::to_string(GetCurrentProcessId());
    // The type the value is stored with, read past the component; REG_NONE when it is not there.
    DWORD StoredType(const char *name) const {
        DWORD type = REG_NONE;
        if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) != ERROR_SUCCESS)
            return REG_NONE;
        return type;
    }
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
        reg.WriteString("ActivePainter", "Rainbow painter");
        reg.WriteString("Empty", "");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + key));
    EXPECT_EQ("Rainbow painter", reg.ReadString("ActivePainter"));
    EXPECT_EQ("", reg.ReadString("Empty"));
    EXPECT_EQ("", reg.ReadString("NoSuchValue"));
    // Strings are stored as such, an empty one too.
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), StoredType("ActivePainter"));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), StoredType("Empty"));
    reg.CloseKey();
    EXPECT_EQ("", reg.ReadString("ActivePainter"));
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
        closed.WriteString("ActivePainter", "x");
        ADD_FAILURE() << "wrote without a key";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ("Failed to set data for 'ActivePainter'", e.what());
    }
    { TRegistry creator; ASSERT_TRUE(creator.OpenKey(key, true)); }
    TRegistry readOnly;
    ASSERT_TRUE(readOnly.OpenKeyReadOnly(key));
    EXPECT_THROW(readOnly.WriteString("ActivePainter", "x"), ERegistryException);
}
