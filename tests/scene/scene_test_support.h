// Small helpers shared by the scene tests: a host matrix built from rows, and a refcount-observing builder.
#pragma once
#include <initializer_list>
#include <vector>

#include "scene/extended_cubrix.h"

// Rows of {minX, minY, minZ, maxX, maxY, maxZ, value}, stored by columns as the host does.
class HostMatrix {
public:
    HostMatrix(std::initializer_list<std::vector<double>> rows, unsigned cols = 7) : data_(cols) {
        for (const std::vector<double> &row : rows)
            for (unsigned c = 0; c < cols; ++c) data_[c].push_back(c < row.size() ? row[c] : 0.0);
        for (std::vector<double> &col : data_) pointers_.push_back(col.data());
        matrix_.rows = static_cast<uint32_t>(rows.size());
        matrix_.cols = cols;
        matrix_.columns = pointers_.data();
    }
    const BarMatrix *get() const { return &matrix_; }

private:
    std::vector<std::vector<double>> data_;
    std::vector<double *> pointers_;
    BarMatrix matrix_;
};
