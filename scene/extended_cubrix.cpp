#include "scene/extended_cubrix.h"

#include <cstdint>
#include <new>

#include "scene/value_conversion.h"

TExtendedCubrix *CreateCubrix() { return new (std::nothrow) TExtendedCubrix(); }

TExtendedCubrix::TExtendedCubrix()
    : refCount(0), count(0), selected(-1), bars(nullptr), painter(nullptr), clipping(0), clipBox(), material(),
      revision(0), valueFilter(0), valueLowest(0), valueHighest(0) {
    InterlockedExchange(&refCount, 1);
}

TExtendedCubrix::~TExtendedCubrix() { FreeBars(); }

void TExtendedCubrix::FreeBars() {
    // The slice's faces were the old bars'; the slice itself stays, as the clipping and the filter do.
    for (int axis = 0; axis < 3; ++axis) {
        slice.facesMade[axis] = false;
        std::vector<float>().swap(slice.faces[axis]);
    }
    for (uint32_t i = 0; i < count; ++i) delete bars[i];
    delete[] bars;
    bars = nullptr;
    count = 0;
}

HRESULT __stdcall TExtendedCubrix::QueryInterface(REFIID, void **) { return E_NOINTERFACE; }

ULONG __stdcall TExtendedCubrix::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount)); }

ULONG __stdcall TExtendedCubrix::Release() {
    const LONG left = InterlockedDecrement(&refCount);
    if (left != 0) return static_cast<ULONG>(left);
    delete this;
    return 0;
}

IBarPainter *__stdcall TExtendedCubrix::SetPainter(IBarPainter *newPainter) {
    IBarPainter *previous = painter;
    painter = newPainter;
    Changed();
    return previous;
}

int __stdcall TExtendedCubrix::Reserved() { return 0; }

int __stdcall TExtendedCubrix::SetClipping(float minX, float minY, float minZ, float maxX, float maxY,
                                           float maxZ) {
    // Only an empty box is refused; a NaN bound compares false and gets through.
    if (minX >= maxX || minY >= maxY || minZ >= maxZ) return 0;
    clipBox[ClipMinX] = minX;
    clipBox[ClipMaxX] = maxX;
    clipBox[ClipMinY] = minY;
    clipBox[ClipMaxY] = maxY;
    clipBox[ClipMinZ] = minZ;
    clipBox[ClipMaxZ] = maxZ;
    clipping = 1;
    Changed();
    for (uint32_t i = 0; i < count; ++i) bars[i]->ClipToBox(minX, minY, minZ, maxX, maxY, maxZ);
    return 1;
}

int __stdcall TExtendedCubrix::ResetClipping() {
    clipping = 0;
    Changed();
    for (uint32_t i = 0; i < count; ++i) bars[i]->RestoreBox();
    return 1;
}

bool TExtendedCubrix::SetValueRange(double lowest, double highest) {
    // Written so that a NaN on either side is refused too.
    if (!(lowest <= highest)) return false;
    valueLowest = lowest;
    valueHighest = highest;
    valueFilter = 1;
    Changed();
    return true;
}

void TExtendedCubrix::ResetValueRange() {
    valueFilter = 0;
    Changed();
}

namespace {

// Whether the address space and the commit the system has left can take bytes more: asked before the
// previous bars go, so that a matrix too large for them keeps the scene as it is.
bool MemoryLeftFor(uint64_t bytes) {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return true;  // unknown: the allocations themselves will tell
    return bytes <= status.ullAvailVirtual && bytes <= status.ullAvailPageFile;
}

}  // namespace

int __stdcall TExtendedCubrix::ImportData(const BarMatrix *matrix) {
    return Import(matrix) == ImportOutcome::Imported ? 1 : 0;
}

TExtendedCubrix::ImportOutcome TExtendedCubrix::Import(const BarMatrix *matrix) {
    // Counted at the start: every way out of the import changes the scene (a refused matrix the selection).
    selected = -1;
    Changed();
    if (matrix == nullptr || matrix->cols != 7) return ImportOutcome::Refused;
    const uint32_t rows = matrix->rows;
    // A missing column array or column is refused like a wrong shape, before the old bars go.
    if (rows > 0) {
        if (matrix->columns == nullptr) return ImportOutcome::Refused;
        for (int c = 0; c < 7; ++c)
            if (matrix->columns[c] == nullptr) return ImportOutcome::Refused;
    }
    // More rows than the address space can hold, or than the memory left can: refused before the old bars
    // go and before the array's byte count could overflow.
    if (rows > SIZE_MAX / kBytesPerBar || !MemoryLeftFor(rows * kBytesPerBar)) return ImportOutcome::OutOfMemory;
    if (rows == 0) {
        FreeBars();
        return ImportOutcome::Imported;
    }
    // The new bars are all made before the old ones go: running out of memory part way frees what was made
    // and keeps the previous scene; no exception may leave this call.
    EX_BARINFO **made = new (std::nothrow) EX_BARINFO *[rows];
    if (made == nullptr) return ImportOutcome::OutOfMemory;
    double *const *col = matrix->columns;
    for (uint32_t i = 0; i < rows; ++i) {
        made[i] = new (std::nothrow) EX_BARINFO(TruncateToInt32Low(col[6][i]), static_cast<float>(col[0][i]),
                                                static_cast<float>(col[1][i]), static_cast<float>(col[2][i]),
                                                static_cast<float>(col[3][i]), static_cast<float>(col[4][i]),
                                                static_cast<float>(col[5][i]));
        if (made[i] == nullptr) {
            for (uint32_t k = 0; k < i; ++k) delete made[k];
            delete[] made;
            return ImportOutcome::OutOfMemory;
        }
    }
    FreeBars();
    bars = made;
    count = rows;
    // A slice in force steps among the new bars' faces: made now, so that no step waits for them.
    if (SliceOn()) SliceFaces(slice.axis);
    return ImportOutcome::Imported;
}

int __stdcall TExtendedCubrix::SetSelected(int index) {
    selected = index;
    Changed();
    return 1;
}
