/*
 * Lets the user place a customer on a map page shown in an embedded browser and keeps the page and
 * the customer's place in step. A page is written to the workspace, published and then opened by
 * address. From then on the page talks back through command URLs, which are split into fields and
 * offered to the handlers in turn. Positions go into the place of the dialog's current customer,
 * which is looked up afresh for each command, and answers return to the page as JavaScript calls.
 */
#include "CustomerLocationMapHdl.h"

#include "Coordinate.h"
#include "Customer.h"
#include "GoogleMapBrowser.h"
#include "JSONValue.h"
#include "MapPagePublish.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProjExportHtml.h"
#include "utString.h"

int CCustomerLocationMapHdl::s_nPageCounter = 0;

CWnd* CCustomerLocationMapHdl::Create(int, CWnd* pParent)
{
    return nvWebBrowser::Create(0, pParent);
}

bool CCustomerLocationMapHdl::OnPageLoaded()
{
    GeneratePage();
    return true;
}

void CCustomerLocationMapHdl::GeneratePage()
{
    CMapWaitCursor wait;
    const CString install = MapInstallPath();
    const CString workspace = MapWorkspacePath();
    const int language = CGoogleMapBrowser::GetMapLanguageIndex();
    const CString support = WebMapAddress(L"/KIV/webApp/zentrolog/gpsZentrolog");
    CString pagePath, initPath;
    // This call advances s_nPageCounter, so it must run before the init file name is built. The
    // init file then carries the advanced number: page file 3 goes with init file 4.
    pagePath.Format(L"%sCustomerLocationMapTempFile%d.htm", workspace.GetString(), NextMapPageNumber(s_nPageCounter));
    initPath.Format(L"%sGMapV3InitFile%d.js", workspace.GetString(), s_nPageCounter);
    WriteMapInitFile(initPath, MapLanguageCode(language));

    CEmptyMapPage empty(pagePath, workspace);
    kivProjExportHtml_C& page = empty.Page();

    JSONValue_C* settings = new JSONValue_C(JSONObject);
    settings->AddMember(L"mapType", new JSONValue_C(0));
    settings->AddMember(L"mapBigControl", NewJsonBool(true));
    settings->AddMember(L"mapOverview", NewJsonBool(true));
    settings->AddMember(L"callByReload", NewJsonBool(false));
    AddMapStartView(settings, 1);

    // Files under the web address are listed with flag 0, files from the workspace or install
    // folder with flag 1. The init file and the language script stand before customerGMapV3.js in
    // the list.
    page.m_head.styles.AddTail(new kivHtmlFile_S(support + L"/web/css/customerGMapV3.css", 0));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(support + L"/web/js/gmap/expose.js", 0));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(initPath, 1));
    page.m_head.scripts.AddTail(
        new kivHtmlFile_S(install + L"/web/js/gmap/stbl/" + MapLanguageScriptFile(language), 1));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(support + L"/web/js/gmapV3/customerGMapV3.js", 0));

    AddMapPageVariables(page.m_head.variables, settings, install, m_nEngine);
    // A failed export ends here without a message, and the browser keeps what it was showing.
    if (!page.Export())
        return;

    CString address;
    // Only Nothing ends in the unavailable message. Refused replaces the address with the local
    // page file, and any other result navigates to the address that PublishMapPage filled in.
    EMapUpload result = PublishMapPage(pagePath, address);
    if (result == EMapUpload::Nothing)
    {
        ShowUnavailable(kMapServiceUnavailable);
        return;
    }
    if (result == EMapUpload::Refused)
        address = L"file:///" + pagePath;
    Navigate(address);
}

bool CCustomerLocationMapHdl::OnCommandUrl(const wchar_t* pUrl, int* pCancel)
{
    // The handlers run from left to right until one returns true. Each returns true once it
    // recognises its command, even when the remaining fields are unusable, so true means "taken",
    // not "done". Field 1 holds the command name and the data starts at field 2.
    return HandleMapCommandUrl(pUrl, pCancel,
                               [this](int count, wchar_t** fields)
                               {
                                   return OnAddCustomer(count, fields) || OnUpdateCustomerCoord(count, fields) ||
                                          OnUpdateAddress(count, fields) || OnInitGMap(count, fields);
                               });
}

bool CCustomerLocationMapHdl::SaveCustomerPosition(int nCount, wchar_t** ppFields)
{
    CCustomer* customer = m_pOwner ? m_pOwner->GetCurrentCustomer() : nullptr;
    kivPOI_C* poi = customer ? customer->GetPOI() : nullptr;
    double lat = 0, lon = 0;
    // The count is tested before fields 2 and 3 are read, and both coordinates must parse before
    // the place is touched, so a bad longitude never leaves half a position behind.
    if (!poi || nCount < 4 || !ParsePageCoordinate(ppFields[2], CCoordinate::AxisLatitude, lat) ||
        !ParsePageCoordinate(ppFields[3], CCoordinate::AxisLongitude, lon))
        return false;
    // The page sends latitude first, but the point takes longitude first: latitude 48 and
    // longitude 11 become the point (11, 48).
    poi->SetGeoPoint(kivGeoPoint_C(lon, lat, -5000.0), true);
    return true;
}

bool CCustomerLocationMapHdl::OnAddCustomer(int nCount, wchar_t** ppFields)
{
    if (nCount < 2 || wcscmp(ppFields[1], L"AddCustomer") != 0)
        return false;
    // Success implies that m_pOwner and its customer exist, which is why the block uses m_pOwner
    // without a test.
    if (SaveCustomerPosition(nCount, ppFields))
    {
        SendAddCustomer(m_pOwner->GetCurrentCustomer());
        // The marker is sent before the zoom call. Zooming needs exactly five fields with "zoom"
        // as the last one.
        if (nCount == 5 && wcscmp(ppFields[4], L"zoom") == 0)
            CallPage(L"onZoomToCustomer", CStringArray());
        m_pOwner->UpdateCoordText();
    }
    return true;
}

bool CCustomerLocationMapHdl::OnUpdateCustomerCoord(int nCount, wchar_t** ppFields)
{
    if (nCount < 2 || wcscmp(ppFields[1], L"UpdateCustomerCoord") != 0)
        return false;
    // Unlike AddCustomer, this command stores the position and refreshes the dialog text without
    // calling the page back.
    if (SaveCustomerPosition(nCount, ppFields))
        m_pOwner->UpdateCoordText();
    return true;
}

bool CCustomerLocationMapHdl::OnUpdateAddress(int nCount, wchar_t** ppFields)
{
    if (nCount < 2 || wcscmp(ppFields[1], L"UpdateAddress") != 0)
        return false;
    if (m_pOwner && nCount >= 3)
        m_pOwner->SetAddressFromMap(ppFields[2], false);
    return true;
}

bool CCustomerLocationMapHdl::OnInitGMap(int nCount, wchar_t** ppFields)
{
    // Exactly two fields are accepted; with more, the command counts as not recognised.
    if (nCount != 2 || wcscmp(ppFields[1], L"onInitGMap") != 0)
        return false;
    if (m_pOwner)
    {
        SendAddCustomer(m_pOwner->GetCurrentCustomer());
        CallPage(L"onZoomToCustomer", CStringArray());
    }
    return true;
}

void CCustomerLocationMapHdl::SendAddCustomer(CCustomer* pCustomer)
{
    kivPOI_C* poi = pCustomer ? pCustomer->GetPOI() : nullptr;
    if (!poi)
        return;
    kivGeoPoint_C p = poi->GetGeoPoint();
    // The check takes longitude (x) first, while the page call below takes latitude (y) first.
    // Keep both orders when editing.
    if (!IsValidLonLat(p.x, p.y))
        return;
    CStringArray args;
    args.Add(MapCoordText(p.y));
    args.Add(MapCoordText(p.x));
    // A place without a name is sent as an empty string, so the page still receives three
    // arguments.
    args.Add(poi->GetName() ? poi->GetName() : L"");
    CallPage(L"onAddCustomer", args);
}

// Sends the address text with the place's name. No stored position is needed, so this also works
// for a customer that SendAddCustomer would skip.
void CCustomerLocationMapHdl::SendLocateCustomer(const CString& strAddress)
{
    CCustomer* customer = m_pOwner ? m_pOwner->GetCurrentCustomer() : nullptr;
    kivPOI_C* poi = customer ? customer->GetPOI() : nullptr;
    if (!poi)
        return;
    CStringArray args;
    args.Add(strAddress);
    args.Add(poi->GetName() ? poi->GetName() : L"");
    CallPage(L"onLocateCustomer", args);
}

void CCustomerLocationMapHdl::CallPage(const wchar_t* pFunc, const CStringArray& args)
{
    // CallJavaScript takes a non-const pointer; the cast lets callers pass a temporary, such as an
    // empty CStringArray for a call without arguments.
    CallJavaScript(pFunc, const_cast<CStringArray*>(&args));
}
