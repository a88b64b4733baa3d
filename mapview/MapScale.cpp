/*
 * Converts between longitude/latitude and view pixels with two tables of degrees per pixel, one
 * for each axis, indexed by zoom level. The constructor fixes the longitude table; SetView stores
 * the view and Recompute derives the latitude table and the origin from it. A conversion therefore
 * needs a SetView or SetCentre first, because until then the latitude scales are zero.
 */
#include "MapScale.h"

#include <cmath>

namespace
{

// Truncation toward zero that stays defined for huge values and NaN.
int TruncToInt(double v)
{
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}

} // namespace

CMapScale::CMapScale()
    : m_nZoomLevel(0), m_dCentreLon(0), m_dCentreLat(0), m_nWidth(0), m_nHeight(0), m_dOriginLon(0), m_dOriginLat(0)
{
    // Each level halves the one before: 1.41312 at level 0, 0.70656 at level 1, 0.35328 at level
    // 2.
    m_dScaleX[0] = 1.41312;
    for (int i = 1; i < LevelCount; ++i)
        m_dScaleX[i] = m_dScaleX[i - 1] / 2;
    for (int i = 0; i < LevelCount; ++i)
        m_dScaleY[i] = 0;
}

CMapScale& CMapScale::GetInstance()
{
    static CMapScale instance;
    return instance;
}

void CMapScale::Recompute()
{
    // One factor serves the whole view: at centre latitude 60 it is 0.5, so a pixel covers half as
    // many degrees of latitude as of longitude.
    const double c = cos(DegToRad(m_dCentreLat));
    for (int i = 0; i < LevelCount; ++i)
        m_dScaleY[i] = c * m_dScaleX[i];
    m_dOriginLon = m_dCentreLon - m_nWidth * m_dScaleX[m_nZoomLevel] / 2;
    m_dOriginLat = m_dCentreLat + m_nHeight * m_dScaleY[m_nZoomLevel] / 2;
}

void CMapScale::SetView(double centreLon, double centreLat, int level, int width, int height)
{
    if (level < 0 || level > MaxLevel)
        level = MaxLevel;
    m_dCentreLon = centreLon;
    m_dCentreLat = centreLat;
    m_nZoomLevel = level;
    m_nWidth = width;
    m_nHeight = height;
    Recompute();
}

void CMapScale::SetCentre(double centreLon, double centreLat)
{
    if (m_nZoomLevel < 0 || m_nZoomLevel > MaxLevel)
        m_nZoomLevel = MaxLevel;
    SetView(centreLon, centreLat, m_nZoomLevel, m_nWidth, m_nHeight);
}

int CMapScale::Level() const
{
    // The field is public; a level set from outside must not index past the tables.
    return m_nZoomLevel < 0 || m_nZoomLevel > MaxLevel ? MaxLevel : m_nZoomLevel;
}

void CMapScale::GeoToPixel(double lon, double lat, int& x, int& y) const
{
    x = TruncToInt((lon - m_dOriginLon) / m_dScaleX[Level()]);
    y = TruncToInt((m_dOriginLat - lat) / m_dScaleY[Level()]);
}

void CMapScale::PixelToGeo(int x, int y, double& lon, double& lat) const
{
    lon = x * m_dScaleX[Level()] + m_dOriginLon;
    lat = m_dOriginLat - y * m_dScaleY[Level()];
}

int CMapScale::FitZoomLevel(double minLon, double maxLon, double minLat, double maxLat, int width, int height) const
{
    const double lon = (minLon + maxLon) / 2;
    const double lat = (minLat + maxLat) / 2;
    CMapScale scratch;
    // Runs from the finest level down, so the first fit is the largest level.
    for (int level = MaxLevel; level >= 0; --level)
    {
        scratch.SetView(lon, lat, level, width, height);
        double lon0, lat0, lon1, lat1;
        scratch.PixelToGeo(0, 0, lon0, lat0);
        scratch.PixelToGeo(width, height, lon1, lat1);
        // Rows grow southward, so lat0 is the top edge and lat1 the bottom.
        if (minLon > lon0 && lon1 > maxLon && minLat > lat1 && lat0 > maxLat)
            return level;
    }
    return 0;
}
