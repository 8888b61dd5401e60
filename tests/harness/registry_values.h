// The product's registry values as the tests set them for a scope, each put back as it was afterwards.
// Header only: a test reaches host/'s header by linking host_csv_reader.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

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

// None of the values in their units and the colour scale's choices for a scope, whatever another test or a
// run of the host left; Value(name) is one of them, to set.
class ScopedValueSettings {
public:
    ScopedValueSettings() {
        for (const char *name : {CUBRIX_VALUE_SCALE_VALUE, CUBRIX_VALUE_OFFSET_VALUE, CUBRIX_VALUE_LOG10_VALUE,
                                 CUBRIX_VALUE_UNIT_VALUE, CUBRIX_COLOUR_MAP_VALUE, CUBRIX_COLOUR_LOG_VALUE,
                                 CUBRIX_COLOUR_OPACITY_VALUE}) {
            values_.emplace_back(new ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, name));
            values_.back()->Remove();
        }
    }
    ScopedRegistryValue &Opacity() { return *values_.back(); }

private:
    std::vector<std::unique_ptr<ScopedRegistryValue>> values_;
};

}  // namespace harness
