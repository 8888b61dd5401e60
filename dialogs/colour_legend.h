// The always-on-top window that says what the bars' colours mean: one row per value or range of values of
// the shown bars, smallest first, each with a swatch in the colour such a bar's front face has on the screen.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formlib/formlib.h"

struct TLegendEntry {
    std::string text;        // the value, or the range "low to high"
    COLORREF colour = 0;     // the swatch
    bool textured = false;   // the painter gives such bars a texture: the swatch is its material alone
    // A range's colours from its low end (left) to its high end, one per pixel column of the swatch; empty
    // for a swatch of the one colour above.
    std::vector<COLORREF> ramp;
};

class TColourLegend : public formlib::TForm {
public:
    // key: changes whenever the entries would; entries: fills them, false when they cannot be had now (then
    // asked again a little later). Both are asked only while the window shows.
    using TKey = std::function<uint64_t()>;
    using TEntries = std::function<bool(std::vector<TLegendEntry> &)>;
    TColourLegend(formlib::TComponent *Owner, TKey key, TEntries entries);

    // Shows the window without taking the keyboard, with the entries as they are now; place, where given, puts
    // the window where it is to open once it has the size of its rows.
    void ShowLegend(const std::function<void()> &place = nullptr);
    // The entries shown (the row texts as drawn, "(textured)" apart).
    const std::vector<TLegendEntry> &Entries() const { return shown_; }

    void FormPaint(formlib::TComponent *Sender);
    // The window's client area as it shows it, scale times its size, with a frame, at (left, top) of dc: the
    // legend drawn into a saved picture.
    void DrawInto(HDC dc, int left, int top, int scale);
    void Dispatch(formlib::TMessage &Message) override;

    // The rows' layout in client pixels: row i's swatch spans [kMargin, kMargin + kSwatch) across and
    // [RowTop(i) + kSwatchInset, RowTop(i) + kSwatchInset + kSwatch) down.
    static constexpr int kMargin = 8, kRowHeight = 22, kSwatch = 16, kSwatchInset = 3, kTextGap = 8;
    static int RowTop(size_t row) { return kMargin + static_cast<int>(row) * kRowHeight; }
    static constexpr UINT_PTR kFollowTimer = 0x4C474E44;

private:
    void Follow();
    std::string RowText(const TLegendEntry &entry) const;
    void FitToRows();
    void Paint(HDC dc, int left, int top, int scale, HFONT font);
    TKey key_;
    TEntries entries_;
    std::vector<TLegendEntry> shown_;
    uint64_t shownKey_ = 0;
    bool haveShown_ = false;
};
