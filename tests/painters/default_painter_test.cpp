// TDefaultBarPainter: the material table, the texture variable, and the COM-style basics.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/harness/colour.h"
#include "painters/default_painter.h"

using namespace harness;

namespace {
// The painter writes its constants as they are: only float rounding may differ.
void ExpectColour(const D3DCOLORVALUE &got, const MaterialColour &want) { ExpectMaterialColour(got, want, 1e-6f); }

// Each test starts with a new painter whose one reference the fixture holds and TearDown gives
// back. Google Test runs TearDown even when the assertion in SetUp has failed, hence the null
// check there.
class DefaultPainter : public ::testing::Test {
protected:
    void SetUp() override { painter = CreateDefaultPainter(); ASSERT_NE(painter, nullptr); }
    void TearDown() override { if (painter != nullptr) painter->Release(); }
    IBarPainter *painter = nullptr;
};
}  // namespace

TEST_F(DefaultPainter, MaterialTable) {
    // The expected ambient runs from red at 0 to green at 1000: 250 gives red 1 - 0.25 = 0.75 and
    // green 0.25. Values outside that range, here -1, 1001 and 5000, come out green, and a nonzero
    // selected of either sign counts as selected.
    struct Case { int value, selected; MaterialColour ambient; } cases[] = {
        {0, 0, {1, 0, 0, 1}},     {500, 0, {0.5f, 0.5f, 0, 1}}, {1000, 0, {0, 1, 0, 1}},
        {1001, 1, {0, 1, 0, 1}},  {5000, 7, {0, 1, 0, 1}},      {-1, 0, {0, 1, 0, 1}},
        {250, 1, {0.75f, 0.25f, 0, 1}}, {1, -1, {0.999f, 0.001f, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " selected " << c.selected);
        D3DMATERIAL7 m;
        // Filled with junk so that a field Paint leaves unset fails its check; over zeroed memory
        // the unselected emissive would pass unwritten. The made-up texture pointer below serves
        // the same end and is only compared.
        std::memset(&m, 0xCD, sizeof m);
        IDirectDrawSurface7 *texture = reinterpret_cast<IDirectDrawSurface7 *>(0x1234);
        EXPECT_EQ(painter->Paint(c.value, c.selected, &m, &texture, nullptr), 0);
        EXPECT_EQ(texture, nullptr);
        ExpectColour(m.diffuse, {0.7f, 0.7f, 0.7f, 0.5f});
        ExpectColour(m.ambient, c.ambient);
        if (c.selected != 0) {
            ExpectColour(m.specular, {0.7f, 0.7f, 0.7f, 0.7f});
            ExpectColour(m.emissive, {0.4f, 0.4f, 0.4f, 0.4f});
        } else {
            ExpectColour(m.specular, {0.3f, 0.3f, 0.3f, 0.3f});
            ExpectColour(m.emissive, {0, 0, 0, 0});
        }
        EXPECT_EQ(m.power, 20.0f);
    }
}

TEST_F(DefaultPainter, ExactConstants) {
    D3DMATERIAL7 m;
    IDirectDrawSurface7 *texture = nullptr;
    // Checked for exact equality, since the 1e-6 tolerance of ExpectColour would hide a last-bit
    // difference, which near 0.7 is about 6e-8.
    painter->Paint(0, 1, &m, &texture, nullptr);
    // Single-precision constants, not doubles rounded differently.
    EXPECT_EQ(m.diffuse.r, 0.7f);
    EXPECT_EQ(m.specular.r, 0.7f);
    EXPECT_EQ(m.emissive.r, 0.4f);
    EXPECT_EQ(m.ambient.r, 1.0f);
    EXPECT_EQ(m.ambient.g, 0.0f);
}

TEST_F(DefaultPainter, NameAndRefusedInterfaces) {
    EXPECT_STREQ(painter->GetName(), "Default bar painter");
    // A recognisable value: the refused query must leave the caller's pointer as it was.
    void *ppv = reinterpret_cast<void *>(0x5678);
    EXPECT_EQ(painter->QueryInterface(IID_IUnknown, &ppv), E_NOINTERFACE);
    EXPECT_EQ(ppv, reinterpret_cast<void *>(0x5678));
    painter->AttachDevice(nullptr);  // neither touches the device
    painter->DetachDevice(nullptr);
    EXPECT_EQ(static_cast<TDefaultBarPainter *>(painter)->refCount, 1);
}

namespace {
class CountedPainter : public TDefaultBarPainter {
public:
    explicit CountedPainter(int *destroyed) : destroyed_(destroyed) {}
    ~CountedPainter() override { ++*destroyed_; }

private:
    int *destroyed_;
};
}  // namespace

TEST(DefaultPainterLifetime, LastReleaseDestroys) {
    int destroyed = 0;
    // The painter starts with one reference, so AddRef answers 2. The last Release deletes it, so
    // it has to come from new, and the count of destructions lives in the test, where it can still
    // be read afterwards.
    IBarPainter *p = new CountedPainter(&destroyed);
    EXPECT_EQ(p->AddRef(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}
