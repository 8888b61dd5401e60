// Where the view's tool windows and dialogs open: where the user last left each one (kept per user in the
// registry), or else beside the view, clear of its window (menu bar included) and of each other.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "formlib/formlib.h"

// The free place nearest the view for a window of size: beside its right edge, then its left one, below,
// above, each lined up with the view or with a window already there, always inside work. When none is free,
// the first place inside work clear of the view's frame above its client area (caption and menu bar) and of
// taken; when even that is missing, the work area's bottom left.
POINT PlaceBesideView(const RECT &view, const RECT &viewClient, SIZE size, const std::vector<RECT> &taken,
                      const RECT &work);

// Parses a stored place, "x,y"; false for anything else.
bool ParsePlace(const std::string &text, POINT &place);

class TWindowPlaces {
public:
    // window: one of the view's secondary windows, not shown; view: the view's window. Puts window where it is
    // to open (its window made if it has none yet), the others of those shown counted as taken.
    void Place(formlib::TForm &window, HWND view, const std::vector<formlib::TForm *> &others);
    // A place the user moved window to since it was placed is stored under the window's name.
    void Remember(formlib::TForm &window);
    void RememberAll();

private:
    struct Given {
        formlib::TForm *window;
        POINT at;
    };
    std::map<std::string, Given> given_;
};
