// d3dx.dll loaded by file and called through GetProcAddress, as the view calls it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/harness/matrix.h"
#include "tests/harness/test_folder.h"
#include "runtime/graphics_binding.h"

using namespace harness;

namespace {

// An absolute bound. The largest result compared with it here is the dot product 32, where
// neighbouring floats lie about 4e-6 apart, so it leaves room for only a couple of rounding steps.
constexpr float kTolerance = 1e-5f;

class D3DXTest : public ::testing::Test {
protected:
    // Runs once before the first test; the handle it stores is shared by the whole suite.
    static void SetUpTestSuite() {
        library_ = LoadLibraryA((TestProgramFolder() + "..\\runnable\\d3dx.dll").c_str());
    }
    // A fatal failure in SetUp makes the test framework skip the test body, so no test looks up
    // names or reads headers through a null handle.
    void SetUp() override { ASSERT_NE(library_, nullptr); }

    template <typename Proc>
    static Proc Get(const char *name) {
        FARPROC p = GetProcAddress(library_, name);
        // EXPECT rather than ASSERT: the fatal macros return without a value, which a function
        // with a result does not allow.
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<Proc>(reinterpret_cast<void *>(p));
    }

    static HMODULE library_;
};
HMODULE D3DXTest::library_ = nullptr;

// p * M for a row vector p with w = 1.
D3DXVECTOR3 Transform(const D3DXVECTOR3 &p, const D3DXMATRIX &m) {
    // The fourth column is not read and w is not computed, so this fits matrices whose last column
    // is 0, 0, 0, 1.
    D3DXVECTOR3 r;
    r.x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    r.y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    r.z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    return r;
}

void ExpectVectorNear(const D3DXVECTOR3 &a, float x, float y, float z) {
    EXPECT_NEAR(a.x, x, kTolerance);
    EXPECT_NEAR(a.y, y, kTolerance);
    EXPECT_NEAR(a.z, z, kTolerance);
}

// Signs count: q and -q describe the same rotation, but only the expected one of the two passes.
void ExpectQuaternionNear(const D3DXQUATERNION &q, float x, float y, float z, float w) {
    EXPECT_NEAR(q.x, x, kTolerance);
    EXPECT_NEAR(q.y, y, kTolerance);
    EXPECT_NEAR(q.z, z, kTolerance);
    EXPECT_NEAR(q.w, w, kTolerance);
}

const D3DXMATRIX kA = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
// The order of the factors shows in the product: its first element is 1*2 + 2*0 + 3*1 + 4*0 = 5,
// while kB * kA would start with 11.
const D3DXMATRIX kB = Rows({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 2, 0, 0, 4, 0, 1});
// kA * kB worked by hand.
const D3DXMATRIX kAB = Rows({5, 18, 7, 10, 17, 38, 19, 26, 29, 58, 31, 42, 41, 78, 43, 58});

TEST_F(D3DXTest, ExportsExactlyTheTwelveNames) {
    // A loaded module's handle is the address of its image, so each relative address in the
    // headers is simply an offset from base.
    const BYTE *base = reinterpret_cast<const BYTE *>(library_);
    IMAGE_DOS_HEADER dos;
    memcpy(&dos, base, sizeof dos);
    IMAGE_NT_HEADERS nt;  // the headers of the process's own kind, as the library is
    memcpy(&nt, base + dos.e_lfanew, sizeof nt);
    const IMAGE_DATA_DIRECTORY &dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // Zero means there is no export directory; going on would read the image's first bytes as one.
    ASSERT_NE(dir.VirtualAddress, 0u);
    IMAGE_EXPORT_DIRECTORY exports;
    memcpy(&exports, base + dir.VirtualAddress, sizeof exports);
    std::set<std::string> names;
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        DWORD rva;
        // AddressOfNames leads to an array of 32-bit relative addresses, each of a zero-terminated
        // name.
        memcpy(&rva, base + exports.AddressOfNames + i * sizeof rva, sizeof rva);
        names.insert(reinterpret_cast<const char *>(base + rva));
    }
    const std::set<std::string> expected = {
        "D3DXInitialize",          "D3DXUnitialize",         "D3DXMatrixIdentity",
        "D3DXMatrixTranslation",   "D3DXQuaternionIdentity", "D3DXVec3Cross",
        "D3DXVec3Dot",             "D3DXQuaternionConjugate", "D3DXMatrixRotationQuaternion",
        "D3DXMatrixTranspose",     "D3DXMatrixMultiply",     "D3DXQuaternionMultiply"};
    EXPECT_EQ(names, expected);
}

TEST_F(D3DXTest, InitializeSucceeds) {
    EXPECT_EQ(Get<D3DXInitializeProc>("D3DXInitialize")(), S_OK);
    // The export table spells this name without the second "ni", unlike the pointer type; the
    // lookup must use the exported spelling.
    Get<D3DXUninitializeProc>("D3DXUnitialize")();
}

TEST_F(D3DXTest, IdentityAndTranslation) {
    // Starting from kA rather than zeros makes any element the call leaves unwritten show up.
    D3DXMATRIX m = kA;
    EXPECT_EQ(Get<D3DXMatrixIdentityProc>("D3DXMatrixIdentity")(&m), &m);
    ExpectMatrixNear(m, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    m = kA;
    Get<D3DXMatrixTranslationProc>("D3DXMatrixTranslation")(&m, 2.0f, -3.0f, 0.5f);
    ExpectMatrixNear(m, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -3, 0.5f, 1}));
    // Row vectors: the translation lands on a point.
    ExpectVectorNear(Transform(D3DXVECTOR3{1, 1, 1}, m), 3, -2, 1.5f);

    D3DXQUATERNION q{5, 6, 7, 8};
    Get<D3DXQuaternionIdentityProc>("D3DXQuaternionIdentity")(&q);
    ExpectQuaternionNear(q, 0, 0, 0, 1);
}

TEST_F(D3DXTest, TransposeAlsoInPlace) {
    auto transpose = Get<D3DXMatrixTransposeProc>("D3DXMatrixTranspose");
    const D3DXMATRIX expected = Rows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16});
    D3DXMATRIX out;
    transpose(&out, &kA);
    ExpectMatrixNear(out, expected);
    D3DXMATRIX same = kA;
    // Written element by element straight into its input, the 5 would replace the 2 before the 2
    // was read, and both places would end up with 5.
    transpose(&same, &same);
    ExpectMatrixNear(same, expected);
}

TEST_F(D3DXTest, MultiplyIsAThenBAlsoWhenOutIsAnInput) {
    auto multiply = Get<D3DXMatrixMultiplyProc>("D3DXMatrixMultiply");
    D3DXMATRIX out;
    multiply(&out, &kA, &kB);
    ExpectMatrixNear(out, kAB);

    D3DXMATRIX a = kA;
    // The first row needs its old values to the end: with 5 and 18 already stored over 1 and 2,
    // the third element would come out as 11 instead of 7.
    multiply(&a, &a, &kB);
    ExpectMatrixNear(a, kAB);

    D3DXMATRIX b = kB;
    // Here the second factor is at risk: once the first result row has replaced kB's, the next row
    // would start with 5*5 + 7*1 = 32 instead of 17.
    multiply(&b, &kA, &b);
    ExpectMatrixNear(b, kAB);

    // A translation then a scale: the point is moved first.
    D3DXMATRIX t, s = Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    Get<D3DXMatrixTranslationProc>("D3DXMatrixTranslation")(&t, 1, 0, 0);
    multiply(&t, &t, &s);
    ExpectVectorNear(Transform(D3DXVECTOR3{0, 0, 0}, t), 2, 0, 0);
}

TEST_F(D3DXTest, CrossAndDot) {
    auto cross = Get<D3DXVec3CrossProc>("D3DXVec3Cross");
    auto dot = Get<D3DXVec3DotProc>("D3DXVec3Dot");
    D3DXVECTOR3 x{1, 0, 0}, y{0, 1, 0}, out;
    cross(&out, &x, &y);
    ExpectVectorNear(out, 0, 0, 1);
    D3DXVECTOR3 a{1, 2, 3}, b{4, 5, 6};
    // In place again: with x already overwritten by -3, y would become 3*4 + 3*6 = 30 instead of
    // 3*4 - 1*6 = 6.
    cross(&a, &a, &b);
    ExpectVectorNear(a, -3, 6, -3);
    // A fresh vector, since a now holds the cross product; 1*4 + 2*5 + 3*6 = 32.
    D3DXVECTOR3 c{1, 2, 3};
    EXPECT_NEAR(dot(&c, &b), 32.0f, kTolerance);
}

TEST_F(D3DXTest, ConjugateNegatesTheVectorPart) {
    D3DXQUATERNION q{1, -2, 3, 4};
    Get<D3DXQuaternionConjugateProc>("D3DXQuaternionConjugate")(&q, &q);
    ExpectQuaternionNear(q, -1, 2, -3, 4);
}

// A quarter turn about each axis sends the unit vectors where the row-vector convention says.
struct QuarterTurn {
    D3DXQUATERNION q;
    D3DXVECTOR3 from, to;
};

TEST_F(D3DXTest, RotationMatrixOfQuarterTurns) {
    auto rotation = Get<D3DXMatrixRotationQuaternionProc>("D3DXMatrixRotationQuaternion");
    // Sine and cosine of 45 degrees, because a quaternion holds half the angle of its turn.
    const float s = std::sqrt(0.5f);
    const QuarterTurn cases[] = {
        {{0, 0, s, s}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, s, s}, {0, 1, 0}, {-1, 0, 0}},
        {{s, 0, 0, s}, {0, 1, 0}, {0, 0, 1}}, {{s, 0, 0, s}, {0, 0, 1}, {0, -1, 0}},
        {{0, s, 0, s}, {0, 0, 1}, {1, 0, 0}}, {{0, s, 0, s}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const QuarterTurn &c : cases) {
        SCOPED_TRACE(::testing::Message() << "q " << c.q.x << " " << c.q.y << " " << c.q.z);
        D3DXMATRIX m = kA;
        // For the turn about z, the first row becomes 1 - 2*s*s = 0 and 2*s*s = 1, which sends x
        // to y.
        rotation(&m, &c.q);
        ExpectVectorNear(Transform(c.from, m), c.to.x, c.to.y, c.to.z);
        // Transform does not read _44, so it needs its own check; kA had left 16 there.
        EXPECT_NEAR(m._44, 1.0f, kTolerance);
        EXPECT_NEAR(m._41, 0.0f, kTolerance);
    }
}

TEST_F(D3DXTest, QuaternionMultiplyIsFirstThenSecond) {
    auto multiply = Get<D3DXQuaternionMultiplyProc>("D3DXQuaternionMultiply");
    auto rotation = Get<D3DXMatrixRotationQuaternionProc>("D3DXMatrixRotationQuaternion");
    const float s = std::sqrt(0.5f);
    const D3DXQUATERNION aboutZ{0, 0, s, s}, aboutX{s, 0, 0, s};
    D3DXQUATERNION q;
    // The sign of y reveals the order: the cross product of the two vector parts gives -0.5 here
    // and would give +0.5 with the factors swapped.
    multiply(&q, &aboutZ, &aboutX);
    // Hamilton product aboutX * aboutZ.
    ExpectQuaternionNear(q, 0.5f, -0.5f, 0.5f, 0.5f);
    // x goes to y under the turn about z, then y to z under the turn about x.
    D3DXMATRIX m;
    rotation(&m, &q);
    ExpectVectorNear(Transform(D3DXVECTOR3{1, 0, 0}, m), 0, 0, 1);

    D3DXQUATERNION first = aboutZ, second = aboutX;
    multiply(&first, &first, &second);
    ExpectQuaternionNear(first, 0.5f, -0.5f, 0.5f, 0.5f);
    // The call above overwrote first; second still holds the turn about x.
    first = aboutZ;
    multiply(&second, &first, &second);
    ExpectQuaternionNear(second, 0.5f, -0.5f, 0.5f, 0.5f);

    // A rotation followed by its conjugate is none.
    D3DXQUATERNION back;
    Get<D3DXQuaternionConjugateProc>("D3DXQuaternionConjugate")(&back, &aboutZ);
    // The z parts cancel, s*s - s*s = 0, and w is s*s + s*s = 1.
    multiply(&q, &aboutZ, &back);
    ExpectQuaternionNear(q, 0, 0, 0, 1);
}

}  // namespace
