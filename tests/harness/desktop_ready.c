/* Exits 0 when this process can make a window. The test command runs it before the tests: Wine starts its
   desktop process at a program's first window, and a loaded machine can keep that from coming up in time,
   which the first tests then saw as a failed CreateWindow. */
#include <windows.h>

int main(void) {
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    if (!window) return 1;
    DestroyWindow(window);
    return 0;
}
