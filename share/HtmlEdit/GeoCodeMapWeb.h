// CGeoCodeMapWeb: the geocoding page of the Trip Details page. It shows a
// map page that finds place names for coordinates; the data model asks it
// (through the geocode callback) for the names of unnamed trip ends, and
// each answer becomes a known location ("TypeLocation") of the open project.
#pragma once

#include "nvWebBrowser.h"

class CGeoCodeMapWeb : public nvWebBrowser
{
public:
    CGeoCodeMapWeb() {}
    ~CGeoCodeMapWeb() override {}

    // Always the embedded engine (0), whatever the caller asks for.
    CWnd* Create(int nEngine, CWnd* pParent) override;
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override;
    // Generates the page again.
    bool OnPageLoaded() override;

    // Writes, publishes and shows the page.
    void GeneratePage();
    bool OnCmdGeoCode(int nCount, wchar_t** ppFields);
    // Asks the page for the name of a place.
    void SendGeoCodeResult(double dLatitude, double dLongitude);

    // The data manager's geocode callback; user is the handler.
    static void GeoCodeCallback(double dLatitude, double dLongitude, void* pUser);
    // "geoCode" with latitude, longitude and the percent-encoded name
    // (exactly five fields with the scheme): stores the place at the nearest
    // pending query point within 20 km, else at the answer's coordinates.
    // An answer with a coordinate that is no valid value is taken and
    // dropped. The trip map page shares it.
    static bool TakeGeoCodeAnswer(int nCount, wchar_t** ppFields);

    // The page file number the next page gets (process-wide, 0..14).
    static int s_nPageCounter;
};
