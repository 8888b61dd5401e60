// The scene builder: import, clipping, selection, painter and reference counting.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <vector>

#include "scene/value_conversion.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"
#include "tests/harness/recording_device.h"
#include "tests/harness/stub_painter.h"

// Drives the scene builder by calling it and then reading back its fields, vertices, return codes
// and recorded device calls. The fixture hands each of its tests a new scene with one reference.
// Most tests then import a matrix of seven columns, change the clipping, selection or painter, and
// check both what changed and what had to stay. Import stores a bar's bounds and builds its
// corners from them, and clipping later cuts those corners while the bounds remain for a reset.
// Tests without the fixture cover number conversion, destruction on the last release, and the
// order of virtual methods that callers depend on.
TEST(ValueConversion, TruncatesAndKeepsLowWord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction is dropped towards zero, then the low 32 bits are kept: 4294967297 is 2^32 + 1
    // and gives 1, and 2147483648 is 2^31 and gives INT32_MIN. Values outside the 64-bit range,
    // infinities and NaN give 0. The last case is 2^63 - 1024, the largest double below 2^63,
    // whose low word reads as -1024.
    struct Case { double in; int32_t out; } cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0}, {4294967297.0, 1}, {-1.0, -1}, {2147483648.0, INT32_MIN},
        {-4294967296.0, 0}, {nan, 0}, {inf, 0}, {-inf, 0}, {1e30, 0}, {9223372036854775808.0, 0},
        {-9223372036854775808.0, 0}, {9223372036854774784.0, -1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TruncateToInt32Low(c.in), c.out);
    }
}

class SceneBuilder : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // for null before releasing.
    void SetUp() override {
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
    }
    void TearDown() override { if (cubrix != nullptr) cubrix->Release(); }

    // First corner and opposite corner of bar i, as built.
    void ExpectVertices(uint32_t i, float x0, float y0, float z0, float x1, float y1, float z1) {
        SCOPED_TRACE(i);
        const D3DVERTEX *v = cubrix->bars[i]->vertices;
        // The comparison is exact, with no tolerance, so callers must pass the very float that the
        // builder stores.
        EXPECT_EQ(v[0].x, x0);
        EXPECT_EQ(v[0].y, y0);
        EXPECT_EQ(v[0].z, z0);
        EXPECT_EQ(v[6].x, x1);
        EXPECT_EQ(v[6].y, y1);
        EXPECT_EQ(v[6].z, z1);
    }

    TExtendedCubrix *cubrix = nullptr;
};

// Tells which bars it was asked to paint as selected.
class SelectionSeen : public harness::StubPainter {
public:
    // Paint notes the selected flag and then hands the call on to the stub, so painting goes on as
    // it would without the recording.
    SelectionSeen() : StubPainter("selection seen") {}
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        // The parameter hides the member of the same name, so this-> is needed to reach the
        // vector.
        this->selected.push_back(selected);
        return StubPainter::Paint(value, selected, material, texture, device);
    }
    std::vector<int> selected;
};

// A new scene is its maker's alone and draws nothing; what it is given next is drawn whole (no clipping),
// with its own material and no texture (no painter), and none of it selected.
TEST_F(SceneBuilder, StartsEmptyUnclippedUnpaintedAndWithNothingSelected) {
    // Both calls return the count after the change. The pair leaves it at one, which TearDown then
    // releases.
    EXPECT_EQ(cubrix->AddRef(), 2u);
    EXPECT_EQ(cubrix->Release(), 1u);
    EXPECT_EQ(cubrix->Reserved(), 0);
    // The marker is not null, so the check below can tell an untouched pointer from a cleared one.
    // Callers must go by the return code, since a refusal leaves their pointer as it was.
    void *ppv = reinterpret_cast<void *>(0x1234);
    EXPECT_EQ(cubrix->QueryInterface(IID_IUnknown, &ppv), E_NOINTERFACE);
    EXPECT_EQ(ppv, reinterpret_cast<void *>(0x1234));
    RecordingDevice device;
    EXPECT_EQ(cubrix->Draw(&device), 0);
    EXPECT_TRUE(device.calls.empty()) << "nothing to draw";

    ASSERT_EQ(cubrix->ImportData(BarColumns({{0, 0, 0, 2, 2, 2, 10}, {3, 0, 0, 4, 1, 1, 20}}).Matrix()), 1);
    cubrix->material.power = 7.0f;
    EXPECT_EQ(cubrix->Draw(&device), 0);
    // Sixteen calls for two bars make eight a bar; the first carries the material and the second
    // the texture.
    ASSERT_EQ(device.calls.size(), 16u) << "both bars drawn";
    EXPECT_EQ(device.calls[0].material.power, 7.0f) << "the scene's own material";
    EXPECT_EQ(device.calls[1].texture, nullptr);
    ExpectVertices(0, 0, 0, 0, 2, 2, 2);
    ExpectVertices(1, 3, 0, 0, 4, 1, 1);
    SelectionSeen painter;
    cubrix->SetPainter(&painter);
    EXPECT_EQ(cubrix->Draw(&device), 0);
    EXPECT_EQ(painter.selected, (std::vector<int>{0, 0}));
}

TEST_F(SceneBuilder, ImportBuildsBarsInRowOrder) {
    // The first row has a different number in each column, so two swapped columns would show up.
    // The third has its minima above its maxima and a value too large for 32 bits.
    BarColumns m({{0, 1, 2, 3, 4, 5, 2.9}, {-1, -2, -3, 1, 2, 3, -2.9}, {5, 5, 5, 4, 4, 4, 1e10}});
    // Selecting a bar before the import makes the -1 below prove that the import cleared the
    // selection.
    cubrix->SetSelected(1);
    ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1);
    ASSERT_EQ(cubrix->count, 3u);
    EXPECT_EQ(cubrix->selected, -1);
    const EX_BARINFO &b0 = *cubrix->bars[0];
    EXPECT_EQ(b0.minX, 0.0f);
    EXPECT_EQ(b0.minY, 1.0f);
    EXPECT_EQ(b0.minZ, 2.0f);
    EXPECT_EQ(b0.maxX, 3.0f);
    EXPECT_EQ(b0.maxY, 4.0f);
    EXPECT_EQ(b0.maxZ, 5.0f);
    EXPECT_EQ(b0.value, 2);
    EXPECT_EQ(cubrix->bars[1]->value, -2);
    EXPECT_EQ(cubrix->bars[2]->value, 1410065408);  // 10^10 mod 2^32
    ExpectVertices(0, 0, 1, 2, 3, 4, 5);
    ExpectVertices(2, 5, 5, 5, 4, 4, 4);  // inverted rows are not swapped
}

TEST_F(SceneBuilder, DoublesRoundToNearestFloat) {
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218; the tie goes to the
    // even one, 16777216.
    BarColumns m({{0.1, 1.0 / 3, 16777217.0, 1, 1, 1, 0}});
    ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1);
    EXPECT_EQ(cubrix->bars[0]->minX, 0.1f);
    EXPECT_EQ(cubrix->bars[0]->minY, static_cast<float>(1.0 / 3));
    EXPECT_EQ(cubrix->bars[0]->minZ, 16777216.0f);
}

TEST_F(SceneBuilder, WrongColumnCountRefused) {
    BarColumns first({{0, 0, 0, 1, 1, 1, 7}});
    ASSERT_EQ(cubrix->ImportData(first.Matrix()), 1);
    // The address is kept as well as the value, because a refused import must leave the old bars
    // in place and not rebuild equal ones.
    EX_BARINFO *kept = cubrix->bars[0];
    for (unsigned cols : {6u, 8u}) {
        SCOPED_TRACE(cols);
        // The refusal clears the selection, so it is set again on each turn; otherwise the second
        // turn would find -1 whatever the import did.
        cubrix->SetSelected(0);
        // Two rows against the one already held: had the import gone through, the count would be
        // 2.
        BarColumns bad({{9, 9, 9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9, 9, 9}}, cols);
        EXPECT_EQ(cubrix->ImportData(bad.Matrix()), 0);
        EXPECT_EQ(cubrix->selected, -1);
        ASSERT_EQ(cubrix->count, 1u);
        EXPECT_EQ(cubrix->bars[0], kept);
        EXPECT_EQ(kept->value, 7);
    }
}

TEST_F(SceneBuilder, ZeroRowsAndReplacement) {
    BarColumns two({{0, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 2, 2, 2, 2}});
    BarColumns one({{3, 3, 3, 4, 4, 4, 30}});
    BarColumns none({});
    ASSERT_EQ(cubrix->ImportData(two.Matrix()), 1);
    ASSERT_EQ(cubrix->ImportData(one.Matrix()), 1);
    ASSERT_EQ(cubrix->count, 1u);
    EXPECT_EQ(cubrix->bars[0]->value, 30);
    EXPECT_EQ(cubrix->bars[0]->minX, 3.0f);
    // A matrix without rows is a valid import that empties the scene, not a refusal that keeps the
    // old bars.
    EXPECT_EQ(cubrix->ImportData(none.Matrix()), 1);
    EXPECT_EQ(cubrix->count, 0u);
}

TEST_F(SceneBuilder, ClippingAcceptAndRefuse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bar reaches past the box on every side, so each of the six bounds has to be cut, from -1
    // up to 0 and from 2 down to 1.
    BarColumns m({{-1, -1, -1, 2, 2, 2, 0}});
    ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1);
    ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(cubrix->clipping, 1);
    const float box[6] = {0, 1, 0, 1, 0, 1};
    EXPECT_EQ(std::memcmp(cubrix->clipBox, box, sizeof box), 0);
    ExpectVertices(0, 0, 0, 0, 1, 1, 1);

    // Each minimum must be strictly below its maximum. The first three boxes are flat in Y, X and
    // Z, and the last two are inverted in X and Z. After a refusal the earlier box and the corners
    // it cut stay in force.
    struct Case { float b[6]; } refused[] = {
        {{0, 0, 0, 1, 0, 1}}, {{0, 0, 0, 0, 1, 1}}, {{0, 0, 1, 1, 1, 1}}, {{2, 0, 0, 1, 1, 1}},
        {{0, 0, 0, 1, 1, -5}},
    };
    for (const Case &c : refused) {
        EXPECT_EQ(cubrix->SetClipping(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]), 0);
        EXPECT_EQ(cubrix->clipping, 1);
        EXPECT_EQ(std::memcmp(cubrix->clipBox, box, sizeof box), 0);
        ExpectVertices(0, 0, 0, 0, 1, 1, 1);
    }

    // A NaN compares false, so it does not refuse.
    EXPECT_EQ(cubrix->SetClipping(nan, 0, 0, 1, 1, 1), 1);
    // The NaN is stored as given, so code that reads the box can meet one. It needs isnan because
    // NaN does not equal itself.
    EXPECT_TRUE(std::isnan(cubrix->clipBox[TExtendedCubrix::ClipMinX]));
}

TEST_F(SceneBuilder, SecondBoxReplacesFirstAndResetRestores) {
    BarColumns m({{-1, -1, -1, 3, 3, 3, 0}, {0.5, 0.5, 0.5, 0.75, 0.75, 0.75, 0}});
    ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1);
    ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 1, 1, 1), 1);
    // This box reaches further out than the first. Cutting the corners already cut would leave the
    // first bar's X at 0, so getting -0.5 shows that each box is applied to the stored bounds.
    ASSERT_EQ(cubrix->SetClipping(-0.5f, 0.6f, 0, 2, 2, 2.5f), 1);
    ExpectVertices(0, -0.5f, 0.6f, 0, 2, 2, 2.5f);
    ExpectVertices(1, 0.5f, 0.6f, 0.5f, 0.75f, 0.75f, 0.75f);
    // SetClipping takes three minima and then three maxima, but the box is stored as a minimum and
    // maximum for each axis in turn: X is -0.5 to 2, Y 0.6 to 2, Z 0 to 2.5.
    const float box[6] = {-0.5f, 2, 0.6f, 2, 0, 2.5f};
    EXPECT_EQ(std::memcmp(cubrix->clipBox, box, sizeof box), 0);
    EXPECT_EQ(cubrix->ResetClipping(), 1);
    EXPECT_EQ(cubrix->clipping, 0);
    ExpectVertices(0, -1, -1, -1, 3, 3, 3);
    ExpectVertices(1, 0.5f, 0.5f, 0.5f, 0.75f, 0.75f, 0.75f);
}

TEST_F(SceneBuilder, ResetWithoutClippingKeepsVertices) {
    BarColumns m({{0, 0, 0, 1, 2, 3, 0}});
    ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1);
    // A copy of the whole struct lets the comparison below cover the bounds and the value as well
    // as the corners.
    EX_BARINFO before = *cubrix->bars[0];
    EXPECT_EQ(cubrix->ResetClipping(), 1);
    EXPECT_EQ(cubrix->clipping, 0);
    EXPECT_EQ(std::memcmp(cubrix->bars[0], &before, sizeof before), 0);
}

TEST_F(SceneBuilder, ImportWhileClippingKeepsBoxAndBuildsUnclipped) {
    BarColumns first({{0, 0, 0, 1, 1, 1, 0}});
    BarColumns second({{-5, -5, -5, 5, 5, 5, 0}});
    ASSERT_EQ(cubrix->ImportData(first.Matrix()), 1);
    ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 0.5f, 0.5f, 0.5f), 1);
    ASSERT_EQ(cubrix->ImportData(second.Matrix()), 1);
    EXPECT_EQ(cubrix->clipping, 1);
    const float box[6] = {0, 0.5f, 0, 0.5f, 0, 0.5f};
    EXPECT_EQ(std::memcmp(cubrix->clipBox, box, sizeof box), 0);
    // Clipping is still on, yet the new bar has its full corners from -5 to 5: the box cuts bars
    // when it is set, not when they are imported.
    ExpectVertices(0, -5, -5, -5, 5, 5, 5);
}

TEST_F(SceneBuilder, PainterAndSelection) {
    IBarPainter *a = reinterpret_cast<IBarPainter *>(0x100);  // never called: only stored and returned
    IBarPainter *b = reinterpret_cast<IBarPainter *>(0x200);
    // Each call returns the painter it replaces, null if there was none. These made-up addresses
    // also mean that SetPainter must not call AddRef or Release on what it is given.
    EXPECT_EQ(cubrix->SetPainter(a), nullptr);
    EXPECT_EQ(cubrix->SetPainter(b), a);
    EXPECT_EQ(cubrix->SetPainter(nullptr), b);
    EXPECT_EQ(cubrix->SetPainter(a), nullptr);
    // Takes the made-up address out again before TearDown releases the scene.
    cubrix->SetPainter(nullptr);
    // No bars have been imported, so none of these indexes names one. SetSelected stores any index
    // unchecked, and code that uses it must allow for one that matches no bar.
    for (int index : {0, 5, -1, 1000000, INT32_MIN}) {
        EXPECT_EQ(cubrix->SetSelected(index), 1);
        EXPECT_EQ(cubrix->selected, index);
    }
}

namespace {
// Counts its own destruction; the virtual destructor makes Release reach it.
class CountedCubrix : public TExtendedCubrix {
public:
    explicit CountedCubrix(int *destroyed) : destroyed_(destroyed) {}
    ~CountedCubrix() override { ++*destroyed_; }

private:
    int *destroyed_;
};
}  // namespace

TEST(SceneBuilderLifetime, LastReleaseDestroys) {
    // The counter lives outside the object, so it can still be read after the object is gone.
    int destroyed = 0;
    ICubrix *c = new CountedCubrix(&destroyed);
    BarColumns m({{0, 0, 0, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 0}});
    ASSERT_EQ(c->ImportData(m.Matrix()), 1);
    EXPECT_EQ(c->AddRef(), 2u);
    EXPECT_EQ(c->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    // The count reaches zero and the object is destroyed within this call, so c must not be used
    // afterwards.
    EXPECT_EQ(c->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

namespace {
// GCC's ABI on x86 and x86-64: a pointer to a virtual member holds 1 + the slot's byte offset in its first
// word (a word being a pointer's size).
template <class M>
uint32_t Slot(M member) {
    static_assert(sizeof member == 2 * sizeof(uintptr_t), "pointer to member is two words");
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    // On x86-64, slot 3 lies at byte offset 24 and is held as 25, and (25 - 1) / 8 gives 3 again.
    // On x86 the same slot is held as 13, and (13 - 1) / 4 gives 3.
    return static_cast<uint32_t>((words[0] - 1) / sizeof(void *));
}
}  // namespace

TEST(BinaryContract, CubrixSlotOrder) {
    // The cast names one exact signature, so the address stays unambiguous even if the interface
    // offers QueryInterface in more than one form.
    EXPECT_EQ(Slot(static_cast<HRESULT (__stdcall ICubrix::*)(REFIID, void **)>(&ICubrix::QueryInterface)), 0u);
    EXPECT_EQ(Slot(&ICubrix::AddRef), 1u);
    EXPECT_EQ(Slot(&ICubrix::Release), 2u);
    EXPECT_EQ(Slot(&ICubrix::SetPainter), 3u);
    EXPECT_EQ(Slot(&ICubrix::Reserved), 4u);
    // A caller built separately reaches a method by its slot number alone. Adding or moving a
    // virtual method above this one would send such calls to the wrong function.
    EXPECT_EQ(Slot(&ICubrix::SetClipping), 5u);
    EXPECT_EQ(Slot(&ICubrix::ResetClipping), 6u);
    EXPECT_EQ(Slot(&ICubrix::ImportData), 7u);
    EXPECT_EQ(Slot(&ICubrix::Draw), 8u);
    EXPECT_EQ(Slot(&ICubrix::Pick), 9u);
    EXPECT_EQ(Slot(&ICubrix::SetSelected), 10u);
}

TEST(BinaryContract, PainterSlotOrder) {
    EXPECT_EQ(Slot(static_cast<HRESULT (__stdcall IBarPainter::*)(REFIID, void **)>(&IBarPainter::QueryInterface)),
              0u);
    EXPECT_EQ(Slot(&IBarPainter::AddRef), 1u);
    EXPECT_EQ(Slot(&IBarPainter::Release), 2u);
    EXPECT_EQ(Slot(&IBarPainter::GetName), 3u);
    EXPECT_EQ(Slot(&IBarPainter::AttachDevice), 4u);
    // Paint's slot must hold for painters built separately too, since the scene calls it through
    // the interface.
    EXPECT_EQ(Slot(&IBarPainter::Paint), 5u);
    EXPECT_EQ(Slot(&IBarPainter::DetachDevice), 6u);
}

// A picture kept of the scene is compared by its revision alone, so every change a frame shows must count,
// and a refused box, which changes nothing, must not.
TEST_F(SceneBuilder, RevisionCountsEveryChangeAFrameShows) {
    BarColumns bars({{0, 0, 0, 1, 1, 1, 5}});
    BarColumns sixColumns({{0, 0, 0, 1, 1, 5}}, 6);
    // Only the address is used, as a painter that is never called, because no step draws.
    int painter = 0;
    // The steps run in order on one scene and build on each other: the refused box meets clipping
    // that is on, and each "off" step follows the one that switched its setting on. The refused
    // import must count even though the import before it has already left the selection at -1.
    const struct Step {
        const char *what;
        std::function<void()> change;
        bool counts;
    } steps[] = {
        {"import", [&] { cubrix->ImportData(bars.Matrix()); }, true},
        {"refused import (clears the selection)", [&] { cubrix->ImportData(sixColumns.Matrix()); }, true},
        {"selection", [&] { cubrix->SetSelected(0); }, true},
        {"clipping", [&] { cubrix->SetClipping(0, 0, 0, 0.5f, 1, 1); }, true},
        {"refused clipping box", [&] { cubrix->SetClipping(0, 0, 0, 0, 1, 1); }, false},
        {"clipping off", [&] { cubrix->ResetClipping(); }, true},
        {"value filter", [&] { cubrix->SetValueRange(1, 2); }, true},
        {"refused value range", [&] { cubrix->SetValueRange(3, 2); }, false},
        {"value filter off", [&] { cubrix->ResetValueRange(); }, true},
        {"painter", [&] { cubrix->SetPainter(reinterpret_cast<IBarPainter *>(&painter)); }, true},
        {"no painter", [&] { cubrix->SetPainter(nullptr); }, true},
        {"reserved", [&] { cubrix->Reserved(); }, false},
        {"a reference",
         [&] {
             cubrix->AddRef();
             cubrix->Release();
         },
         false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const uint32_t before = cubrix->Revision();
        step.change();
        // Only a difference is required, not a step of one, so a change may raise the revision
        // more than once.
        EXPECT_EQ(cubrix->Revision() != before, step.counts);
    }
}
