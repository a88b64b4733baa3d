// Texts of the web map pages: the number encoding of encoded polylines, the
// China map offset and the page options the page writer reads.
#pragma once

#include <cstdint>

#include "kivGeo.h"

// The encoding of one number (n >= 0) and of a signed number, escaped for a
// script string. The result lives in one string per thread that the next
// call overwrites: append it at once.
const wchar_t* kivEncodeNumber(int n);
const wchar_t* kivEncodeSignedNumber(int n);

// Positions moved into, and back out of, the offset coordinates of maps of
// mainland China, by the nearest reference point within 2 degrees; the
// altitude is kept. Positions farther from every reference point stay.
kivGeoPoint_C kivGeoToChinaOffset(const kivGeoPoint_C& p);
kivGeoPoint_C kivGeoFromChinaOffset(const kivGeoPoint_C& p);
// The reference row used for a position, or -1.
int kivChinaOffsetIndex(double lon, double lat);

// Options of a map page: bit 0 shows the overview control, bit 1 the big
// map control.
struct kivMapPageOption_S
{
    uint8_t options;

    bool ShowOverview() const { return (options & 0x1) != 0; }
    bool ShowBigControl() const { return (options & 0x2) != 0; }
};
