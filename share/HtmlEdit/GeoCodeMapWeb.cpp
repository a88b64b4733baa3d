/*
 * Turns coordinates into named places by asking a map page in an embedded browser. A query enters
 * through the static callback, which passes the coordinates to the page as a JavaScript call. The
 * page answers later with a "geoCode" command URL, and the answer is checked, moved to a matching
 * query point if there is one, and stored as a place in the open project. Query and answer are
 * separate events, linked only by their coordinates.
 */
#include "GeoCodeMapWeb.h"

#include <math.h>

#include "Coordinate.h"
#include "GoogleMapBrowser.h"
#include "JSONValue.h"
#include "MapPagePublish.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "kivObj.h"
#include "kivProjExportHtml.h"
#include "kivProject.h"
#include "utString.h"

int CGeoCodeMapWeb::s_nPageCounter = 0;

CWnd* CGeoCodeMapWeb::Create(int, CWnd* pParent)
{
    return nvWebBrowser::Create(0, pParent);
}

bool CGeoCodeMapWeb::OnPageLoaded()
{
    GeneratePage();
    return true;
}

void CGeoCodeMapWeb::GeneratePage()
{
    const CString workspace = MapWorkspacePath();
    CString pagePath;
    pagePath.Format(L"%sGeoCodeMapTempFile%d.htm", workspace.GetString(), NextMapPageNumber(s_nPageCounter));

    CEmptyMapPage empty(pagePath, workspace);
    kivProjExportHtml_C& page = empty.Page();

    JSONValue_C* settings = new JSONValue_C(JSONObject);
    AddMapStartView(settings, 2);

    const CString support = WebMapAddress(L"/KIV/webApp/zentrolog/gpsZentrolog/");
    page.m_head.styles.AddTail(new kivHtmlFile_S(support + L"web/css/nvGeoCodeMapV3.css", 0));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(support + L"web/js/gmapV3/nvGeoCodeMapV3.js", 0));
    page.m_head.variables.AddTail(new kivHtmlVar_S(L"gvoInitOption", settings));
    // The name holds a whole script statement and there is no value. Starting mapMain from
    // window.onload means the map_canvas element already exists when it runs.
    page.m_head.variables.AddTail(new kivHtmlVar_S(L"window.onload = function() { mapMain(); };", nullptr));
    page.m_body.text = L"<div id='map_canvas' style='height: 1000px'></div>";
    if (!page.Export())
        return;

    CMapWaitCursor wait;
    CString hosted;
    // Only a hosted page is opened. A refused upload also ends in the unavailable message, with no
    // fallback to the local file as on the customer map.
    if (PublishMapPage(pagePath, hosted) == EMapUpload::Hosted)
        Navigate(hosted);
    else
        ShowUnavailable(kMapServiceUnavailable);
}

bool CGeoCodeMapWeb::OnCommandUrl(const wchar_t* pUrl, int* pCancel)
{
    return HandleMapCommandUrl(pUrl, pCancel,
                               [this](int count, wchar_t** fields) { return OnCmdGeoCode(count, fields); });
}

bool CGeoCodeMapWeb::OnCmdGeoCode(int nCount, wchar_t** ppFields)
{
    return TakeGeoCodeAnswer(nCount, ppFields);
}

bool CGeoCodeMapWeb::TakeGeoCodeAnswer(int nCount, wchar_t** ppFields)
{
    // This is the only exit that returns false. Once the command is recognised, a dropped answer
    // still returns true, so it is not offered to another handler.
    if (nCount != 5 || wcscmp(ppFields[1], L"geoCode") != 0)
        return false;
    double lat = 0, lon = 0;
    // Text the parser cannot read still gives the parser's value, and the
    // place is made there; a value off the globe would be a place nowhere.
    ParsePageCoordinate(ppFields[2], CCoordinate::AxisLatitude, lat);
    ParsePageCoordinate(ppFields[3], CCoordinate::AxisLongitude, lon);
    // The test is written as a negated "in range" so that NaN, which fails every comparison, is
    // dropped too. Latitude 90 and longitude 180 still pass; latitude 91 does not.
    if (!(fabs(lat) <= 90.0 && fabs(lon) <= 180.0))
        return true;
    CString name = UrlDecode(ppFields[4]);
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    kivType_C* type = pm->CreateType(9, L"TypeLocation");
    // Without the type or an open project there is nowhere to store the place, so the answer is
    // dropped.
    if (!type || !pm->m_pProject)
        return true;
    // lat and lon serve as both the answer's position and the result, so this must come before
    // CreatePOI, which then uses the snapped point.
    CSportDataMgr::GetInstance()->SnapToLocation(lat, lon, lat, lon);
    kivPOI_C::CreatePOI(pm->m_pProject, name, type, kivPoint_C(-1, -1), kivGeoPoint_C(lon, lat, -5000.0), nullptr,
                        false);
    return true;
}

// Despite the name, this sends a question: coordinates go out, and the place name comes back
// through TakeGeoCodeAnswer.
void CGeoCodeMapWeb::SendGeoCodeResult(double dLatitude, double dLongitude)
{
    CStringArray args;
    args.Add(MapCoordText(dLatitude));
    args.Add(MapCoordText(dLongitude));
    CallJavaScript(L"onGeoCodeQuery", &args);
}

void CGeoCodeMapWeb::GeoCodeCallback(double dLatitude, double dLongitude, void* pUser)
{
    // The void pointer is cast without a check, so pUser must be null or a CGeoCodeMapWeb that is
    // still alive.
    if (pUser)
        static_cast<CGeoCodeMapWeb*>(pUser)->SendGeoCodeResult(dLatitude, dLongitude);
}
