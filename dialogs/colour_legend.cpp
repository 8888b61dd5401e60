/*
 * Keeps a window of swatches and texts in step with a source it reaches only through two
 * callbacks. ShowLegend fetches the rows, sizes and places the window, shows it and starts a
 * timer; each tick compares the source's key with the last one and fetches again only when it
 * differs. The fetched rows are the shared state from which the window is sized and drawn. The
 * screen and a saved picture go through the same Paint, which differs for them only in origin,
 * scale and font.
 */
#include "dialogs/colour_legend.h"

#include <algorithm>
#include <utility>

#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TColourLegend *f) {
    using formlib::Publish;
    return {Publish("FormPaint", f, &TColourLegend::FormPaint)};
}

// Often enough that a change shows while the user still looks for it; the check itself is cheap.
constexpr UINT kFollowMs = 200;

}  // namespace

TColourLegend::TColourLegend(formlib::TComponent *Owner, TKey key, TEntries entries)
    : formlib::TForm(Owner, ColourLegendDesc, PublishedMethods(this)), key_(std::move(key)),
      entries_(std::move(entries)) {
    AfterConstruction();
}

void TColourLegend::ShowLegend(const std::function<void()> &place) {
    // Forces a fetch even when the key is the one last shown.
    haveShown_ = false;
    // Comes before place, which needs the window at the size of its rows.
    Follow();
    if (place) place();
    ShowNoActivate();
    // Setting a timer with the same id on the same window replaces it, so repeated calls do not
    // pile up timers.
    SetTimer(Handle(), kFollowTimer, kFollowMs, nullptr);
}

void TColourLegend::Dispatch(formlib::TMessage &Message) {
    if (Message.Msg == WM_TIMER && Message.WParam == kFollowTimer) {
        // The timer ends itself at the first tick that finds the window hidden; ShowLegend starts
        // it again.
        if (IsWindowVisible(Handle())) Follow();
        else KillTimer(Handle(), kFollowTimer);
        return;
    }
    formlib::TForm::Dispatch(Message);
}

void TColourLegend::Follow() {
    if (!key_ || !entries_) return;
    const uint64_t key = key_();
    // The flag is needed besides the key, since a first key of 0 would equal the initial
    // shownKey_.
    if (haveShown_ && key == shownKey_) return;
    std::vector<TLegendEntry> fresh;
    // Not to be had now (a frame is drawing, say): the next tick asks again.
    if (!entries_(fresh)) return;
    shown_ = std::move(fresh);
    // The key was read before the entries and is stored only once they were had: a failed fetch is
    // retried, and a change in between shows up as a new key at the next tick.
    shownKey_ = key;
    haveShown_ = true;
    FitToRows();
    Invalidate();
}

// Used for both measuring and drawing, so the width always allows for the suffix.
std::string TColourLegend::RowText(const TLegendEntry &entry) const {
    return entry.textured ? entry.text + "  (textured)" : entry.text;
}

void TColourLegend::FitToRows() {
    HDC dc = Canvas()->Handle();
    HGDIOBJ old = SelectObject(dc, Font());
    int widest = 0;
    const std::string none = "No bars shown";
    for (const TLegendEntry &e : shown_) {
        const std::string text = RowText(e);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SIZE size{};
    GetTextExtentPoint32A(dc, none.c_str(), static_cast<int>(none.size()), &size);
    // This text starts at the margin, where a swatch would, so the swatch and gap that the width
    // below adds are taken off first.
    if (shown_.empty()) widest = static_cast<int>(size.cx) - kSwatch - kTextGap;
    SelectObject(dc, old);
    // An empty legend keeps one row for its message: a client height of 30 + 8 - 6 = 32.
    const size_t rows = std::max<size_t>(shown_.size(), 1);
    // The caption's buttons need room too: never narrower than the caption bar's minimum.
    RECT client{0, 0, std::max(kMargin + kSwatch + kTextGap + widest + kMargin, 160), RowTop(rows) + kMargin - 6};
    const DWORD style = static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(Handle(), GWL_EXSTYLE));
    // Grows the client rectangle by border and caption, which can make its left and top negative;
    // hence the differences below.
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    SetBounds(Left(), Top(), client.right - client.left, client.bottom - client.top);
}

void TColourLegend::FormPaint(formlib::TComponent *Sender) { Paint(Canvas()->Handle(), 0, 0, 1, Font()); }

void TColourLegend::DrawInto(HDC dc, int left, int top, int scale) {
    if (scale < 1) scale = 1;
    LOGFONTA font{};
    GetObjectA(Font(), sizeof font, &font);
    // A font height may be negative, meaning character height; multiplying keeps the sign and so
    // the meaning.
    font.lfHeight *= scale;
    HFONT scaled = CreateFontIndirectA(&font);
    // A black frame, as the window's edge shows it on the screen.
    RECT frame{left - scale, top - scale, left + (ClientWidth() + 1) * scale, top + (ClientHeight() + 1) * scale};
    // Filled whole, then covered by Paint except for a border one scaled pixel wide. At left 10,
    // scale 2 and a client width of 100, the frame spans 8 to 212 and the client 10 to 210.
    FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Paint(dc, left, top, scale, scaled ? scaled : Font());
    if (scaled) DeleteObject(scaled);
}

void TColourLegend::Paint(HDC dc, int left, int top, int scale, HFONT font) {
    const int s = scale;
    RECT all{left, top, left + ClientWidth() * s, top + ClientHeight() * s};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Centres the text in its row: with a font 14 high, (22 - 14) / 2 = 4 pixels from the row's
    // top.
    const int textInset = (kRowHeight * s - metrics.tmHeight) / 2;
    if (shown_.empty()) {
        const char text[] = "No bars shown";
        TextOutA(dc, left + kMargin * s, top + RowTop(0) * s + textInset, text, sizeof text - 1);
    }
    for (size_t i = 0; i < shown_.size(); ++i) {
        const int y = top + RowTop(i) * s, x = left + kMargin * s;
        RECT frame{x - s, y + (kSwatchInset - 1) * s, x + (kSwatch + 1) * s, y + (kSwatchInset + kSwatch + 1) * s};
        FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT swatch{x, y + kSwatchInset * s, x + kSwatch * s, y + (kSwatchInset + kSwatch) * s};
        // A range's row shows the colours from its low end to its high end; a single value's, its one colour.
        const std::vector<COLORREF> &ramp = shown_[i].ramp;
        if (ramp.empty()) {
            HBRUSH brush = CreateSolidBrush(shown_[i].colour);
            FillRect(dc, &swatch, brush);
            DeleteObject(brush);
        }
        for (int c = 0; c < kSwatch * s && !ramp.empty(); ++c) {
            RECT column{x + c, swatch.top, x + c + 1, swatch.bottom};
            // Spreads the ramp over the swatch's columns: with 16 colours at scale 2, columns 0
            // and 1 take colour 0 and column 31 takes 31 * 16 / 32 = 15. As c stays below the
            // swatch width, the index stays inside the ramp.
            HBRUSH brush = CreateSolidBrush(ramp[static_cast<size_t>(c) * ramp.size() / (kSwatch * s)]);
            FillRect(dc, &column, brush);
            // Each created brush is deleted within its pass, or every paint would use up GDI
            // handles; the stock and system brushes above are not ours to delete.
            DeleteObject(brush);
        }
        const std::string text = RowText(shown_[i]);
        TextOutA(dc, x + (kSwatch + kTextGap) * s, y + textInset, text.c_str(), static_cast<int>(text.size()));
    }
    // DrawInto deletes its scaled font after this call, so it must no longer be selected into the
    // device context.
    SelectObject(dc, oldFont);
}
