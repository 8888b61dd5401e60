// The sample plug-ins of the runnable folder, loaded through the registry as the view gets them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "tests/harness/colour.h"
#include "tests/harness/d3d_context.h"
#include "tests/harness/test_folder.h"
#include "runtime/folders.h"
#include "painters/painter_registry.h"

using namespace harness;

namespace {

// Largest difference allowed between an expected and a painted colour channel.
constexpr float kTolerance = 1e-4f;

// Loads every sample plug-in once for the whole program; they stay loaded for good.
IBarPainter *SamplePainter(const char *name) {
    // The pointer doubles as the loaded flag, so once it is set, later calls go straight to the
    // search.
    static IBarPainter **painters = nullptr;
    static uint32_t count = 0;
    if (!painters) {
        // The folder has to be set first, because the registry is created from it on the next
        // line.
        PaintersFolder = TestProgramFolder() + "..\\runnable\\Painters\\";
        CreatePainterRegistry(PaintersFolder);
        GetPainters(painters, count);
        // The list is still searched after this call, here and in every later test, so the array
        // and its painters must outlive the registry.
        DestroyPainterRegistry();
    }
    for (uint32_t i = 0; i < count; ++i)
        if (std::strcmp(painters[i]->GetName(), name) == 0) return painters[i];
    // An unknown name gives null, which each test asserts against before using the painter.
    return nullptr;
}

struct MaterialCase {
    const char *painter;
    int value;
    MaterialColour diffuse;  // alpha not compared
};

class SampleMaterial : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(SampleMaterial, DiffuseAndAmbientFollowTheValueAndNoTexture) {
    const MaterialCase &c = GetParam();
    IBarPainter *painter = SamplePainter(c.painter);
    ASSERT_NE(painter, nullptr) << c.painter;
    D3DMATERIAL7 m;
    // All bits set makes every float a NaN, so a power that Paint leaves unwritten cannot compare
    // equal to 20.
    std::memset(&m, 0xFF, sizeof m);
    // A non-null dummy that is never dereferenced: it becomes null only if Paint writes it. The
    // device passed below is null, so these painters must work without one.
    IDirectDrawSurface7 *texture = reinterpret_cast<IDirectDrawSurface7 *>(&m);
    painter->Paint(c.value, 0, &m, &texture, nullptr);
    EXPECT_EQ(texture, nullptr);
    ExpectMaterialColour(m.diffuse, c.diffuse, kTolerance, false);
    ExpectMaterialColour(m.ambient, c.diffuse, kTolerance, false);
    EXPECT_EQ(m.power, 20.0f);
}

const char *const kScale = "Blue-white-red scale";
const char *const kBands = "Banded palette";

// The scale runs from blue at 0 through white at 500 to red at 1000. At 250 red and green are
// 250/500 = 0.5; at 750 green and blue have fallen to 0.5. Values outside the range, -50 and 5000,
// take the nearer end colour. In the bands 0 and 99 share a colour, 150 has another, and 650 shows
// the first again, so the palette repeats.
INSTANTIATE_TEST_SUITE_P(Cases, SampleMaterial,
                         ::testing::Values(MaterialCase{kScale, 0, {0, 0, 1}}, MaterialCase{kScale, -50, {0, 0, 1}},
                                           MaterialCase{kScale, 250, {0.5f, 0.5f, 1}},
                                           MaterialCase{kScale, 500, {1, 1, 1}},
                                           MaterialCase{kScale, 750, {1, 0.5f, 0.5f}},
                                           MaterialCase{kScale, 1000, {1, 0, 0}},
                                           MaterialCase{kScale, 5000, {1, 0, 0}},
                                           MaterialCase{kBands, 0, {0.9f, 0.1f, 0.1f}},
                                           MaterialCase{kBands, 99, {0.9f, 0.1f, 0.1f}},
                                           MaterialCase{kBands, 150, {0.9f, 0.6f, 0.1f}},
                                           MaterialCase{kBands, 650, {0.9f, 0.1f, 0.1f}}));

TEST(SamplePlugins, SelectionBrightensTheSpecularAndEmissive) {
    for (const char *name : {kScale, kBands}) {
        IBarPainter *painter = SamplePainter(name);
        ASSERT_NE(painter, nullptr) << name;
        D3DMATERIAL7 plain, selected;
        IDirectDrawSurface7 *texture = nullptr;
        // Both calls use the value 300, so only the selection flag can account for a difference.
        painter->Paint(300, 0, &plain, &texture, nullptr);
        painter->Paint(300, 1, &selected, &texture, nullptr);
        EXPECT_GT(selected.specular.r, plain.specular.r) << name;
        EXPECT_GT(selected.emissive.r, plain.emissive.r) << name;
    }
}

// Reads the checker colours out of the texture the painter hands out.
void ExpectCheckerTexture(IDirectDrawSurface7 *texture) {
    DDSURFACEDESC2 desc = {};
    // DirectDraw checks dwSize and rejects the structure if it is not filled in.
    desc.dwSize = sizeof desc;
    ASSERT_EQ(texture->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 8u);
    EXPECT_EQ(desc.dwHeight, 8u);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE);
    DDSURFACEDESC2 locked = {};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    DWORD texels[2][2];
    // Rows are lPitch bytes apart, which may be more than 8 * 4 = 32; texel (1, 1) is at lPitch +
    // 4. The copy is made before Unlock, after which lpSurface is no longer valid.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(&texels[y][x], static_cast<BYTE *>(locked.lpSurface) + y * locked.lPitch + x * 4, 4);
    texture->Unlock(nullptr);
    // The mask drops the top byte, leaving the colour bits. Neighbours must differ and diagonals
    // match, so each square is one texel wide.
    EXPECT_NE(texels[0][0] & 0xFFFFFF, texels[0][1] & 0xFFFFFF);
    EXPECT_EQ(texels[0][0] & 0xFFFFFF, texels[1][1] & 0xFFFFFF);
    EXPECT_EQ(texels[0][1] & 0xFFFFFF, texels[1][0] & 0xFFFFFF);
}

TEST(SamplePlugins, CheckerPainterOwnsItsTextureFromAttachToDetach) {
    IBarPainter *painter = SamplePainter("Checkered texture");
    ASSERT_NE(painter, nullptr);
    D3dContext context;
    ASSERT_STREQ(context.error(), "");
    painter->AttachDevice(context.device());
    D3DMATERIAL7 m;
    IDirectDrawSurface7 *texture = nullptr;
    painter->Paint(10, 0, &m, &texture, context.device());
    ASSERT_NE(texture, nullptr);
    ExpectCheckerTexture(texture);
    // The painter holds the only reference: it alone releases the texture.
    EXPECT_EQ(texture->AddRef(), 2u);
    // Gives back the reference taken by the AddRef above, leaving the count as it was.
    EXPECT_EQ(texture->Release(), 1u);
    IDirectDrawSurface7 *again = nullptr;
    // Another value and selection must still yield the same texture, not a new one.
    painter->Paint(20, 1, &m, &again, context.device());
    EXPECT_EQ(again, texture);

    painter->DetachDevice(context.device());
    // Starts as the old pointer, so null afterwards proves that Paint cleared it.
    IDirectDrawSurface7 *afterDetach = texture;
    painter->Paint(10, 0, &m, &afterDetach, context.device());
    EXPECT_EQ(afterDetach, nullptr);
}

}  // namespace
