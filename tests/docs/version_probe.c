/* Prints the version resource of each file given, as Windows reads it: "file fixed-version product-version
   original-name"; exits 1 for a file without one. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

/* For each file, main loads the version data into a heap buffer and looks up the fixed numbers and
   two strings in it. The pointers VerQueryValueA gives back lie inside that buffer, so printing
   comes before the free. A file that fails sets the exit code, and the rest are still printed. */
static const char *StringValue(void *info, const char *name) {
    char path[128];
    char *value = NULL;
    UINT length = 0;
    snprintf(path, sizeof path, "\\StringFileInfo\\040904b0\\%s", name);
    if (!VerQueryValueA(info, path, (void **)&value, &length) || !value || length == 0) return "-";
    return value;
}

int main(int argc, char **argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(argv[i], &ignored);
        void *info = size ? malloc(size) : NULL;
        VS_FIXEDFILEINFO *fixed = NULL;
        UINT length = 0;
        /* A size of 0 leaves info null, which ends the condition before any lookup. */
        if (!info || !GetFileVersionInfoA(argv[i], 0, size, info) ||
            !VerQueryValueA(info, "\\", (void **)&fixed, &length) || !fixed) {
            printf("%s none\n", argv[i]);
            failed = 1;
        } else {
            /* Each DWORD packs two parts: 0x00010002 prints as 1.2. */
            printf("%s %u.%u.%u.%u %s %s\n", argv[i], (unsigned)HIWORD(fixed->dwFileVersionMS),
                   (unsigned)LOWORD(fixed->dwFileVersionMS), (unsigned)HIWORD(fixed->dwFileVersionLS),
                   (unsigned)LOWORD(fixed->dwFileVersionLS),
                   StringValue(info, "ProductVersion"), StringValue(info, "OriginalFilename"));
        }
        free(info);
    }
    return failed;
}
