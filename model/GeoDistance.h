// Great-circle distance in km (spherical law of cosines) for the model: a
// narrow seam over the store's geometry.
#pragma once

class kivGeoPoint_C;

double GeoDistance(double lon1, double lat1, double lon2, double lat2);
// 0 when either point is not a valid position.
double GeoPointDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q);
