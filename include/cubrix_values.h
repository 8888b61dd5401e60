/* cubrix_values.h - the arithmetic of values in their units (C and C++), for hosts that encode physical
   values into the bar's integer value and for the library that shows them again. The registry values that
   hold the mapping are named in cubrix.h. */
#ifndef CUBRIX_VALUES_H
#define CUBRIX_VALUES_H

#include <math.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* v stands for p = v / scale + offset; with log10 set the physical value is 10^p. scale is not 0. */
typedef struct CubrixValueMapping {
    double scale;
    double offset;
    int log10;
} CubrixValueMapping;

/* The physical value integer v stands for. */
static inline double CubrixPhysicalValue(const CubrixValueMapping *m, double v)
{
    const double p = v / m->scale + m->offset;
    return m->log10 ? pow(10.0, p) : p;
}

/* The unrounded integer scale position of a physical value: NaN for a value at or below 0 under log10. */
static inline double CubrixValuePosition(const CubrixValueMapping *m, double physical)
{
    if (m->log10 && !(physical > 0)) return NAN;
    return ((m->log10 ? log10(physical) : physical) - m->offset) * m->scale;
}

/* The integer to hand the library for a physical value: the nearest step, kept inside the 32-bit range; 0 for
   what has no position (NaN, or a value at or below 0 under log10). */
static inline int32_t CubrixEncodeValue(const CubrixValueMapping *m, double physical)
{
    const double v = CubrixValuePosition(m, physical);
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)floor(v + 0.5);
}

#ifdef __cplusplus
}
#endif

#endif
