// TExtendedCubrix: the one implementation of ICubrix.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/scene_builder.h"

class TExtendedCubrix : public ICubrix {
public:
    TExtendedCubrix();

    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override;
    ULONG __stdcall AddRef() override;
    ULONG __stdcall Release() override;
    IBarPainter *__stdcall SetPainter(IBarPainter *painter) override;
    int __stdcall Reserved() override;
    int __stdcall SetClipping(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) override;
    int __stdcall ResetClipping() override;
    int __stdcall ImportData(const BarMatrix *matrix) override;
    HRESULT __stdcall Draw(IDirect3DDevice7 *device) override;
    HRESULT __stdcall Pick(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y) override;
    int __stdcall SetSelected(int index) override;
    virtual ~TExtendedCubrix();
    // The efficient mode's pick (pick_narrowing.cpp): the same bar and record as Pick, with the device
    // transforming only the bars whose screen rectangle can hold the point.
    HRESULT PickNarrowed(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y);
    // Pick's work on n bars: the indices in among, ascending, or the first n where among is null.
    HRESULT PickAmong(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y, const uint32_t *among,
                      uint32_t n);
    // ImportData's work, with why a matrix was not taken: its shape, or the memory its bars would need (then
    // the previous bars stay, as they do for a wrong shape). ImportData gives 1 for Imported, else 0.
    enum class ImportOutcome { Imported, Refused, OutOfMemory };
    ImportOutcome Import(const BarMatrix *matrix);
    // What one bar costs the import: its pointer and its record.
    static constexpr uint64_t kBytesPerBar = sizeof(EX_BARINFO *) + sizeof(EX_BARINFO);
    // Draw's picture with one triangle list per bar or per run of equal bars (list_drawing.cpp).
    HRESULT DrawLists(IDirect3DDevice7 *device, bool mergeEqual, const uint32_t *order = nullptr);
    // Draw with the bars taken in another order: order holds every index once (null: as listed). Paint
    // sees the bars in that order, the texture carried along it.
    HRESULT DrawInOrder(IDirect3DDevice7 *device, const uint32_t *order);
    // The selected bar's twelve edges as white lines over whatever is drawn, without light, depth test,
    // blending or texture (the device's states put back after); nothing while no bar is selected or the
    // selected one is hidden (selection_edges.cpp).
    void DrawSelectedEdges(IDirect3DDevice7 *device) const;

    TExtendedCubrix(const TExtendedCubrix &) = delete;
    TExtendedCubrix &operator=(const TExtendedCubrix &) = delete;

    // Indices into clipBox: pairs per axis.
    enum { ClipMinX, ClipMaxX, ClipMinY, ClipMaxY, ClipMinZ, ClipMaxZ };

    volatile LONG refCount;
    uint32_t count;
    int32_t selected;
    EX_BARINFO **bars;
    IBarPainter *painter;
    int32_t clipping;
    float clipBox[6];
    D3DMATERIAL7 material;

    // Changes with every import, clipping change, value filter change, selection change and painter change:
    // whoever keeps a picture of the scene compares this instead of the fields.
    uint32_t Revision() const { return revision; }
    // The value filter, beside the clipping box: while it is on, only the bars whose value lies from lowest
    // to highest (both included) are drawn and can be picked. Off at first. A range with lowest above
    // highest is refused with false and changes nothing, as is a NaN bound.
    bool SetValueRange(double lowest, double highest);
    void ResetValueRange();
    bool ValueFilterOn() const { return valueFilter != 0; }
    double ValueRangeLowest() const { return valueLowest; }
    double ValueRangeHighest() const { return valueHighest; }

    // The slice (slice.cpp), beside the clipping box and the value filter: while it is on, only the bars a
    // plane across one data axis (0 X, 1 Y, 2 Z) cuts are drawn and can be picked. A bar is cut where
    // min <= at < max along the axis: a plane on a face between two cells shows the cell above it. Off at
    // first; a coordinate that is not finite, or an axis other than 0 to 2, is refused with false.
    bool SetSlice(int axis, float at);
    // The slice's state; the faces are dropped by every import and made again when a slice needs them.
    struct TSliceState {
        int32_t axis = -1;
        float at = 0;
        bool facesMade[3] = {false, false, false};
        std::vector<float> faces[3];
    };
    void ResetSlice();
    bool SliceOn() const { return slice.axis >= 0; }
    int SliceAxis() const { return slice.axis; }
    float SliceAt() const { return slice.at; }
    // The bars' distinct faces along axis, lowest first, made once per import at the first need.
    const std::vector<float> &SliceFaces(int axis);
    // Moves the plane to the middle of the next cell up (steps > 0) or down (steps < 0) along its axis, the
    // cells lying between neighbouring faces; false, with nothing changed, while off or at the last cell.
    bool StepSlice(int steps);
    bool InSlice(const EX_BARINFO &bar) const;

    // Whether a bar is drawn: inside the clipping box (while clipping is on), in the value range (while
    // the filter is on) and cut by the slice (while it is on). Picking asks the value range alone while the
    // slice is off, so a bar the clipping hides keeps its pick; while it is on, only what is drawn is picked.
    bool IsVisible(const EX_BARINFO &bar) const;
    bool InValueRange(const EX_BARINFO &bar) const;
    bool Pickable(const EX_BARINFO &bar) const { return SliceOn() ? IsVisible(bar) : InValueRange(bar); }
    // Whether a frame shows bar index (below count), as the drawings decide it.
    bool Shows(uint32_t index) const { return IsVisible(*bars[index]); }

    // The box around every corner a frame draws (clipped corners where clipping is on); false when no bar with
    // finite corners is drawn, and then lo and hi are left alone.
    bool DrawnBounds(float lo[3], float hi[3]) const;

private:
    uint32_t revision;
    int32_t valueFilter;
    double valueLowest;
    double valueHighest;
    TSliceState slice;
    void Changed() { ++revision; }
    void FreeBars();
    bool InsideClipBox(const EX_BARINFO &bar) const;
};

// The fields follow the vtable pointer back to back, as other code built against this layout expects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(D3DMATERIAL7) == 68, "17 floats");
#if defined(_WIN64)
// The same order with 8-byte pointers: bars is aligned to 8 after selected.
static_assert(offsetof(TExtendedCubrix, refCount) == 8, "refCount after the vtable pointer");
static_assert(offsetof(TExtendedCubrix, count) == 12, "count");
static_assert(offsetof(TExtendedCubrix, selected) == 16, "selected");
static_assert(offsetof(TExtendedCubrix, bars) == 24, "bars");
static_assert(offsetof(TExtendedCubrix, painter) == 32, "painter");
static_assert(offsetof(TExtendedCubrix, clipping) == 40, "clipping");
static_assert(offsetof(TExtendedCubrix, clipBox) == 44, "clipBox");
static_assert(offsetof(TExtendedCubrix, material) == 68, "material");
static_assert(sizeof(TExtendedCubrix) == 68 + 68 + 4 + 4 + 2 * 8 + sizeof(TExtendedCubrix::TSliceState),
              "only the revision, the value filter and the slice after material");
#else
static_assert(offsetof(TExtendedCubrix, refCount) == 4, "refCount after the vtable pointer");
static_assert(offsetof(TExtendedCubrix, count) == 8, "count");
static_assert(offsetof(TExtendedCubrix, selected) == 12, "selected");
static_assert(offsetof(TExtendedCubrix, bars) == 16, "bars");
static_assert(offsetof(TExtendedCubrix, painter) == 20, "painter");
static_assert(offsetof(TExtendedCubrix, clipping) == 24, "clipping");
static_assert(offsetof(TExtendedCubrix, clipBox) == 28, "clipBox");
static_assert(offsetof(TExtendedCubrix, material) == 52, "material");
static_assert(sizeof(TExtendedCubrix) == 52 + 68 + 4 + 4 + 2 * 8 + sizeof(TExtendedCubrix::TSliceState),
              "only the revision, the value filter and the slice after material");
#endif
#pragma GCC diagnostic pop

// The factory: a new builder with one reference held by the caller.
TExtendedCubrix *CreateCubrix();
