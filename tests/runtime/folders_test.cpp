// ReadFolders against real keys in the test prefix, with its message box answered by the watcher: the
// forms a WorkingDirectory value may take, each resolved to one full path, and d3dx.dll loaded from there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/test_folder.h"
#include "host/scoped_registry_value.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"

using namespace harness;

namespace {

enum class Stored { NoKey, NoValue, String, Expandable, Number };
// Whether d3dx.dll is bound after the case: from the resolved folder, not found there (reported), or
// not tried (a server that does not exist here).
enum class D3DX { Loads, Missing, NotTried };

// Values and expectations are patterns: {R} is the test's root folder (full, ending with a backslash),
// {R/} the same with forward slashes, {LONG} a folder below it too long for the library's files, {DEEP}
// one just as long of short names only.
struct FoldersCase {
    const char *name;
    Stored stored;
    std::wstring value;
    std::wstring workingDirectory;  // "{SHORT}": the short form of {LONG}
    D3DX d3dx;
    std::vector<std::string> messages;  // of ReadFolders, then of BindD3DX
};

void PrintTo(const FoldersCase &c, std::ostream *os) { *os << c.name; }

std::wstring Wide(const std::string &text, UINT codePage = CP_ACP) {
    const int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(codePage, 0, text.c_str(), -1, &wide[0], n);
    return wide;
}

std::wstring Replaced(std::wstring text, const std::wstring &from, const std::wstring &to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::wstring Repeated(const std::wstring &part, int times) {
    std::wstring all;
    for (int i = 0; i < times; ++i) all += part;
    return all;
}

const std::wstring kLong = Repeated(L"a_quite_long_folder_name\\", 10);
const std::wstring kDeep = Repeated(L"ab\\", 90);
const std::wstring kGreek = L"\u03b2\u03b9\u03b2\u03bb\u03b9\u03bf\u03b8\u03ae\u03ba\u03b7\\";

std::wstring Root() { return Wide(TestProgramFolder()) + L"folder_forms\\"; }

std::wstring Filled(const std::wstring &pattern) {
    std::wstring root = Root(), slashes = Replaced(root, L"\\", L"/");
    std::wstring text = Replaced(pattern, L"{R/}", slashes);
    text = Replaced(text, L"{LONG}", root + kLong);
    text = Replaced(text, L"{DEEP}", root + kDeep);
    return Replaced(text, L"{R}", root);
}

void RemoveTree(const std::wstring &folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + L"\\");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Every folder of path made, path ending with a backslash (a prefixed path, as it may be long).
bool MakeFolders(const std::wstring &path) {
    const std::wstring prefixed = L"\\\\?\\" + path;
    for (size_t at = prefixed.find(L'\\', 7); at != std::wstring::npos; at = prefixed.find(L'\\', at + 1))
        CreateDirectoryW(prefixed.substr(0, at).c_str(), nullptr);
    return GetFileAttributesW(prefixed.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool PlaceD3DX(const std::wstring &folder) {
    const std::wstring ours = Wide(TestProgramFolder()) + L"..\\runnable\\d3dx.dll";
    return MakeFolders(folder) && CopyFileW(ours.c_str(), (L"\\\\?\\" + folder + L"d3dx.dll").c_str(), FALSE);
}

// The Folders key as the case has it: missing, without the value, or with a value (strings in UTF-16).
void PrepareKey(const FoldersCase &c, ScopedRegistryValue &stored) {
    RegDeleteKeyA(HKEY_CURRENT_USER, kFoldersKey);
    if (c.stored == Stored::NoKey) return;
    ASSERT_TRUE(stored.MakeKey());
    if (c.stored == Stored::String || c.stored == Stored::Expandable) {
        const std::wstring value = Filled(c.value);
        ASSERT_TRUE(stored.Set(c.stored == Stored::String ? REG_SZ : REG_EXPAND_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
    } else if (c.stored == Stored::Number) {
        ASSERT_TRUE(stored.SetDword(42));
    }
}

class ReadFoldersTest : public ::testing::TestWithParam<FoldersCase> {
protected:
    // The folders the values name, each with a d3dx.dll; and a decoy where the library search order would
    // find a relative "forms_lib\d3dx.dll" first: beside the test program.
    static void SetUpTestSuite() {
        RemoveTree(Root());
        RemoveTree(Decoy());
        for (const std::wstring &folder : {Root() + L"forms_lib\\", Root() + kGreek, Root() + kLong, Decoy()})
            EXPECT_TRUE(PlaceD3DX(folder)) << "no d3dx.dll in folder " << folder.size() << " characters long";
        EXPECT_TRUE(MakeFolders(Root() + kDeep));
    }
    static void TearDownTestSuite() {
        RemoveTree(Root());
        RemoveTree(Decoy());
    }
    static std::wstring Decoy() { return Wide(TestProgramFolder()) + L"forms_lib\\"; }

    void SetUp() override {
        // Relative values are taken from the current directory: the root here, not the program's folder.
        GetCurrentDirectoryW(MAX_PATH, previous_);
        ASSERT_TRUE(SetCurrentDirectoryW(Root().c_str()));
        SetEnvironmentVariableW(L"CUBRIX_FORMS_ROOT", Root().c_str());
    }
    void TearDown() override {
        SetCurrentDirectoryW(previous_);
        SetEnvironmentVariableW(L"CUBRIX_FORMS_ROOT", nullptr);
        // Unloaded again, so the folders can go.
        if (Graphics.d3dxLibrary) FreeLibrary(Graphics.d3dxLibrary);
        Graphics = GraphicsBinding{};
    }

    // The Folders key is put back as the test found it.
    ScopedRegistryValue stored_{HKEY_CURRENT_USER, kFoldersKey, CUBRIX_WORKING_DIRECTORY_VALUE};
    wchar_t previous_[MAX_PATH] = {};
};

TEST_P(ReadFoldersTest, ResolvesTheValueToOneFullPathAndLoadsD3DXFromIt) {
    const FoldersCase &c = GetParam();
    PrepareKey(c, stored_);
    std::wstring expected = Filled(c.workingDirectory);
    if (expected == L"{SHORT}") {
        wchar_t shorter[MAX_PATH * 2] = {};
        ASSERT_GT(GetShortPathNameW(Filled(L"{LONG}").c_str(), shorter, MAX_PATH * 2), 0u);
        expected = shorter;
        ASSERT_LT(expected.size() + 18, static_cast<size_t>(MAX_PATH)) << "no short form here";
    }
    // Leftovers from an earlier case must be overwritten.
    WorkingDirectory = CursorsFolder = PaintersFolder = "stale";
    std::vector<std::string> texts;
    {
        MsgBoxWatcher watcher;
        ReadFolders();
        if (c.d3dx != D3DX::NotTried) BindD3DX();
        texts = watcher.Texts();
    }
    EXPECT_EQ(texts, c.messages);
    // The texts are UTF-8.
    EXPECT_EQ(Wide(WorkingDirectory, CP_UTF8), expected);
    EXPECT_EQ(CursorsFolder, WorkingDirectory + "Cursors\\");
    EXPECT_EQ(PaintersFolder, WorkingDirectory + "Painters\\");
    EXPECT_EQ(RegistryKey, CUBRIX_PRODUCT_KEY);
    EXPECT_EQ(std::string(kFoldersKey), RegistryKey + "\\" CUBRIX_FOLDERS_SUBKEY);
    if (c.d3dx == D3DX::Loads) {
        ASSERT_NE(Graphics.d3dxLibrary, nullptr);
        wchar_t loaded[MAX_PATH * 2] = {};
        GetModuleFileNameW(Graphics.d3dxLibrary, loaded, MAX_PATH * 2);
        EXPECT_EQ(lstrcmpiW(loaded, (expected + L"d3dx.dll").c_str()), 0)
            << "loaded " << ::testing::PrintToString(std::wstring(loaded));
        EXPECT_TRUE(D3DXBound());
    } else if (c.d3dx == D3DX::Missing) {
        EXPECT_EQ(Graphics.d3dxLibrary, nullptr);
    }
}

const std::vector<std::string> kNoMessage;
const std::string kFolders = kFoldersMessage;
const std::string kNoD3DX = "Failed to load D3DX functions.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFoldersTest,
    ::testing::Values(
        FoldersCase{"TrailingBackslash", Stored::String, L"{R}forms_lib\\", L"{R}forms_lib\\", D3DX::Loads,
                    kNoMessage},
        // The missing separator is added, so the folders lie inside the working directory.
        FoldersCase{"NoTrailingBackslash", Stored::String, L"{R}forms_lib", L"{R}forms_lib\\", D3DX::Loads,
                    kNoMessage},
        FoldersCase{"ForwardSlashes", Stored::String, L"{R/}forms_lib/", L"{R}forms_lib\\", D3DX::Loads,
                    kNoMessage},
        FoldersCase{"DotsAndDoubledSeparators", Stored::String, L"{R}other\\..\\\\forms_lib\\.\\",
                    L"{R}forms_lib\\", D3DX::Loads, kNoMessage},
        // From the current directory, as the cursors are; the search order would take the decoy.
        FoldersCase{"Relative", Stored::String, L"forms_lib\\", L"{R}forms_lib\\", D3DX::Loads, kNoMessage},
        FoldersCase{"Expandable", Stored::Expandable, L"%CUBRIX_FORMS_ROOT%forms_lib\\", L"{R}forms_lib\\",
                    D3DX::Loads, kNoMessage},
        // An expandable value with a variable that is not set: said in the folders message.
        FoldersCase{"ExpandableWithAnUnsetVariable", Stored::Expandable, L"%CUBRIX_NOT_SET%\\forms_lib\\",
                    L"{R}%CUBRIX_NOT_SET%\\forms_lib\\", D3DX::Missing,
                    {kFolders + "\n" CUBRIX_WORKING_DIRECTORY_VALUE
                               " names the environment variable %CUBRIX_NOT_SET%, which is not set",
                     kNoD3DX}},
        // A string value is taken literally, as Windows does.
        FoldersCase{"PercentInAString", Stored::String, L"%CUBRIX_FORMS_ROOT%forms_lib\\",
                    L"{R}%CUBRIX_FORMS_ROOT%forms_lib\\", D3DX::Missing, {kNoD3DX}},
        FoldersCase{"LongPathPrefix", Stored::String, L"\\\\?\\{R}forms_lib\\", L"{R}forms_lib\\", D3DX::Loads,
                    kNoMessage},
        FoldersCase{"UncPath", Stored::String, L"\\\\server\\share\\cubrix", L"\\\\server\\share\\cubrix\\",
                    D3DX::NotTried, kNoMessage},
        FoldersCase{"UncPathWithSlashes", Stored::String, L"//server/share/cubrix/", L"\\\\server\\share\\cubrix\\",
                    D3DX::NotTried, kNoMessage},
        FoldersCase{"UncPathWithLongPathPrefix", Stored::String, L"\\\\?\\UNC\\server\\share\\cubrix\\",
                    L"\\\\server\\share\\cubrix\\", D3DX::NotTried, kNoMessage},
        // A folder outside the code page (Greek) is named exactly.
        FoldersCase{"OutsideTheCodePage", Stored::String, L"{R}" + kGreek, L"{R}" + kGreek, D3DX::Loads,
                    kNoMessage},
        // Too long for the library's files: its short form names the same folder.
        FoldersCase{"TooLongWithAShortForm", Stored::String, L"{LONG}", L"{SHORT}", D3DX::Loads, kNoMessage},
        // Too long without a short form: said in the folders message; the folder is kept as it is.
        FoldersCase{"TooLongWithoutAShortForm", Stored::String, L"{DEEP}", L"{DEEP}", D3DX::NotTried,
                    {kFolders + "\n" CUBRIX_WORKING_DIRECTORY_VALUE
                               " is too long: its files would have paths of more than 259 characters"}},
        FoldersCase{"EmptyValue", Stored::String, L"", L"", D3DX::NotTried, kNoMessage},
        FoldersCase{"NoValue", Stored::NoValue, L"", L"", D3DX::NotTried, kNoMessage},
        // Not a string: taken as no value, without a message.
        FoldersCase{"NumberValue", Stored::Number, L"", L"", D3DX::NotTried, kNoMessage},
        FoldersCase{"MissingKey", Stored::NoKey, L"", L"", D3DX::NotTried, {kFolders}}),
    [](const ::testing::TestParamInfo<FoldersCase> &info) { return std::string(info.param.name); });

// Each build's folder value; a 32-bit and a 64-bit folder are registered side by side under one key.
#if defined(_WIN64)
constexpr const char kOwnValue[] = "WorkingDirectory64";
constexpr const wchar_t kOwnValueIs[] = L"WorkingDirectory64 is";
constexpr const char kOtherBuildsValue[] = "WorkingDirectory";
#else
constexpr const char kOwnValue[] = "WorkingDirectory";
constexpr const wchar_t kOwnValueIs[] = L"WorkingDirectory is";
constexpr const char kOtherBuildsValue[] = "WorkingDirectory64";
#endif

// The other build's value is never read: with its own value the build takes that one, without it none. The
// values are named here as users see them, not through the header.
TEST_F(ReadFoldersTest, TakesThisBuildsValueAndIgnoresTheOtherBuilds) {
    ScopedRegistryValue own(HKEY_CURRENT_USER, kFoldersKey, kOwnValue);
    ScopedRegistryValue other(HKEY_CURRENT_USER, kFoldersKey, kOtherBuildsValue);
    const std::wstring ours = Root() + L"forms_lib\\", theirs = Root() + kGreek;
    const auto set = [](ScopedRegistryValue &value, const std::wstring &folder) {
        return value.Set(REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    };
    ASSERT_TRUE(set(other, theirs));
    struct Case {
        const char *name;
        bool ownValue;
        std::wstring expected;
    };
    for (const Case &c : {Case{"both values", true, ours}, Case{"the other build's only", false, L""}}) {
        SCOPED_TRACE(c.name);
        if (c.ownValue)
            ASSERT_TRUE(set(own, ours));
        else
            ASSERT_TRUE(own.Remove());
        WorkingDirectory = "stale";
        std::vector<std::string> texts;
        {
            MsgBoxWatcher watcher;
            ReadFolders();
            texts = watcher.Texts();
        }
        EXPECT_EQ(texts, kNoMessage);
        EXPECT_EQ(Wide(WorkingDirectory, CP_UTF8), c.expected);
        EXPECT_EQ(PaintersFolder, WorkingDirectory + "Painters\\");
    }
}

// The names hosts and users see, as the guides give them; the library and the tests take them from the
// public header, where the folders key and the wide forms are built from the others.
TEST(PublicNames, AreTheDocumentedTexts) {
    EXPECT_STREQ(CUBRIX_PRODUCT_KEY, "SOFTWARE\\Kellmark\\Cubrix");
    EXPECT_STREQ(CUBRIX_FOLDERS_SUBKEY, "Folders");
    EXPECT_STREQ(CUBRIX_FOLDERS_KEY, "SOFTWARE\\Kellmark\\Cubrix\\Folders");
    EXPECT_STREQ(CUBRIX_WORKING_DIRECTORY_VALUE, kOwnValue);
    EXPECT_STREQ(CUBRIX_EFFICIENT_DRAWING_VALUE, "EfficientDrawing");
    EXPECT_STREQ(CUBRIX_ACTIVE_PAINTER_VALUE, "ActivePainter");
    EXPECT_STREQ(CUBRIX_VIEW_CAPTION, "Cubrix 2000");
    EXPECT_STREQ(CUBRIX_WIDE(CUBRIX_FOLDERS_KEY), L"SOFTWARE\\Kellmark\\Cubrix\\Folders");
    EXPECT_STREQ(CUBRIX_WIDE(CUBRIX_WORKING_DIRECTORY_VALUE) L" is", kOwnValueIs);
    EXPECT_STREQ(kProductKey, CUBRIX_PRODUCT_KEY);
    EXPECT_STREQ(kFoldersKey, CUBRIX_FOLDERS_KEY);
}

// Without a working directory the folders stay relative and d3dx.dll is looked for at the root of the
// current drive; each file is still opened by its full path from the current directory.
TEST(FullPath, CompletesRelativeFolderTextsFromTheCurrentDirectory) {
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring folder = current;
    if (folder.back() != L'\\') folder += L'\\';
    EXPECT_EQ(FullPath("Painters\\"), folder + L"Painters\\");
    EXPECT_EQ(FullPath("Cursors\\rotate.cur"), folder + L"Cursors\\rotate.cur");
    WorkingDirectory = "";
    EXPECT_EQ(D3DXLibraryFile(), folder.substr(0, 3) + L"d3dx.dll");
    EXPECT_EQ(FullPath(""), L"");
}

}  // namespace
