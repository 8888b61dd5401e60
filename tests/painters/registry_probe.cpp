// Helper process for the registry tests: builds the registry over the Painters folder given as its
// argument, prints what GetPainters yields, detaches, and prints what is left.
//   registry_probe <painters folder> [--block-taken]
// Output lines: "block <1|0>" (0 when, once the registry is built, the block points into a library of this
// process other than the probe itself: a plug-in took it),
// "painter <index> <pointer> <name>", then after detach "kept <index> <AddRef result>" and
// "loaded <file> <0|1>" for every *.dll file of the folder.
#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/folders.h"
#include "painters/painter_registry.h"

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    PaintersFolder = argv[1];
    // Something else holding the block's name leaves the registry without a block.
    HANDLE squatter = nullptr;
    if (argc > 2 && std::strcmp(argv[2], "--block-taken") == 0)
        squatter = CreateMutexA(nullptr, FALSE, CUBRIX_PAINTER_MAPPING_NAME);

    CreatePainterRegistry(PaintersFolder);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, CUBRIX_PAINTER_MAPPING_NAME);
    const void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(uintptr_t)) : nullptr;
    if (view) {
        uintptr_t address = 0;
        std::memcpy(&address, view, sizeof address);
        // The block is shared by every process that loads the library at the time, so another process may
        // have written its own address since; an address inside a library of ours is what a taker leaves.
        HMODULE into = nullptr;
        const bool inModule = GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(address), &into);
        std::printf("block %d\n", inModule && into != GetModuleHandleA(nullptr) ? 0 : 1);
        UnmapViewOfFile(view);
    }
    if (mapping) CloseHandle(mapping);
    IBarPainter **painters = nullptr;
    uint32_t count = 0;
    GetPainters(painters, count);
    for (uint32_t i = 0; i < count; ++i)
        std::printf("painter %u %p %s\n", i, static_cast<void *>(painters[i]), painters[i]->GetName());
    DestroyPainterRegistry();

    // A painter nobody released still holds its one reference.
    for (uint32_t i = 0; i < count; ++i) std::printf("kept %u %lu\n", i, painters[i]->AddRef());
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((PaintersFolder + "*.dll").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const bool loaded = GetModuleHandleA((PaintersFolder + data.cFileName).c_str()) != nullptr;
            std::printf("loaded %s %d\n", data.cFileName, loaded ? 1 : 0);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    delete[] painters;
    if (squatter) CloseHandle(squatter);
    std::fflush(stdout);
    return 0;
}
