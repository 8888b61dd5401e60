// Which painters say their Paint is pure, asked as the view asks when a painter becomes active: the sample
// plug-ins and a plug-in written in C do, and get back what they handed out; the built-in painter and a
// painter that says nothing do not; a QueryInterface that faults is caught.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "painters/default_painter.h"
#include "painters/painter_calls.h"
#include "painters/painter_registry.h"
#include "runtime/folders.h"
#include "tests/harness/stub_painter.h"
#include "tests/harness/test_folder.h"

using namespace harness;

namespace {

// The painters of a folder, through the real registry; they stay loaded for good, so a folder is loaded once.
std::vector<IBarPainter *> Loaded(const std::string &folder) {
    PaintersFolder = folder;
    CreatePainterRegistry(PaintersFolder);
    IBarPainter **painters = nullptr;
    uint32_t count = 0;
    GetPainters(painters, count);
    DestroyPainterRegistry();
    std::vector<IBarPainter *> out(painters, painters + count);
    delete[] painters;
    return out;
}

IBarPainter *Named(const std::vector<IBarPainter *> &painters, const char *name) {
    for (IBarPainter *p : painters)
        if (std::strcmp(p->GetName(), name) == 0) return p;
    return nullptr;
}

class FaultingQuery : public StubPainter {
public:
    FaultingQuery() : StubPainter("faulting query") {}
    HRESULT __stdcall QueryInterface(REFIID, void **ppv) override {
        *static_cast<volatile int *>(nullptr) = 1;
        return E_NOINTERFACE;
    }
};

TEST(PurePainters, AnsweredByTheSampleAndCPluginsAndReleased) {
    const std::vector<IBarPainter *> samples = Loaded(TestProgramFolder() + "..\\runnable\\Painters\\");
    const std::vector<IBarPainter *> c = Loaded(TestProgramFolder() + "c_plugins\\");
    const struct Case {
        const std::vector<IBarPainter *> &folder;
        const char *name;
    } cases[] = {{samples, "Blue-white-red scale"}, {samples, "Banded palette"}, {samples, "Checkered texture"},
                 {c, "Pure C painter"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        IBarPainter *painter = Named(k.folder, k.name);
        ASSERT_NE(painter, nullptr);
        const ULONG before = painter->AddRef() - 1;
        painter->Release();
        bool pure = false;
        EXPECT_TRUE(CallQueryPure(painter, pure));
        EXPECT_TRUE(pure);
        // What the answer counted is given back.
        EXPECT_EQ(painter->AddRef() - 1, before);
        painter->Release();
    }
}

TEST(PurePainters, NotAnsweredOrFaulting) {
    IBarPainter *builtIn = CreateDefaultPainter();
    StubPainter silent("silent");
    FaultingQuery faulting;
    bool pure = true;
    EXPECT_TRUE(CallQueryPure(builtIn, pure));
    EXPECT_FALSE(pure) << "the built-in painter answers no interface; the view knows it by its kind";
    pure = true;
    EXPECT_TRUE(CallQueryPure(&silent, pure));
    EXPECT_FALSE(pure);
    pure = true;
    EXPECT_FALSE(CallQueryPure(&faulting, pure));
    EXPECT_FALSE(pure);
    builtIn->Release();
}

}  // namespace
