/*
 * Passes both distance calls straight to the store's geometry, longitude ahead of latitude.
 */
#include "GeoDistance.h"

#include "kivGeo.h"

double GeoDistance(double lon1, double lat1, double lon2, double lat2) {
    return kivGeoDistance(lon1, lat1, lon2, lat2);
}

double GeoPointDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q) {
    return kivGeoPointDistance(p, q);
}
