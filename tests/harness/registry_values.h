// The product's registry values as the tests set them for a scope, each put back as it was afterwards.
// Header only: a test reaches host/'s header by linking host_csv_reader.
#pragma once
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cubrix.h"
#include "host/scoped_registry_value.h"

namespace harness {

// A value of the product's for a scope that is put back even when the test process dies of a fault no one
// handles (its destructors never run then): the process's last chance restores every such scope still open,
// newest first, so a crashed test leaves no painter or setting behind for the tests after it.
class ScopedProductValue : public ScopedRegistryValue {
public:
    ScopedProductValue(const std::string &key, const std::string &value)
        : ScopedRegistryValue(HKEY_CURRENT_USER, key, value) {
        static const bool installed = (previous_ = SetUnhandledExceptionFilter(RestoreOpen), true);
        (void)installed;
        open_.push_back(this);
    }
    ~ScopedProductValue() { open_.erase(std::find(open_.begin(), open_.end(), this)); }

private:
    static LONG WINAPI RestoreOpen(EXCEPTION_POINTERS *fault) {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) (*it)->Restore();
        open_.clear();
        return previous_ ? previous_(fault) : EXCEPTION_CONTINUE_SEARCH;
    }
    static inline std::vector<ScopedProductValue *> open_;
    static inline LPTOP_LEVEL_EXCEPTION_FILTER previous_ = nullptr;
};

// HKCU\<CUBRIX_FOLDERS_KEY> <CUBRIX_WORKING_DIRECTORY_VALUE> = folder, where the library finds its files.
class ScopedWorkingDirectory : public ScopedProductValue {
public:
    explicit ScopedWorkingDirectory(const std::string &folder)
        : ScopedProductValue(CUBRIX_FOLDERS_KEY, CUBRIX_WORKING_DIRECTORY_VALUE) {
        SetString(folder);
    }
};

// The stored painter choice, HKCU\<CUBRIX_PRODUCT_KEY> <CUBRIX_ACTIVE_PAINTER_VALUE>. The product key is made
// if missing, so that the library's write of the choice can succeed.
class ScopedActivePainter : public ScopedProductValue {
public:
    ScopedActivePainter() : ScopedProductValue(CUBRIX_PRODUCT_KEY, CUBRIX_ACTIVE_PAINTER_VALUE) {
        MakeKey();
    }
};

// The continuous drawing for a scope: no EfficientDrawing value, whatever a registration in this prefix
// (cubrix_host --register turns the efficient mode on) left there.
class ScopedContinuousDrawing : public ScopedProductValue {
public:
    ScopedContinuousDrawing() : ScopedProductValue(CUBRIX_PRODUCT_KEY, CUBRIX_EFFICIENT_DRAWING_VALUE) {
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
            values_.emplace_back(new ScopedProductValue(CUBRIX_PRODUCT_KEY, name));
            values_.back()->Remove();
        }
    }
    ScopedRegistryValue &Opacity() { return *values_.back(); }

private:
    std::vector<std::unique_ptr<ScopedProductValue>> values_;
};

}  // namespace harness
