/* cubrix.h - what a host program needs to call cubrix.dll.
   Load the library and call zorShowBarForm on the same thread; that thread must pump window messages. */
#ifndef CUBRIX_H
#define CUBRIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The bars, stored by columns: element i of column c is columns[c][i].
   Columns: minX, minY, minZ, maxX, maxY, maxZ, value. cols must be 7. */
typedef struct BarMatrix {
    uint32_t rows;
    uint32_t cols;
    double **columns;
} BarMatrix;

/* Shows the 3D view modally with the given bars; returns the modal result (2 when closed). */
typedef int32_t (__stdcall *zorShowBarFormProc)(BarMatrix *matrix);

#define CUBRIX_EXPORT_NAME "zorShowBarForm"

#ifdef __cplusplus
}
#endif

#endif
