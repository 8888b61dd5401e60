// The axes box: the drawn bars' bounds as a box, with ticks at round numbers and their coordinates in the data's
// units on the three edges that face the viewer. The layout is pure computation (given a text measure); the
// frame draws it with GDI onto the off-screen surface after the scene, so saved pictures hold it too.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3dtypes.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/extended_cubrix.h"

// The tick values of lo..hi: the multiples within it of the one step of 1, 2 or 5 x 10^k that gives the most
// ticks up to most (at least 1). A range of no size (or not finite) gives lo alone. *step gets the step (0 for lo
// alone). The box asks for kMaxTicks, and for fewer on an edge too short on the screen for that many labels.
constexpr int kMaxTicks = 8;
std::vector<double> TickValues(double lo, double hi, double *step = nullptr, int most = kMaxTicks);
// A tick's label: as many decimals as the step needs, none for steps of 1 and more ("502000").
std::string TickText(double value, double step);

struct TAxesBoxLabel {
    enum TKind { Value, Name };
    TKind kind = Value;
    int axis = 0;         // 0 X, 1 Y, 2 Z of the data
    double value = 0;     // the coordinate a value label gives
    std::string text;
    POINT tick{};         // where the tick's coordinate lies on the screen (client pixels)
    RECT rect{};          // where the text is drawn, inside the client area
};

struct TAxesBoxLayout {
    // False when nothing is drawn: no bars, or a corner of the box at or behind the eye.
    bool shown = false;
    // Screen lines (client pixels), each a pair of points: the box's edges on its faces away from the eye,
    // then the tick marks.
    std::vector<POINT> edges, ticks;
    // The labelled edge of each axis, as the corner at its low end (bit k set: the box's high side on axis k);
    // -1 where the axis is seen end on and has no labels.
    int edgeOf[3] = {-1, -1, -1};
    // The labels kept: none overlaps another, each lies inside the client area.
    std::vector<TAxesBoxLabel> labels;
    // How many value labels were left out because they would overlap one kept before them.
    int dropped = 0;
};

// Where the data point p lands in a client area of width x height with the world transform, the device's view
// and the projection the frame draws with; false at or behind the eye.
bool ProjectToClient(const double p[3], const D3DMATRIX &world, const D3DMATRIX &projection, int width, int height,
                     double *x, double *y);

// The layout for the box lo..hi (data coordinates) seen through world and projection in a client area of width x
// height; measure gives a text's size in pixels.
TAxesBoxLayout LayoutAxesBox(const float lo[3], const float hi[3], const D3DMATRIX &world,
                             const D3DMATRIX &projection, int width, int height,
                             const std::function<SIZE(const std::string &)> &measure);

// Lays out and draws the box onto the surface for the bars lo..hi; the layout drawn goes to *out (not shown
// when the surface gives no DC). With scale above 1 the surface is scale times a view of width/scale by
// height/scale: the box is laid out for that view and drawn scale times as large, lines, ticks and text alike,
// so a larger picture shows it as the view would, only sharper. *out stays in the smaller view's pixels.
void DrawAxesBox(IDirectDrawSurface7 *surface, const float lo[3], const float hi[3], const D3DMATRIX &world,
                 const D3DMATRIX &projection, int width, int height, TAxesBoxLayout *out, int scale = 1);

// The view's axes box: whether it is shown, the drawn bounds it was last laid out for (kept per scene revision,
// as finding them reads every bar) and the layout of the last frame.
class TAxesBox {
public:
    bool Shown() const { return shown_; }
    // Off, the last layout is forgotten: no frame drew one.
    void SetShown(bool shown);
    const TAxesBoxLayout &Last() const { return last_; }
    // After the frame's scene, before its copy to the screen: the box for scene's drawn bars onto surface.
    void Draw(IDirectDrawSurface7 *surface, const TExtendedCubrix &scene, const D3DMATRIX &world,
              const D3DMATRIX &projection, int width, int height);
    // The same onto a picture drawn off the screen, scale times the view's size (DrawAxesBox's scale); its
    // layout, in the view's pixels, goes to *layout, and the last frame's stays the view's.
    void DrawPicture(IDirectDrawSurface7 *surface, const TExtendedCubrix &scene, const D3DMATRIX &world,
                     const D3DMATRIX &projection, int width, int height, int scale, TAxesBoxLayout *layout);

private:
    // The scene's drawn bounds into lo_ and hi_, found again when the scene changed; false without bars.
    bool Bounds(const TExtendedCubrix &scene);

    bool shown_ = false;
    TAxesBoxLayout last_;
    const TExtendedCubrix *scene_ = nullptr;
    uint32_t revision_ = 0;
    bool known_ = false, any_ = false;
    float lo_[3] = {}, hi_[3] = {};
};

// What a frame needs to draw the box: the box and the world transform and projection the frame's bars were
// drawn with.
struct TAxesBoxFrame {
    TAxesBox *box;
    D3DMATRIX world, projection;
};

// Whether CUBRIX_AXES_BOX_VALUE is on; 0, absent or a value of another type or size counts as off.
bool ReadAxesBox();
