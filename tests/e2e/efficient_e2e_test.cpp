// The host's --efficient option end to end: the view shows the sample as in the default mode while the
// registry value is on, and the value is as it was once the host has ended.
#include <gtest/gtest.h>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "cubrix.h"

namespace {

using namespace host_driver;

// HKCU\<product key> EfficientDrawing: read as a number, or -1 when absent or not a DWORD.
long long StoredValue() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG r = RegQueryValueExA(key, CUBRIX_EFFICIENT_DRAWING_VALUE, nullptr, &type,
                                    reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
}

// -1 removes the value.
void Store(long long value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD v = static_cast<DWORD>(value);
    if (value < 0) RegDeleteValueA(key, CUBRIX_EFFICIENT_DRAWING_VALUE);
    else RegSetValueExA(key, CUBRIX_EFFICIENT_DRAWING_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), sizeof v);
    RegCloseKey(key);
}

class EfficientE2E : public ::testing::Test {
protected:
    EfficientE2E() : folder_(RunnableFolder()), before_(StoredValue()) {}
    ~EfficientE2E() override { Store(before_); }

    ScopedWorkingDirectory folder_;
    long long before_;
    MsgBoxWatcher boxes_;
};

TEST_F(EfficientE2E, OptionDrawsTheSampleAndPutsTheValueBack) {
    for (long long previous : {-1LL, 0LL}) {
        SCOPED_TRACE(previous < 0 ? "no value before" : "0 before");
        Store(previous);
        HostProcess host;
        ASSERT_TRUE(host.Start({"--efficient", "--sample"})) << HostPath();
        HWND view = host.WaitForView();
        ASSERT_NE(view, nullptr) << host.Errors();
        BringToFront(view);
        EXPECT_EQ(StoredValue(), 1) << "on for the host's calls";
        ClientPicture last;
        EXPECT_TRUE(WaitForPicture(
            view, [](const ClientPicture &p) { return p.CountNonBlack(CentreProbe(p)) * 10 >= Area(CentreProbe(p)) * 8; },
            kDefaultTimeoutMs, &last))
            << "the sample's bars at the centre";
        PostClose(view);
        DWORD code = 99;
        ASSERT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code)) << host.Output();
        EXPECT_EQ(code, 0u) << host.Errors();
        EXPECT_EQ(host.ModalResults(), std::vector<int>{2});
        EXPECT_EQ(StoredValue(), previous) << "put back when the host ends";
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
