// The host's --efficient option end to end: the view shows the sample as in the default mode while the
// registry value is on, and the value is as it was once the host has ended.
#include <gtest/gtest.h>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "cubrix.h"

namespace {

using namespace harness;

class EfficientE2E : public ::testing::Test {
protected:
    EfficientE2E() : folder_(RunnableFolder()) {}

    // HKCU\<product key> EfficientDrawing: read as a number, or -1 when absent or not a DWORD.
    long long StoredValue() const {
        DWORD value = 0;
        return efficient_.Dword(&value) ? static_cast<long long>(value) : -1;
    }
    // -1 removes the value.
    bool Store(long long value) {
        return value < 0 ? efficient_.Remove() : efficient_.SetDword(static_cast<DWORD>(value));
    }

    ScopedWorkingDirectory folder_;
    // Put back as it was afterwards.
    ScopedRegistryValue efficient_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_EFFICIENT_DRAWING_VALUE};
    MsgBoxWatcher boxes_;
};

TEST_F(EfficientE2E, OptionDrawsTheSampleAndPutsTheValueBack) {
    for (long long previous : {-1LL, 0LL}) {
        SCOPED_TRACE(previous < 0 ? "no value before" : "0 before");
        ASSERT_TRUE(Store(previous));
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
