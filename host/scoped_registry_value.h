// One registry value for a scope: what was there when it was made (the key, the value's type and bytes, or
// that either was missing) is put back when it goes. Win32 alone and header only, so the host program, the
// tests and the benchmark share it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class ScopedRegistryValue {
public:
    // key below root (parts separated by backslashes), value in it; names in the ANSI code page.
    ScopedRegistryValue(HKEY root, const std::string &key, const std::string &value)
        : root_(root), key_(Wide(key)), value_(Wide(value)) {
        existingKey_ = key_;
        while (!KeyExists(existingKey_)) existingKey_ = Parent(existingKey_);
        hadKey_ = existingKey_ == key_;
        hadValue_ = hadKey_ && Read(&type_, &data_);
    }
    ~ScopedRegistryValue() { Restore(); }
    ScopedRegistryValue(const ScopedRegistryValue &) = delete;
    ScopedRegistryValue &operator=(const ScopedRegistryValue &) = delete;

    // Puts back what was there at the start, as the scope's end does. A key that existed is made again if it
    // went meanwhile; keys made in the scope go again, from the deepest up, except one with keys of its own
    // below it (and those above that one).
    void Restore() {
        if (hadValue_) {
            Set(type_, data_.data(), static_cast<DWORD>(data_.size()));
            return;
        }
        if (hadKey_) MakeKey();
        Remove();
        for (std::wstring key = key_; key.size() > existingKey_.size(); key = Parent(key))
            if (!DeleteKeyWithoutSubkeys(key)) break;
    }

    // Writes the value as given (string types in UTF-16, as the registry keeps them), making the key if missing;
    // false when the key cannot be made or the value not written.
    bool Set(DWORD type, const void *data, DWORD size) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        const LONG rc = RegSetValueExW(key, value_.c_str(), 0, type, static_cast<const BYTE *>(data), size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    // A REG_SZ of text in the ANSI code page, as RegSetValueExA writes it.
    bool SetString(const std::string &text) {
        const std::wstring wide = Wide(text);
        return Set(REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }
    bool SetDword(DWORD number) { return Set(REG_DWORD, &number, sizeof number); }
    // Makes the key if missing, leaving the value as it is (so that code which only opens it can write).
    bool MakeKey() {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // True when the value is gone (or its key was).
    bool Remove() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, key_.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return !KeyExists(key_);
        const LONG rc = RegDeleteValueW(key, value_.c_str());
        RegCloseKey(key);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }

    bool Exists() const {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        return Read(&type, &data);
    }
    // REG_NONE when the value is missing.
    DWORD Type() const {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        return Read(&type, &data) ? type : REG_NONE;
    }
    // A REG_SZ in the ANSI code page, as RegQueryValueExA reads it; "" when missing or of another type.
    std::string String() const {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        if (!Read(&type, &data) || type != REG_SZ) return std::string();
        std::wstring wide(data.size() / sizeof(wchar_t), L'\0');
        if (!wide.empty()) CopyMemory(&wide[0], data.data(), wide.size() * sizeof(wchar_t));
        return Narrow(std::wstring(wide.c_str()));  // up to the first terminator
    }
    // False when the value is missing or not a REG_DWORD of four bytes.
    bool Dword(DWORD *number) const {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        if (!Read(&type, &data) || type != REG_DWORD || data.size() != sizeof(DWORD)) return false;
        CopyMemory(number, data.data(), sizeof(DWORD));
        return true;
    }

private:
    static std::wstring Wide(const std::string &text) {
        const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(n > 0 ? n : 0, L'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
        return wide;
    }
    static std::string Narrow(const std::wstring &wide) {
        const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string text(n > 0 ? n : 0, '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
        return text;
    }
    // "" for the root itself.
    static std::wstring Parent(const std::wstring &key) {
        const size_t at = key.find_last_of(L'\\');
        return at == std::wstring::npos ? std::wstring() : key.substr(0, at);
    }
    bool KeyExists(const std::wstring &path) const {
        if (path.empty()) return true;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // False when the key is still there afterwards: the registry deletes no key that holds keys of its own.
    bool DeleteKeyWithoutSubkeys(const std::wstring &path) const {
        return RegDeleteKeyW(root_, path.c_str()) == ERROR_SUCCESS || !KeyExists(path);
    }
    // The value's type and bytes as the registry keeps them; false when it is missing.
    bool Read(DWORD *type, std::vector<BYTE> *data) const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, key_.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
        DWORD size = 0;
        LONG rc = RegQueryValueExW(key, value_.c_str(), nullptr, type, nullptr, &size);
        while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
            data->resize(size);
            rc = RegQueryValueExW(key, value_.c_str(), nullptr, type, data->data(), &size);
            if (rc == ERROR_SUCCESS) data->resize(size);
            if (rc != ERROR_MORE_DATA) break;
        }
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }

    HKEY root_;
    std::wstring key_, value_;
    std::wstring existingKey_;  // the deepest part of key_ there at the start ("" for the root)
    bool hadKey_ = false, hadValue_ = false;
    DWORD type_ = REG_NONE;
    std::vector<BYTE> data_;
};
