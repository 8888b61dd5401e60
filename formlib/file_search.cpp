// File search with the attribute rule of the VCL: special entries match only when asked for.
#include "formlib/formlib.h"

namespace formlib {

namespace {
const int kSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

bool Matches(const WIN32_FIND_DATAA &data, int mask) {
    return (static_cast<int>(data.dwFileAttributes) & kSpecial & ~mask) == 0;
}

void Fill(TSearchRec &rec, const WIN32_FIND_DATAA &data) {
    rec.Name = data.cFileName;
    rec.Attr = static_cast<int>(data.dwFileAttributes);
}

// Moves on from the entry in data to the first matching one; 0 when one is found.
int Seek(TSearchRec &rec, WIN32_FIND_DATAA &data) {
    while (!Matches(data, rec.mask)) {
        if (!FindNextFileA(rec.handle, &data)) return static_cast<int>(GetLastError());
    }
    Fill(rec, data);
    return 0;
}
}  // namespace

int FindFirst(const std::string &pattern, int attr, TSearchRec &rec) {
    rec.mask = attr;
    WIN32_FIND_DATAA data;
    rec.handle = FindFirstFileA(pattern.c_str(), &data);
    if (rec.handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    int rc = Seek(rec, data);
    if (rc != 0) FindClose(rec);
    return rc;
}

int FindNext(TSearchRec &rec) {
    if (rec.handle == INVALID_HANDLE_VALUE) return ERROR_NO_MORE_FILES;
    WIN32_FIND_DATAA data;
    if (!FindNextFileA(rec.handle, &data)) return static_cast<int>(GetLastError());
    return Seek(rec, data);
}

void FindClose(TSearchRec &rec) {
    if (rec.handle != INVALID_HANDLE_VALUE) ::FindClose(rec.handle);
    rec.handle = INVALID_HANDLE_VALUE;
}

}  // namespace formlib
