// The product's registry values as the tests set them for a scope, each put back as it was afterwards.
// Header only: a test reaches host/'s header by linking host_csv_reader.
#pragma once
#include <windows.h>

#include <string>

#include "cubrix.h"
#include "host/scoped_registry_value.h"

namespace harness {

// HKCU\<CUBRIX_FOLDERS_KEY> <CUBRIX_WORKING_DIRECTORY_VALUE> = folder, where the library finds its files.
class ScopedWorkingDirectory : public ScopedRegistryValue {
public:
    explicit ScopedWorkingDirectory(const std::string &folder)
        : ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_FOLDERS_KEY, CUBRIX_WORKING_DIRECTORY_VALUE) {
        SetString(folder);
    }
};

// The stored painter choice, HKCU\<CUBRIX_PRODUCT_KEY> <CUBRIX_ACTIVE_PAINTER_VALUE>. The product key is made
// if missing, so that the library's write of the choice can succeed.
class ScopedActivePainter : public ScopedRegistryValue {
public:
    ScopedActivePainter() : ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_ACTIVE_PAINTER_VALUE) {
        MakeKey();
    }
};

// The continuous drawing for a scope: no EfficientDrawing value, whatever a registration in this prefix
// (cubrix_host --register turns the efficient mode on) left there.
class ScopedContinuousDrawing : public ScopedRegistryValue {
public:
    ScopedContinuousDrawing()
        : ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_EFFICIENT_DRAWING_VALUE) {
        Remove();
    }
};

}  // namespace harness
