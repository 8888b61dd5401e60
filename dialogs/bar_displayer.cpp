/*
 * Shows one picked bar as label texts and as a wire box drawn with OpenGL on the form's own
 * canvas. ShowBar stores a copy of the pick, and both the labels and every later paint work from
 * that copy. FormCreate sets the pixel format and makes the rendering context, and FormDestroy
 * deletes it; resizing and painting make it current only while they work and do nothing while
 * there is none. The projection is set on a resize and stays in the context, so a paint only loads
 * the model transform.
 */
#include "dialogs/bar_displayer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "formlib/number_text.h"
#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TBarDisplayer *f) {
    using formlib::Publish;
    return {
        Publish("FormCreate", f, &TBarDisplayer::FormCreate),
        Publish("FormDestroy", f, &TBarDisplayer::FormDestroy),
        Publish("FormPaint", f, &TBarDisplayer::FormPaint),
        Publish("FormResize", f, &TBarDisplayer::FormResize),
    };
}

struct Vertex {
    float x, y, z;
};

// The bar's box, its longest side scaled to 1, as twelve green edges seen along its Z axis.
void DrawBox(const EX_PICKINFO &bar) {
    const float dx = bar.maxX - bar.minX;
    const float dy = bar.maxY - bar.minY;
    const float dz = bar.maxZ - bar.minZ;
    float m = dx > dy ? dx : dy;
    // Written as a negation so that a dz that is NaN is taken too and ends at the check below.
    if (!(m > dz)) m = dz;
    // A bar without extent has no shape to scale: the area stays black.
    if (m == 0.0f || std::isnan(m)) return;
    // Sides of 2, 4 and 1 become 0.5, 1 and 0.25.
    const float sx = dx / m, sy = dy / m, sz = dz / m;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -4.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    // The box is centred across the view axis but runs in depth from 0 towards the eye. After the
    // shift by -4 its far face is 4 from the eye and its near face no closer than 3.
    const float a = sx * 0.5f, b = sy * 0.5f, c = sz;
    // Vertices count in pairs, one pair per edge: the first row holds the four edges along X, the
    // second those along Y, the third those along Z.
    const Vertex edges[24] = {
        {-a, -b, 0}, {a, -b, 0}, {-a, b, 0},  {a, b, 0},  {-a, -b, c}, {a, -b, c}, {-a, b, c}, {a, b, c},
        {-a, -b, 0}, {-a, b, 0}, {a, -b, 0},  {a, b, 0},  {-a, -b, c}, {-a, b, c}, {a, -b, c}, {a, b, c},
        {a, b, 0},   {a, b, c},  {-a, b, 0},  {-a, b, c}, {a, -b, 0},  {a, -b, c}, {-a, -b, 0}, {-a, -b, c},
    };
    glBegin(GL_LINES);
    for (const Vertex &v : edges) glVertex3f(v.x, v.y, v.z);
    glEnd();
}

}  // namespace

TBarDisplayer::TBarDisplayer(formlib::TComponent *Owner) : TBarDisplayer(Owner, BarDisplayerDesc) {}

TBarDisplayer::TBarDisplayer(formlib::TComponent *Owner, const formlib::FormDesc &Desc)
    : formlib::TForm(Owner, Desc, PublishedMethods(this)) {
    Panel1 = &Get<formlib::TPanel>("Panel1");
    // This list and the names below run in parallel: a label added to one must be added at the
    // same place in the other, or a pointer gets the wrong component.
    formlib::TLabel **labels[] = {&Label1,    &Label2,    &Label3,    &Label4,    &Label5,    &Label6,
                                  &Label7,    &minXvalue, &minYvalue, &minZvalue, &maxXvalue, &maxYvalue,
                                  &maxZvalue, &Label8,    &condvalue, &Label10,   &indvalue};
    const char *names[] = {"Label1",    "Label2",    "Label3",    "Label4",    "Label5",    "Label6",
                           "Label7",    "minXvalue", "minYvalue", "minZvalue", "maxXvalue", "maxYvalue",
                           "maxZvalue", "Label8",    "condvalue", "Label10",   "indvalue"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) *labels[i] = &Get<formlib::TLabel>(names[i]);
    // Kept last so that a handler it sets off finds the pointers filled; FormResize reads Panel1.
    AfterConstruction();
}

void TBarDisplayer::SetupPixelFormat() {
    PIXELFORMATDESCRIPTOR pfd;
    ZeroMemory(&pfd, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;  // single-buffered: no swap after a paint
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    pfd.iLayerType = PFD_MAIN_PLANE;
    HDC dc = Canvas()->Handle();
    // ChoosePixelFormat returns the nearest format on offer, so the depths above are requests.
    // Windows lets a window's pixel format be set only once.
    SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
}

void TBarDisplayer::FormCreate(formlib::TComponent *Sender) {
    // The device context needs its pixel format before wglCreateContext can make a context for it.
    SetupPixelFormat();
    RenderContext = wglCreateContext(Canvas()->Handle());
    // The window's first size message came before the context existed: give it its projection now.
    FormResize(Sender);
}

void TBarDisplayer::FormDestroy(formlib::TComponent *Sender) {
    if (RenderContext) wglDeleteContext(RenderContext);
    // Cleared so that a paint or resize arriving later returns early instead of using the deleted
    // context.
    RenderContext = nullptr;
}

void TBarDisplayer::FormResize(formlib::TComponent *Sender) {
    if (!RenderContext) return;
    // A drawing area squeezed to nothing still gets a valid viewport and a finite aspect.
    const int w = std::max(1, ClientWidth() - Panel1->Width());
    const int h = std::max(1, ClientHeight());
    wglMakeCurrent(Canvas()->Handle(), RenderContext);
    // A client area of 400 by 200 with a panel 150 wide leaves 250 by 200, an aspect of 1.25.
    const double aspect = static_cast<double>(w) / static_cast<double>(h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The clip range 1 to 10 holds the box, which DrawBox puts between 3 and 4 from the eye. At
    // distance 3 half the view height is about 0.8, so a half side of 0.5 fits.
    gluPerspective(30.0, aspect, 1.0, 10.0);
    glViewport(0, 0, w, h);
    wglMakeCurrent(nullptr, nullptr);
    Invalidate();
}

void TBarDisplayer::FormPaint(formlib::TComponent *Sender) {
    if (!RenderContext) return;
    wglMakeCurrent(Canvas()->Handle(), RenderContext);
    DrawBar();
    wglMakeCurrent(nullptr, nullptr);
}

// Needs the context current, which FormPaint sees to.
void TBarDisplayer::DrawBar() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (HasBar != 0) DrawBox(ShownBar);
    // Also an empty picture is flushed: a single-buffered window shows only what was flushed.
    glFlush();
}

void TBarDisplayer::ShowBar(const EX_PICKINFO *Info) {
    if (!Info) {
        // Only the flag drops: ShownBar stays, so the labels can still be rewritten in other
        // units, and the next paint leaves the area black.
        HasBar = 0;
        return;
    }
    ShownBar = *Info;
    WriteLabels();
    // Set before Repaint, because DrawBar reads it to decide whether there is a box to draw.
    HasBar = 1;
    Repaint();
}

void TBarDisplayer::SetUnits(const TValueUnits &Units) {
    if (Units == units_) return;
    units_ = Units;
    // Asks labelled_ and not HasBar: after a pick that hit nothing the labels still show the last
    // bar and must follow the units too.
    if (labelled_) WriteLabels();
}

void TBarDisplayer::WriteLabels() {
    const char sep = formlib::DecimalSeparator();
    const struct {
        formlib::TLabel *label;
        float bound;
    } bounds[] = {{minXvalue, ShownBar.minX}, {minYvalue, ShownBar.minY}, {minZvalue, ShownBar.minZ},
                  {maxXvalue, ShownBar.maxX}, {maxYvalue, ShownBar.maxY}, {maxZvalue, ShownBar.maxZ}};
    // A bound of 0.1f reads 0.1 with units on, and 0.100000001490116 with them off, where the
    // float's own rounding shows.
    for (const auto &b : bounds)
        b.label->SetCaption(units_.on ? formlib::number_text::ShortestFloatText(b.bound, sep)
                                      : formlib::FloatToStr(static_cast<long double>(b.bound)));
    condvalue->SetCaption(units_.on ? ValueText(units_, ShownBar.value, sep) : formlib::IntToStr(ShownBar.value));
    indvalue->SetCaption(formlib::IntToStr(ShownBar.index));
    labelled_ = true;
}
