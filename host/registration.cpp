#include "host/registration.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cubrix.h"

namespace {

// What the install step writes under the product key, one row a value: a number for the user's
// installation and one for --continuous (the library's own behaviour), or a text written for the user only
// where nothing is chosen yet (absent, empty or not a text), which --continuous leaves alone.
struct Default {
    const char *name;
    DWORD user, continuous;
    const char *text;
};
const Default kDefaults[] = {
    {CUBRIX_EFFICIENT_DRAWING_VALUE, 1, 0, nullptr},
    {CUBRIX_DRAWING_ORDER_VALUE, CUBRIX_ORDER_FAR_TO_NEAR, CUBRIX_ORDER_AS_LISTED, nullptr},
    {CUBRIX_ACTIVE_PAINTER_VALUE, 0, 0, CUBRIX_COLOUR_SCALE_NAME},
};

// A text value with at least one character before its end: the user's choice.
bool HoldsText(HKEY key, const char *name) {
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return false;
    // Read whole: a buffer too small for the text leaves it unfilled.
    std::vector<char> text(size + 1, '\0');
    DWORD got = size;
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(text.data()), &got) ==
               ERROR_SUCCESS &&
           text[0] != '\0';
}

bool WriteDefaults(bool continuous) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "cubrix_host: cannot create HKCU\\%s\n", CUBRIX_PRODUCT_KEY);
        return false;
    }
    bool ok = true;
    for (const Default &d : kDefaults) {
        LONG rc;
        if (d.text) {
            if (continuous) continue;
            if (HoldsText(key, d.name)) {
                std::printf("%s kept as chosen\n", d.name);
                continue;
            }
            rc = RegSetValueExA(key, d.name, 0, REG_SZ, reinterpret_cast<const BYTE *>(d.text),
                                static_cast<DWORD>(std::strlen(d.text) + 1));
            if (rc == ERROR_SUCCESS) std::printf("%s = %s\n", d.name, d.text);
        } else {
            const DWORD number = continuous ? d.continuous : d.user;
            rc = RegSetValueExA(key, d.name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number);
            if (rc == ERROR_SUCCESS) std::printf("%s = %lu\n", d.name, static_cast<unsigned long>(number));
        }
        if (rc != ERROR_SUCCESS) {
            std::fprintf(stderr, "cubrix_host: cannot write %s under HKCU\\%s\n", d.name, CUBRIX_PRODUCT_KEY);
            ok = false;
        }
    }
    RegCloseKey(key);
    return ok;
}

}  // namespace

bool Register(const std::string &folder, bool continuous) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, CUBRIX_FOLDERS_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "cubrix_host: cannot create HKCU\\%s\n", CUBRIX_FOLDERS_KEY);
        return false;
    }
    const LONG rc = RegSetValueExA(key, CUBRIX_WORKING_DIRECTORY_VALUE, 0, REG_SZ,
                                   reinterpret_cast<const BYTE *>(folder.c_str()),
                                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        std::fprintf(stderr, "cubrix_host: cannot write " CUBRIX_WORKING_DIRECTORY_VALUE "\n");
        return false;
    }
    std::printf(CUBRIX_WORKING_DIRECTORY_VALUE " = %s\n", folder.c_str());
    return WriteDefaults(continuous);
}
