// The registry component: one open key under a root key.
#include "formlib/formlib.h"

#include <cwchar>

namespace formlib {

namespace {
// Keys are always taken from the root; a leading backslash means the same.
std::string Path(const std::string &key) { return !key.empty() && key[0] == '\\' ? key.substr(1) : key; }
}  // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKeyReadOnly(const std::string &key) {
    CloseKey();
    return RegOpenKeyExA(RootKey, Path(key).c_str(), 0, KEY_READ, &current_) == ERROR_SUCCESS;
}

// Any key already open is closed first, even if the new one then fails to open. With canCreate a
// missing key is created and an existing one is opened.
bool TRegistry::OpenKey(const std::string &key, bool canCreate) {
    CloseKey();
    LONG rc = canCreate ? RegCreateKeyExA(RootKey, Path(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_READ | KEY_WRITE, nullptr, &current_, nullptr)
                        : RegOpenKeyExA(RootKey, Path(key).c_str(), 0, KEY_READ | KEY_WRITE, &current_);
    // Null marks that no key is open, which the read and write methods test before they use the
    // handle.
    if (rc != ERROR_SUCCESS) current_ = nullptr;
    return rc == ERROR_SUCCESS;
}

// Resetting the handle makes a second call harmless, so the destructor can call this whether or
// not a key is open.
void TRegistry::CloseKey() {
    if (current_) RegCloseKey(current_);
    current_ = nullptr;
}

// Asks for type and size first, then for the data. No open key or a missing value gives an empty
// string, while a value that is not text throws.
std::string TRegistry::ReadString(const std::string &name) {
    DWORD type = REG_NONE, size = 0;
    if (!current_ || RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return "";
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for '" + name + "'");
    std::string value(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&value[0]), &got) !=
        ERROR_SUCCESS)
        return "";
    value.resize(got < value.size() ? got : value.size());
    // The stored size counts the terminator when there is one.
    size_t end = value.find('\0');
    // "abc" stored with its terminator has size 4: the buffer gets 5 bytes, 4 are kept, and the
    // cut at index 3 leaves "abc".
    if (end != std::string::npos) value.resize(end);
    return value;
}

// Unlike ReadString it reports a wrong type by returning false, and it leaves both outputs
// untouched on failure.
bool TRegistry::ReadText(const std::string &name, std::wstring &value, bool &expandable) {
    if (!current_) return false;
    // Value names are ANSI here as everywhere in this component; only the data needs the wide functions.
    const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (n <= 0) return false;
    std::wstring wideName(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wideName[0], n);
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExW(current_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    // The size is in bytes and need not be even. For 7 bytes this makes 3 + 1 characters, so the 8
    // bytes offered below still hold them all.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(current_, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&text[0]), &got) !=
        ERROR_SUCCESS)
        return false;
    // The stored size counts the terminator when there is one.
    text.resize(wcsnlen(text.c_str(), got / sizeof(wchar_t)));
    value.swap(text);
    expandable = type == REG_EXPAND_SZ;
    return true;
}

// The type is checked as well as the size, since four bytes of binary data would also fit. A
// longer value fails in the query itself.
bool TRegistry::ReadDword(const std::string &name, DWORD &value) noexcept {
    DWORD number = 0, type = REG_NONE, size = sizeof number;
    if (!current_ ||
        RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&number), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof number)
        return false;
    value = number;
    return true;
}

void TRegistry::WriteString(const std::string &name, const std::string &value) {
    // The size passed includes the terminator, so "abc" is stored as 4 bytes.
    if (!current_ || RegSetValueExA(current_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                                    static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteDword(const std::string &name, DWORD value) {
    if (!current_ || RegSetValueExA(current_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                    sizeof value) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

}  // namespace formlib
