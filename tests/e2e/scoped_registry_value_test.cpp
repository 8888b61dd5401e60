// The host's scoped registry value on keys of its own below HKCU\Software\cubrix-tests: whatever the scope
// did, the key and the value are there at the end as they were at the start, type and bytes alike, and the
// keys it made go again unless they hold keys of their own. Read and written past the class, with the plain
// registry functions. The tests' own scopes of the product's values are put back even when a test dies.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "cubrix.h"
#include "host/scoped_registry_value.h"
#include "tests/harness/registry_values.h"

namespace {

static_assert(!std::is_copy_constructible<ScopedRegistryValue>::value, "one owner puts the value back");
static_assert(!std::is_copy_assignable<ScopedRegistryValue>::value, "one owner puts the value back");

const char kTests[] = "Software\\cubrix-tests";
const char kValue[] = "Value";

bool KeyExists(const std::string &key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// What the registry holds: the key, and the value's type and bytes (as the wide functions see them).
struct Stored {
    bool key = false, value = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    bool operator==(const Stored &o) const {
        return key == o.key && value == o.value && (!value || (type == o.type && bytes == o.bytes));
    }
};

void PrintTo(const Stored &s, std::ostream *os) {
    *os << (s.key ? "key" : "no key");
    if (!s.value) {
        *os << ", no value";
        return;
    }
    *os << ", type " << s.type << ", " << s.bytes.size() << " bytes:";
    for (BYTE b : s.bytes) *os << ' ' << static_cast<int>(b);
}

Stored Read(const std::string &key) {
    Stored s;
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return s;
    s.key = true;
    DWORD size = 0;
    if (RegQueryValueExW(h, L"Value", nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
        s.bytes.resize(size);
        s.value = RegQueryValueExW(h, L"Value", nullptr, &s.type, s.bytes.data(), &size) == ERROR_SUCCESS;
        s.bytes.resize(size);
    }
    RegCloseKey(h);
    return s;
}

void Write(const std::string &key, const Stored &s) {
    if (!s.key) return;
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    if (s.value) {
        EXPECT_EQ(RegSetValueExW(h, L"Value", 0, s.type, s.bytes.data(), static_cast<DWORD>(s.bytes.size())),
                  ERROR_SUCCESS);
    }
    RegCloseKey(h);
}

Stored Value(DWORD type, const void *data, size_t size) {
    Stored s;
    s.key = s.value = true;
    s.type = type;
    s.bytes.assign(static_cast<const BYTE *>(data), static_cast<const BYTE *>(data) + size);
    return s;
}

class ScopedRegistryValueTest : public ::testing::Test {
protected:
    // A key of this run's own, and two levels below it the key the cases use.
    void SetUp() override {
        ASSERT_FALSE(KeyExists(base_)) << "left by an earlier run: " << base_;
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, base_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    void TearDown() override {
        for (const std::string &key : {leaf_ + "\\Child", leaf_, middle_, base_})
            RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, kTests);  // only when no other run left a key
    }

    const std::string base_ = std::string(kTests) + "\\scoped-value-" + std::to_string(GetCurrentProcessId());
    const std::string middle_ = base_ + "\\Middle";
    const std::string leaf_ = middle_ + "\\Leaf";
};

TEST_F(ScopedRegistryValueTest, PutsBackWhatWasThereWhateverTheScopeDid) {
    const wchar_t text[] = L"\u03b2\u03b9\u03b2\u03bb\u03af\u03bf C:\\";  // outside the code page
    const BYTE odd[3] = {1, 2, 3};
    const DWORD five = 5;
    struct Before {
        const char *name;
        Stored stored;
    };
    Stored keyOnly;
    keyOnly.key = true;
    const Before befores[] = {
        {"no key", Stored()},
        {"the key without the value", keyOnly},
        {"a string", Value(REG_SZ, text, sizeof text)},
        {"three bytes", Value(REG_BINARY, odd, sizeof odd)},
        {"no bytes", Value(REG_BINARY, nullptr, 0)},
        {"a number", Value(REG_DWORD, &five, sizeof five)},
    };
    const wchar_t expandable[] = L"%CUBRIX%\\\u03b1";
    struct Scope {
        const char *name;
        std::function<bool(ScopedRegistryValue &, const std::string &key)> run;
    };
    const Scope scopes[] = {
        {"set a string", [](ScopedRegistryValue &v, const std::string &) { return v.SetString("D:\\other\\"); }},
        {"set a number", [](ScopedRegistryValue &v, const std::string &) { return v.SetDword(7); }},
        {"set wide bytes",
         [&](ScopedRegistryValue &v, const std::string &) {
             return v.Set(REG_EXPAND_SZ, expandable, sizeof expandable);
         }},
        {"remove the value", [](ScopedRegistryValue &v, const std::string &) { return v.Remove(); }},
        {"set, then remove the key",
         [](ScopedRegistryValue &v, const std::string &key) {
             return v.SetDword(1) && RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str()) == ERROR_SUCCESS;
         }},
        {"nothing", [](ScopedRegistryValue &, const std::string &) { return true; }},
    };
    for (const Before &before : befores) {
        for (const Scope &scope : scopes) {
            SCOPED_TRACE(std::string(before.name) + ", " + scope.name);
            Write(leaf_, before.stored);
            {
                ScopedRegistryValue value(HKEY_CURRENT_USER, leaf_, kValue);
                ASSERT_TRUE(scope.run(value, leaf_));
            }
            EXPECT_EQ(Read(leaf_), before.stored);
            EXPECT_EQ(KeyExists(middle_), before.stored.key) << "a key made in the scope goes, one above it too";
            EXPECT_TRUE(KeyExists(base_)) << "a key there before stays";
            RegDeleteKeyA(HKEY_CURRENT_USER, leaf_.c_str());
            RegDeleteKeyA(HKEY_CURRENT_USER, middle_.c_str());
        }
    }
}

// A key made in the scope that has come to hold a key of its own loses the value and nothing else.
TEST_F(ScopedRegistryValueTest, AKeyMadeInTheScopeWithKeysOfItsOwnStays) {
    {
        ScopedRegistryValue value(HKEY_CURRENT_USER, leaf_, kValue);
        ASSERT_TRUE(value.SetString("kept?"));
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (leaf_ + "\\Child").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &h, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    EXPECT_TRUE(KeyExists(leaf_ + "\\Child"));
    EXPECT_TRUE(KeyExists(middle_));
    Stored keyOnly;
    keyOnly.key = true;
    EXPECT_EQ(Read(leaf_), keyOnly);
}

// What the value holds, read through the class: strings in the code page as the ANSI functions give them,
// a number only from a DWORD of four bytes.
TEST_F(ScopedRegistryValueTest, ReadsTheValueAsTheRegistryHoldsIt) {
    ScopedRegistryValue value(HKEY_CURRENT_USER, leaf_, kValue);
    EXPECT_FALSE(value.Exists());
    EXPECT_EQ(value.Type(), static_cast<DWORD>(REG_NONE));
    EXPECT_EQ(value.String(), "");
    DWORD number = 99;
    EXPECT_FALSE(value.Dword(&number));

    ASSERT_TRUE(value.SetString("C:\\Cubrix files\\"));
    const wchar_t wide[] = L"C:\\Cubrix files\\";
    EXPECT_EQ(Read(leaf_), Value(REG_SZ, wide, sizeof wide)) << "as RegSetValueExA writes it";
    EXPECT_TRUE(value.Exists());
    EXPECT_EQ(value.Type(), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.String(), "C:\\Cubrix files\\");
    EXPECT_FALSE(value.Dword(&number));

    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, leaf_.c_str(), 0, KEY_WRITE, &h), ERROR_SUCCESS);
    RegSetValueExA(h, kValue, 0, REG_SZ, reinterpret_cast<const BYTE *>("written A"), 10);
    RegCloseKey(h);
    EXPECT_EQ(value.String(), "written A");

    ASSERT_TRUE(value.SetDword(42));
    EXPECT_EQ(value.Type(), static_cast<DWORD>(REG_DWORD));
    ASSERT_TRUE(value.Dword(&number));
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(value.String(), "") << "not a string";

    const BYTE four[4] = {1, 0, 0, 0};
    ASSERT_TRUE(value.Set(REG_BINARY, four, sizeof four));
    EXPECT_FALSE(value.Dword(&number)) << "four bytes of binary are not a number";

    ASSERT_TRUE(value.Remove());
    EXPECT_FALSE(value.Exists());
    EXPECT_TRUE(value.Remove()) << "removing what is not there";
    ASSERT_TRUE(value.MakeKey());
    EXPECT_TRUE(KeyExists(leaf_));
    EXPECT_FALSE(value.Exists()) << "making the key leaves the value as it is";
}

// The tests' product values outlive a test process that dies of a fault no one handles: the painter a dying
// test chose is not the next test's.
TEST(ScopedProductValueTest, AFaultNoOneHandlesStillPutsTheValuesBack) {
    harness::ScopedActivePainter outer;
    harness::ScopedValueSettings noSettings;
    ASSERT_TRUE(outer.SetString("Before the fault"));
    EXPECT_EXIT(
        {
            harness::ScopedActivePainter inner;
            inner.SetString(CUBRIX_COLOUR_SCALE_NAME);
            harness::ScopedValueSettings settings;
            settings.Opacity().SetDword(1);
            RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        },
        [](int code) { return code != 0; }, "");
    EXPECT_EQ(outer.String(), "Before the fault");
    EXPECT_FALSE(ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_COLOUR_OPACITY_VALUE).Exists());
}

}  // namespace
