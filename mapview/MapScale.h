// The geometry of the map canvas: longitude/latitude to view pixels and back
// at one of 21 zoom levels, the view centre and size, and the largest level
// at which a box fits the view. One process-wide instance is shared by the
// map views, the map object handlers, the move-undo records and the pages.
#pragma once

inline double DegToRad(double x)
{
    return x * 3.141592653589793 / 180;
}
inline double RadToDeg(double x)
{
    return x * 180 / 3.141592653589793;
}

class CMapScale
{
public:
    enum
    {
        LevelCount = 21,
        MaxLevel = 20
    };

    CMapScale();

    static CMapScale& GetInstance();

    // A level outside 0..20 becomes 20.
    void SetView(double centreLon, double centreLat, int level, int width, int height);
    // The same with the stored level, width and height.
    void SetCentre(double centreLon, double centreLat);

    // Truncated toward zero (saturated at the int range).
    void GeoToPixel(double lon, double lat, int& x, int& y) const;
    void PixelToGeo(int x, int y, double& lon, double& lat) const;

    // The largest level at which the box fits the view strictly inside;
    // 0 when none does. This instance is left unchanged.
    int FitZoomLevel(double minLon, double maxLon, double minLat, double maxLat, int width, int height) const;

    int m_nZoomLevel;
    double m_dCentreLon;
    double m_dCentreLat;
    int m_nWidth;
    int m_nHeight;
    double m_dOriginLon;          // longitude of pixel column 0
    double m_dOriginLat;          // latitude of pixel row 0
    double m_dScaleX[LevelCount]; // degrees of longitude per pixel
    double m_dScaleY[LevelCount]; // degrees of latitude per pixel

private:
    void Recompute();
    int Level() const;
};
