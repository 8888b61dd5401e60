// The main form's values in their units and the colour scale's fit to the scene.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "cubrix.h"
#include "dialogs/bar_displayer.h"
#include "dialogs/value_range.h"
#include "formlib/number_text.h"
#include "painters/colour_scale_painter.h"
#include "runtime/folders.h"
#include "view/main_form.h"

namespace {

// A string value under the product key, in the ANSI code page; false when it is absent or of another type.
bool ReadProductText(formlib::TRegistry &registry, const char *name, std::string &text) {
    std::wstring wide;
    bool expandable = false;
    if (!registry.ReadText(name, wide, expandable)) return false;
    text.clear();
    // An empty value still counts as present; WideCharToMultiByte treats a length of 0 as an
    // error.
    if (wide.empty()) return true;
    // The first call only measures. With the length passed explicitly no terminating null is
    // counted, so n is exactly the size of the text.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    if (n <= 0) return true;
    text.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
    return true;
}

// The mapping the host wrote; off with none of its values, and off with one that does not read.
TValueUnits ReadUnits(formlib::TRegistry &registry) {
    TValueUnits units;
    std::string scale, offset, log10, unit;
    const bool hasScale = ReadProductText(registry, CUBRIX_VALUE_SCALE_VALUE, scale);
    const bool hasOffset = ReadProductText(registry, CUBRIX_VALUE_OFFSET_VALUE, offset);
    const bool hasLog = ReadProductText(registry, CUBRIX_VALUE_LOG10_VALUE, log10);
    const bool hasUnit = ReadProductText(registry, CUBRIX_VALUE_UNIT_VALUE, unit);
    if (!hasScale && !hasOffset && !hasLog && !hasUnit) return units;
    using formlib::number_text::TextToFloat;
    // The point is the decimal separator whatever the locale. A failure returns a fresh
    // TValueUnits, so a scale already read is not left in force beside an offset that does not
    // parse.
    if (hasScale && (!TextToFloat(scale, '.', units.mapping.scale) || units.mapping.scale == 0)) return TValueUnits();
    if (hasOffset && !TextToFloat(offset, '.', units.mapping.offset)) return TValueUnits();
    // Only the exact texts "0" and "1" are taken; "true" turns the whole mapping off.
    if (hasLog && log10 != "0" && log10 != "1") return TValueUnits();
    units.mapping.log10 = hasLog && log10 == "1";
    units.unit = unit;
    units.on = true;
    return units;
}

// Limits v to the signed 32-bit range: 3000000000 becomes 2147483647.
double Clamped32(double v) { return v < -2147483648.0 ? -2147483648.0 : (v > 2147483647.0 ? 2147483647.0 : v); }

}  // namespace

void TMainForm::ReadValueSettings() {
    formlib::TRegistry registry;
    TValueUnits units;
    // Cleared first, so no earlier choice survives when the key cannot be opened.
    colourChoice_.diverging = colourChoice_.logarithmic = colourChoice_.opacity = false;
    if (registry.OpenKeyReadOnly(RegistryKey)) {
        units = ReadUnits(registry);
        std::string map;
        colourChoice_.diverging = ReadProductText(registry, CUBRIX_COLOUR_MAP_VALUE, map) && map == "diverging";
        DWORD log = 0;
        colourChoice_.logarithmic = registry.ReadDword(CUBRIX_COLOUR_LOG_VALUE, log) && log != 0;
        DWORD opacity = 0;
        colourChoice_.opacity = registry.ReadDword(CUBRIX_COLOUR_OPACITY_VALUE, opacity) && opacity != 0;
    }
    // Compared before units_ is overwritten below.
    if (units != units_) {
        ++valueSettingsChanges_;
        sceneValues_.known = false;  // where the logarithm starts depends on the units
    }
    units_ = units;
    if (BarDisplayer) BarDisplayer->SetUnits(units_);
    if (ValueRangeForm) ValueRangeForm->SetUnits(units_);
    // Comes after units_ and colourChoice_ are set, since the fit is built from both; a change of
    // colour choice alone takes effect here.
    FitColourScale();
}

// Runs before each frame is decided on as well as after the settings are read, so it is kept
// cheap: the bars are scanned again only when the scene's revision or the units have changed, and
// an unchanged fit ends the call early.
void TMainForm::FitColourScale() {
    TColourScalePainter *painter = ColourScalePainter();
    if (!painter || !SceneBuilder || !IsColourScalePainter(ActivePainter())) return;
    TExtendedCubrix &scene = *SceneBuilder;
    if (!sceneValues_.known || sceneValues_.revision != scene.Revision()) {
        double lowest = 0, highest = 0, positive = 0;
        bool anyPositive = false;
        for (uint32_t i = 0; i < scene.count; ++i) {
            const double v = scene.bars[i]->value;
            // The first bar seeds both ends, so values from 5 to 9 give a lowest of 5, not the
            // initial 0. An empty scene keeps 0 and 0.
            if (i == 0 || v < lowest) lowest = v;
            if (i == 0 || v > highest) highest = v;
            // The sign is tested on the physical value, but the raw one is kept, because the fit's
            // ends are raw values.
            if (units_.Physical(v) > 0 && (!anyPositive || v < positive)) {
                positive = v;
                anyPositive = true;
            }
        }
        sceneValues_ = {true, scene.Revision(), lowest, highest, anyPositive ? positive : lowest};
    }
    TColourFit fit;
    fit.low = sceneValues_.lowest;
    fit.high = sceneValues_.highest;
    // An active value filter sets the ends instead of the bars' own extremes.
    if (scene.ValueFilterOn()) {
        fit.low = Clamped32(scene.ValueRangeLowest());
        fit.high = Clamped32(scene.ValueRangeHighest());
    }
    fit.logarithmic = colourChoice_.logarithmic;
    // A logarithmic scale starts at the smallest value that has a logarithm; those below take its low end.
    if (fit.logarithmic && !(units_.Physical(fit.low) > 0) && sceneValues_.lowestPositive > fit.low)
        fit.low = std::min(sceneValues_.lowestPositive, fit.high);
    fit.map = colourChoice_.diverging ? TColourMap::Diverging : TColourMap::Sequential;
    fit.mapped = units_.on;
    fit.mapping = units_.mapping;
    fit.blended = Render.Order != TDrawingOrder::Opaque;
    // The opaque order drops opacity from the fit only; colourChoice_ keeps it for when the order
    // changes back.
    fit.opacity = colourChoice_.opacity && fit.blended;
    // Without this return, each frame would discard the kept lists and ask for another frame.
    if (fit == painter->Fit()) return;
    painter->SetFit(fit);
    ++valueSettingsChanges_;
    // What was kept was painted with the old fit.
    device_.Lists().Forget();
    // The fit is not among the inputs the efficient mode compares, so the redraw has to be
    // requested.
    Render.Idle.WantNext();
}

// Opacity is read from the painter's current fit, not from colourChoice_, so the blending matches
// the colours the bars are painted with.
TFaceBlend TMainForm::FaceBlend() const {
    if (Render.Order == TDrawingOrder::Opaque) return TFaceBlend::None;
    const bool opacity = IsColourScalePainter(ActivePainter()) && ColourScalePainter()->Fit().opacity;
    return opacity ? TFaceBlend::Opacity : TFaceBlend::OwnColour;
}
