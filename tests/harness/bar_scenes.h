// Matrices and scenes the tests and the benchmark share: a grid of equal cubes with mixed values and a random
// scene of overlapping bars, both deterministic and about the origin, within the view's default frame.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <d3d.h>

#include "cubrix.h"

// Bars stored by columns, as a host hands them over: the one way the tests and the benchmark build a matrix.
class BarColumns {
public:
    BarColumns() : columns_(7) {}
    // Rows of {minX, minY, minZ, maxX, maxY, maxZ, value}; a row shorter than cols is filled with 0, so a
    // matrix of another width can be made too.
    BarColumns(std::initializer_list<std::vector<double>> rows, unsigned cols = 7) : columns_(cols) {
        for (const std::vector<double> &row : rows)
            for (unsigned c = 0; c < cols; ++c) columns_[c].push_back(c < row.size() ? row[c] : 0.0);
        rows_ = static_cast<uint32_t>(rows.size());
    }
    void Add(double minX, double minY, double minZ, double maxX, double maxY, double maxZ, double value) {
        const double row[7] = {minX, minY, minZ, maxX, maxY, maxZ, value};
        for (int c = 0; c < 7; ++c) columns_[c].push_back(row[c]);
        ++rows_;
    }
    uint32_t Rows() const { return rows_; }
    // Valid until the next Add.
    const BarMatrix *Matrix() const {
        pointers_.clear();
        for (const std::vector<double> &column : columns_) pointers_.push_back(const_cast<double *>(column.data()));
        matrix_.rows = Rows();
        matrix_.cols = static_cast<uint32_t>(columns_.size());
        matrix_.columns = pointers_.data();
        return &matrix_;
    }
    const std::vector<double> &Column(int c) const { return columns_[c]; }
    void Set(uint32_t row, int column, double value) { columns_[column][row] = value; }

private:
    std::vector<std::vector<double>> columns_;
    uint32_t rows_ = 0;
    mutable std::vector<double *> pointers_;
    mutable BarMatrix matrix_ = {};
};

// About count cubes in an n x n x n grid (n the cube root rounded up) filling a cube of side 6; values cycle
// through 0..1200 so that neighbours differ and some lie beyond the painters' 1000, or are all 500.
inline BarColumns GridScene(uint32_t count, bool equalValues = false) {
    BarColumns bars;
    uint32_t n = 1;
    while (n * n * n < count) ++n;
    const double step = 6.0 / n, size = step * 0.7;
    for (uint32_t i = 0; i < count; ++i) {
        const double x = -3 + step * (i % n), y = -3 + step * ((i / n) % n), z = -3 + step * (i / (n * n));
        bars.Add(x, y, z, x + size, y + size, z + size, equalValues ? 500.0 : static_cast<double>((i * 37) % 1201));
    }
    return bars;
}

// A tensor mesh of nx x ny x nz cells that touch, as an inversion mesh is: cell widths along each axis of 1,
// 1.25 and 1.5 in turn, scaled to a side of 5 about the origin; values (i * 37) % 1000, x fastest.
inline BarColumns MeshScene(uint32_t nx, uint32_t ny, uint32_t nz) {
    const uint32_t n[3] = {nx, ny, nz};
    std::vector<double> edges[3];
    for (int a = 0; a < 3; ++a) {
        double total = 0;
        for (uint32_t i = 0; i < n[a]; ++i) total += 1 + 0.25 * (i % 3);
        double at = -2.5;
        edges[a].push_back(at);
        for (uint32_t i = 0; i < n[a]; ++i) edges[a].push_back(at += 5.0 * (1 + 0.25 * (i % 3)) / total);
    }
    BarColumns bars;
    for (uint32_t k = 0, i = 0; k < nz; ++k)
        for (uint32_t j = 0; j < ny; ++j)
            for (uint32_t c = 0; c < nx; ++c, ++i)
                bars.Add(edges[0][c], edges[1][j], edges[2][k], edges[0][c + 1], edges[1][j + 1], edges[2][k + 1],
                         static_cast<double>((i * 37) % 1000));
    return bars;
}

// count bars at seeded pseudo-random places in [-3, 3]^3, sides up to 1.5, so that many overlap.
inline BarColumns RandomScene(uint32_t count, uint32_t seed = 12345) {
    BarColumns bars;
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    for (uint32_t i = 0; i < count; ++i) {
        const double x = -3 + 6 * next(), y = -3 + 6 * next(), z = -3 + 6 * next();
        const double dx = 0.05 + 1.45 * next(), dy = 0.05 + 1.45 * next(), dz = 0.05 + 1.45 * next();
        bars.Add(x, y, z, x + dx, y + dy, z + dz, std::floor(1200 * next()));
    }
    return bars;
}

// The world transform both look through: turned so that three sides of every box face the viewer, as a
// user looks at a scene (about y by 0.8, then about x by 0.6, row vectors).
inline D3DMATRIX TurnedWorld() {
    const float a = 0.6f, b = 0.8f;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    D3DMATRIX m = {};
    m._11 = cb;
    m._12 = sb * sa;
    m._13 = -sb * ca;
    m._22 = ca;
    m._23 = sa;
    m._31 = sb;
    m._32 = -cb * sa;
    m._33 = cb * ca;
    m._44 = 1;
    return m;
}
