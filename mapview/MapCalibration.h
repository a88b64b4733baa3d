// Calibration of a raster map: control points pairing a pixel of a scanned
// map with a longitude/latitude, and the transforms between the two fitted
// through them. A conversion is taken from the control point(s) nearest to
// the input. No conversion ever yields NaN or infinity: when no sound fit
// exists the conversion reports failure instead.
#pragma once

#include <vector>

struct MapControlPoint_S
{
    int x;
    int y;
    double lon;
    double lat;
};

class CMapCalibration
{
public:
    // A calibration that starts stale fits at its first conversion.
    explicit CMapCalibration(bool stale = false);
    ~CMapCalibration();

    // Overwrites the first point with the same position or the same pixel,
    // else appends.
    void AddControlPoint(int x, int y, double lon, double lat);
    int GetCount() const { return (int)m_points.size(); }
    bool GetControlPoint(int i, int& x, int& y, double& lon, double& lat) const;
    // False when no point has that pixel.
    bool RemoveControlPoint(int x, int y);
    bool IsCalibrated() const { return GetCount() > 1; }

    // Each fits first when the points changed; false (outputs 0) when there
    // is no sound fit.
    bool PixelToGeo(int x, int y, double& lon, double& lat);
    bool PixelToGeo(double x, double y, double& lon, double& lat);
    bool GeoToPixel(double lon, double lat, int& x, int& y);
    bool GeoToPixel(double lon, double lat, double& x, double& y);

    // Refits when stale: two points a similarity, three or more the mean of
    // the exact affine fits through every non-degenerate triple.
    bool Update();
    // Rotation and uniform scale over every usable pair of points.
    bool FitSimilarity();
    // Independent axes, no rotation; not used by Update.
    bool FitAxes();

    // The control points a conversion starts from: the first point while
    // there are four or fewer; else the nearest, and the second-nearest too
    // when its squared distance is below three times the nearest one's. The
    // search starts with the first point as both nearest and second, so when
    // the first point is the nearest it is also the second (second == first).
    // Returns the number of references (0 without points).
    int FindReferences(int x, int y, int& first, int& second) const;
    int FindReferencesGeo(double lon, double lat, int& first, int& second) const;

    double GetRotation() const { return m_rotation; }
    double GetMeanSquaredScale() const { return m_meanSquaredScale; }

    // Great-circle distance in kilometres between two positions in degrees.
    static double GreatCircleKm(double lon1, double lat1, double lon2, double lat2);

private:
    CMapCalibration(const CMapCalibration&) = delete;
    CMapCalibration& operator=(const CMapCalibration&) = delete;

    bool FitAffine();
    bool Fitted(); // Update and a usable reference
    void GeoEstimate(int ref, double x, double y, double& lon, double& lat) const;
    void PixelEstimate(int ref, double lon, double lat, double& x, double& y) const;
    bool CoefficientsFinite() const;

    std::vector<MapControlPoint_S> m_points;
    double m_rotation;
    double m_meanSquaredScale;
    bool m_stale;
    bool m_result;
    // geo to pixel: a = dx/dlon, b = dy/dlon, c = dx/dlat, d = dy/dlat
    double m_a, m_b, m_c, m_d;
    // pixel to geo: e = dlon/dx, f = dlat/dx, g = dlon/dy, h = dlat/dy
    double m_e, m_f, m_g, m_h;
    double m_cosLat;
};
