// The view's camera: the matrices the world transform is composed of and what the mouse does to them. It has
// no window and no device; the form hands it the input and the window's size, and each frame takes World().
#pragma once
#include <d3dtypes.h>

#include <cstdint>
#include <functional>

#include "d3dx/d3dx_types.h"

// The part of the viewport's half-width and half-height a fitted box leaves free on each side.
constexpr float kFitMargin = 0.1f;

// Identity through the bound D3DX functions; without D3DX a plain identity, so the view state stays sound.
void SetIdentity(D3DMATRIX *m);
void SetIdentity(D3DXQUATERNION *q);

// out = c · r · t through the bound D3DX multiply; out may be any of the inputs.
// Leaves out untouched and returns false when D3DX is not bound.
bool ComposeWorld(D3DMATRIX *out, const D3DMATRIX *c, const D3DMATRIX *r, const D3DMATRIX *t);

// Exactly the identity (a zero of either sign counts as zero).
bool IsIdentityMatrix(const D3DMATRIX &m);

// Moves the centre of the box lo..hi to the origin and scales the box about it, so that after turn (the rest of
// the world transform without its translation: coordinate system and rotation) and the device's view and
// projection, all eight corners lie in front of the viewer and inside the viewport with kFitMargin to spare.
// The largest such scale is taken; a box of no size keeps scale 1.
D3DMATRIX FitMatrixFor(const float lo[3], const float hi[3], const D3DMATRIX &turn);
// The same for another projection than the device's fixed one.
D3DMATRIX FitMatrixFor(const float lo[3], const float hi[3], const D3DMATRIX &turn, const D3DMATRIX &projection);

// The move in the screen plane that takes a point at view depth `depth` by (dx, dy) pixels in a viewport of
// width by height pixels, for the device's projection.
void PanOffset(int dx, int dy, float depth, int width, int height, float *x, float *y);
void PanOffset(int dx, int dy, float depth, int width, int height, const D3DMATRIX &projection, float *x, float *y);

// The device's fixed projection, or with trueAspect the same narrowed across the longer side of a viewport of
// width by height, so that a unit is as many pixels across as up; the shorter side keeps the fixed field of view.
D3DMATRIX ProjectionFor(bool trueAspect, int width, int height);
// The data axis (0 X, 1 Y, 2 Z) that the axis mapping c shows upwards or downwards (the nearest to it); -1 when
// none has a part upwards.
int UpAxisOf(const D3DMATRIX &c);

// How far a zoom may come nearer. nearest: the least depth of a drawn bar's nearest corner, among the bars at
// least a given depth deep (ahead: there is one). lastInSight: the least move dz along the line of sight at
// which a drawn bar still shows in the middle of the view (seen: there is one).
struct TZoomLimit {
    bool ahead = false, seen = false;
    float nearest = 0.0f, lastInSight = 0.0f;
};

class TCamera {
public:
    // What the mouse does in the view at the moment.
    enum TMode : uint8_t { Idle = 0, Rotating = 1, Zooming = 2, Picking = 3, Panning = 4 };
    enum TButton : uint8_t { Left, Right, Middle };
    // The keys and buttons held with an input (the form library's shift-state bits).
    enum : unsigned { kShift = 1, kAlt = 2, kCtrl = 4, kLeft = 8, kRight = 16, kMiddle = 32 };
    // The window's outer size (the arcball and the zoom use it) and its client size (the pan's viewport).
    struct TWindow {
        int width = 0, height = 0, clientWidth = 0, clientHeight = 0;
    };

    TCamera();

    void SetWindow(const TWindow &window) { window_ = window; }
    // Where the drawn bars lie, false while none is drawn: a pan moves what lies at their centre's depth.
    std::function<bool(float lo[3], float hi[3])> DrawnBounds;
    // Where a zoom along the line of sight (rx, ry, 1) has to stop, for the view toView (world and view
    // composed): the form asks its scene (view/zoom_limit.h).
    std::function<TZoomLimit(const D3DMATRIX &toView, float rx, float ry, float from)> ZoomLimit;

    // The mouse. Press answers true when it is a pick at (x, y): picking ends with it, the caller picks.
    bool Press(TButton button, int x, int y, unsigned keys);
    void Move(int x, int y, unsigned keys);
    void Release(TButton button, int x, int y, unsigned keys);
    // Picking begins with the next left press; only from idle.
    void StartPicking();
    // Ends whatever the mouse does (a rotation keeps what it turned).
    void Stop() { SetMode(Idle); }
    TMode Mode() const { return mode_; }
    // Whether a held button drives what the mouse does (the form captures the mouse meanwhile).
    bool Held() const { return mode_ == Rotating || mode_ == Zooming || mode_ == Panning; }

    // Undo the rotation; undo rotation, zoom, fit and pan. The axis mapping stays.
    void ResetRotation();
    void ResetAll();
    // The fit that centres the box lo..hi and shows it all at the present rotation; zoom and pan are undone.
    // Nothing changes without D3DX.
    void Fit(const float lo[3], const float hi[3]);
    // The dialog's screen direction codes for the data's X, Y and Z; an unknown code leaves its row.
    void MapAxes(const int32_t codes[3]);
    // Moves the scene by (dx, dy) pixels in the screen plane at the pan's depth.
    void Pan(int dx, int dy);

    // camera_steps.cpp: the wheel, the keys and the preset views.
    // A wheel turn of delta (WHEEL_DELTA a notch, forward zooms in) towards client point (x, y): the scene
    // moves along the line of sight through that point by kWheelStep of the drawn bars' size per notch.
    void Wheel(int delta, int x, int y);
    // The + and - keys: one notch towards (+1) or away from (-1) the view's centre.
    void ZoomKey(int direction);
    // Turns the scene about the viewer's axes, as a drag would: right moves its front to the right, up moves
    // it upwards (radians).
    void TurnBy(float right, float up);
    enum TPreset : uint8_t { FromAbove, FromNorth, FromEast, FromSouth, FromWest };
    // The rotation that, after the coordinate system in use, shows the data (X east, Y north, Z up; Z down
    // where the coordinate system draws it downwards) from that side, upright; a mirroring coordinate system
    // stays one.
    D3DMATRIX PresetRotation(TPreset preset) const;
    void ViewFrom(TPreset preset) { rotation_ = PresetRotation(preset); }
    // How near a zoom lets the nearest drawn bar come (view depth; the near plane lies at 1). A zoom stops too
    // where the last bar in sight would leave the middle of the view.
    static constexpr float kNearestStop = 1.25f;
    // A wheel notch's step as a part of the drawn bars' size.
    static constexpr float kWheelStep = 0.1f;

    // E · F · C · R · T · P, each of E, F and P left out while it is the identity (C · R · T stays bit for
    // bit). Without D3DX the last composed one.
    const D3DMATRIX &World();
    // A fit or an exaggeration scales the normals with the bars: the device rescales them while one is in use.
    bool RescalesNormals() const { return !IsIdentityMatrix(fit_) || exaggeration_ != 1.0; }

    // True proportions (camera_proportions.cpp): the projection follows the client area's shape; off, the
    // device's fixed projection. A fit made before keeps its scale.
    void SetTrueAspect(bool on) { trueAspect_ = on; }
    bool TrueAspect() const { return trueAspect_; }
    // The projection for the client size last given by SetWindow.
    D3DMATRIX Projection() const;
    // The factor for the data axis the axis mapping shows upwards; 1 (none) unless greater than 0 and finite.
    void SetExaggeration(double factor);
    double Exaggeration() const { return exaggeration_; }
    // E: the identity, or the up axis scaled by the factor about the data's origin.
    D3DMATRIX ExaggerationMatrix() const;

    // The arcball point of a client position.
    D3DXVECTOR3 MapToSphere(int x, int y) const;
    // The view depth of the drawn bars' centre (of the world's origin when none is drawn).
    float SceneViewDepth();

    void SetRotation(const D3DMATRIX &rotation) { rotation_ = rotation; }
    void SetCoordSystem(const D3DMATRIX &coordSystem) { coordSystem_ = coordSystem; }
    // Write only the three floats at v: a row of the axis mapping keeps its fourth element.
    static void SetXDirection(float *v, int32_t n);
    static void SetYDirection(float *v, int32_t n);
    static void SetZDirection(float *v, int32_t n);

    const D3DMATRIX &Rotation() const { return rotation_; }
    const D3DMATRIX &RotationStep() const { return rotationStep_; }
    const D3DMATRIX &Zoom() const { return zoom_; }
    const D3DMATRIX &ZoomStep() const { return zoomStep_; }
    const D3DMATRIX &CoordSystem() const { return coordSystem_; }
    const D3DMATRIX &FitMatrix() const { return fit_; }
    const D3DMATRIX &PanMatrix() const { return pan_; }
    const D3DXQUATERNION &DragRotation() const { return dragRotation_; }
    const D3DXQUATERNION &DragStartRotation() const { return dragStartRotation_; }
    const D3DXVECTOR3 &ArcballPoint() const { return arcballPoint_; }
    float NavScale() const { return navScale_; }
    int32_t ZoomAnchorX() const { return zoomAnchorX_; }
    int32_t ZoomAnchorY() const { return zoomAnchorY_; }

private:
    void SetMode(TMode mode);
    void RotateTo(int x, int y);
    void ZoomTo(unsigned keys, int x, int y);
    void PanTo(int x, int y);
    // dz, a move along the line of sight (rx, ry, 1), cut so that the nearest drawn bar ahead stays
    // kNearestStop deep and a drawn bar stays in sight (only an approach is cut).
    float LimitApproach(float dz, float rx = 0.0f, float ry = 0.0f);
    // The drawn bars' diagonal in view units (the view's distance while none is drawn).
    float SceneSize();

    TWindow window_;
    D3DMATRIX rotation_{}, rotationStep_{}, zoom_{}, zoomStep_{}, coordSystem_{}, world_{};
    // In front of the rest: centres and scales the bars (Fit to bars); the identity until it is used.
    D3DMATRIX fit_{};
    // Behind the rest: the move in the screen plane gathered by panning.
    D3DMATRIX pan_{};
    bool trueAspect_ = false;
    double exaggeration_ = 1.0;
    TMode mode_ = Idle;
    float navScale_ = 1.0f;
    D3DXQUATERNION dragRotation_{}, dragStartRotation_{};
    int32_t zoomAnchorX_ = 0, zoomAnchorY_ = 0, mouseX_ = 0, mouseY_ = 0;
    D3DXVECTOR3 arcballPoint_{};
    // The pan in progress: the button that holds it, the mouse at its previous step and the depth it moves.
    TButton panButton_ = Middle;
    int32_t panAnchorX_ = 0, panAnchorY_ = 0;
    float panDepth_ = 0.0f;
};
