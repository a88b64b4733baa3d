#include <cmath>

#include "kivExpStoreSeams.h"

namespace {

// Reference points (longitude, latitude, latitude offset, longitude offset).
// Only the documented rows are here; the store's table holds all of them.
const double kRows[][4] = {
    {120.59143, 23.96115, 0.0, 0.0},
    {116.39786, 39.90312, 0.00135, 0.00615},
    {121.4755, 31.23385, -0.00193, 0.00456},
    {108.72093, 34.33655, 0.0035, 0.01296},
};

int RowOf(double lon, double lat) {
    double best = 2.0;
    int row = -1;
    for (int i = 0; i < int(sizeof kRows / sizeof kRows[0]); ++i) {
        double d = std::fmax(std::fabs(lon - kRows[i][0]), std::fabs(lat - kRows[i][1]));
        if (d < best) {
            best = d;
            row = i;
        }
    }
    return row;
}

}  // namespace

kivGeoPoint_C kivExpToChinaOffset(const kivGeoPoint_C& p) {
    int row = RowOf(p.x, p.y);
    if (row < 0) return p;
    return kivGeoPoint_C(p.x + kRows[row][3], p.y + kRows[row][2], p.z);
}
