// The trip map page's commands: "cmd:" addresses split at ":" and offered
// to one handler after another until one takes them.
#include "GoogleMapBrowser.h"

#include <afxext.h>

#include "Coordinate.h"
#include "Customer.h"
#include "GeoCodeMapWeb.h"
#include "JSONValue.h"
#include "LocationPane.h"
#include "MapPagePublish.h"
#include "MapScale.h"
#include "NotifyCenter.h"
#include "PhotoManager.h"
#include "RegOptions.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "kivMapText.h"
#include "kivObj.h"
#include "kivProjExportHtml.h"
#include "toolbars/ExtStatusControlBar.h"
#include "utString.h"

#include <memory>

namespace
{
// Gives one char for each wchar_t, so the length is kept and a character outside ASCII becomes
// '?'. A null text gives an empty string.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

// Token 0 is the scheme and token 1 the command name, so the counts in the handlers include both:
// "cmd:mapTypeChanged:Earth" has a count of 3. The count is tested first, because an address with
// a scheme alone has no token 1 to compare.
bool Is(wchar_t** ppTokens, int nCount, const wchar_t* name)
{
    return nCount >= 2 && wcscmp(ppTokens[1], name) == 0;
}

// The page's point, moved back out of the China map's offset when it is on.
void ReadPagePoint(wchar_t** ppTokens, double& lat, double& lon)
{
    // Token 2 is the latitude and token 3 the longitude, so a caller must have checked for at
    // least four tokens.
    ParsePageCoordinate(ppTokens[2], CCoordinate::AxisLatitude, lat);
    ParsePageCoordinate(ppTokens[3], CCoordinate::AxisLongitude, lon);
    if (GetUseChinaGoogleMapSetting())
    {
        // The point takes longitude first: x is the longitude and y the latitude, the reverse of
        // the token order.
        kivGeoPoint_C p = kivGeoFromChinaOffset(kivGeoPoint_C(lon, lat, -5000.0));
        lon = p.x;
        lat = p.y;
    }
}

// The two arrays GenerateData sends, serialised without quoting: the
// records stand in the array as script object literals.
CString RecordArray(const std::vector<utString_C>& records)
{
    JSONValue_C array(JSONArray);
    for (const utString_C& r : records)
        array.Append(new JSONValue_C(r));
    std::wstring text;
    array.WriteTo(text, L"", false);
    return text.c_str();
}
} // namespace

// The value is stored before it is checked, so dValue changes even when the result is false. A
// text without a digit is refused whatever the coordinate class makes of it, which covers null as
// well. The comparison of dValue with itself fails for NaN. The limits are inclusive: 90 is a
// valid latitude, while 90.5 is valid as a longitude but not as a latitude.
bool ParsePageCoordinate(const wchar_t* pText, int nAxis, double& dValue)
{
    CCoordinate c(Narrow(pText), nAxis);
    dValue = c.GetValue();
    const double limit = nAxis == CCoordinate::AxisLatitude ? 90.0 : 180.0;
    const bool hasDigit = pText && wcspbrk(pText, L"0123456789") != nullptr;
    return hasDigit && !c.IsInvalid() && dValue == dValue && dValue >= -limit && dValue <= limit;
}

// Handlers are tried in this order and the first to return true ends the search. A new handler
// must be entered here as well as declared, or its command is never offered to it.
const CGoogleMapBrowser::Handler_F CGoogleMapBrowser::s_handlers[] = {
    &CGoogleMapBrowser::OnMapMouseMove,      &CGoogleMapBrowser::OnMapTypeChanged,
    &CGoogleMapBrowser::OnSelectPOI,         &CGoogleMapBrowser::OnWndZoomTo,
    &CGoogleMapBrowser::OnRefreshStatus,     &CGoogleMapBrowser::OnReloadGoogleMapPage,
    &CGoogleMapBrowser::OnPOIProperyEdit,    &CGoogleMapBrowser::OnDestProperyEdit,
    &CGoogleMapBrowser::OnUserAddPOI,        &CGoogleMapBrowser::OnUserAddDest,
    &CGoogleMapBrowser::OnPOISaveAsTarget,   &CGoogleMapBrowser::OnInitLayout,
    &CGoogleMapBrowser::OnAfterInitGData,    &CGoogleMapBrowser::OnAppEditMap,
    &CGoogleMapBrowser::OnGeoCode,           &CGoogleMapBrowser::OnGenerateData,
    &CGoogleMapBrowser::OnHandleScriptError,
};

// Every ":" separates, so a colon inside an argument adds a token and can make a handler with an
// exact count pass the command by. The tokens are freed before the return; a handler that needs a
// text later must copy it.
bool CGoogleMapBrowser::OnCommandUrl(const wchar_t* pUrl, int* pCancel)
{
    utString_C url(pUrl);
    wchar_t** tokens = nullptr;
    int count = url.Split(L":", tokens);
    bool taken = false;
    if (count > 0 && (wcscmp(tokens[0], L"javascript") == 0 || wcscmp(tokens[0], L"cmd") == 0))
    {
        // Set before the handlers are asked: an address with one of these two schemes is no page
        // to go to, so the navigation is cancelled even when no handler takes the command and the
        // result is false.
        if (pCancel)
            *pCancel = 1;
        for (Handler_F handler : s_handlers)
            if ((taken = (this->*handler)(count, tokens)))
                break;
    }
    utString_C::FreeSplit(tokens);
    return taken;
}

// The ready flag is cleared first, since the page about to be written has not yet reported;
// OnAfterInitGData sets it again. The trip is kept across the reload, but no customer is passed
// on.
bool CGoogleMapBrowser::OnPageLoaded()
{
    m_bPageReady = false;
    LoadTrack(m_pTrack, nullptr, nullptr);
    return true;
}

// The pane shows the point after ReadPagePoint has taken out the China offset, not the raw numbers
// of the page.
bool CGoogleMapBrowser::OnMapMouseMove(int nCount, wchar_t** ppTokens)
{
    if (nCount != 4 || !Is(ppTokens, nCount, L"mapMouseMove"))
        return false;
    double lat = 0, lon = 0;
    ReadPagePoint(ppTokens, lat, lon);
    SetLocationPaneText(FormatLocationPaneText(lat, lon));
    return true;
}

bool CGoogleMapBrowser::OnMapTypeChanged(int nCount, wchar_t** ppTokens)
{
    if (nCount != 3 || !Is(ppTokens, nCount, L"mapTypeChanged"))
        return false;
    if (ITripPlayPanel* panel = GetTripPlayPanel())
    {
        // Any type other than the exact text "Earth" switches the earth view off. Without a panel
        // the command still counts as taken.
        panel->SetEarthView(wcscmp(ppTokens[2], L"Earth") == 0);
        panel->UpdatePlayControls();
    }
    return true;
}

// Returning true without doing anything ends the search, so the command is used up here and has no
// effect.
bool CGoogleMapBrowser::OnSelectPOI(int nCount, wchar_t** ppTokens)
{
    return nCount == 4 && Is(ppTokens, nCount, L"onSelectPOI");
}

// The five tokens are scheme, name, latitude, longitude and zoom. When positions are not being
// followed the command is taken and dropped.
bool CGoogleMapBrowser::OnWndZoomTo(int nCount, wchar_t** ppTokens)
{
    if (nCount != 5 || !Is(ppTokens, nCount, L"wndZoomTo"))
        return false;
    if (m_bFollowPosition)
    {
        NotifyMapPos_S pos = {};
        ParsePageCoordinate(ppTokens[2], CCoordinate::AxisLatitude, pos.dLatitude);
        ParsePageCoordinate(ppTokens[3], CCoordinate::AxisLongitude, pos.dLongitude);
        pos.nZoom = _wtoi(ppTokens[4]);
        // The position is a local variable, so a receiver must not keep the pointer after the
        // call.
        CNotifyCenter::GetInstance()->Notify(m_nNotifyId, NC_MAP_POSITION, &pos);
    }
    return true;
}

// The count of 8 serves to recognise the command; the six arguments are not read. A null trip
// makes LoadTrack write the page of all customers.
bool CGoogleMapBrowser::OnRefreshStatus(int nCount, wchar_t** ppTokens)
{
    if (nCount != 8 || !Is(ppTokens, nCount, L"RefreshStatus"))
        return false;
    LoadTrack(nullptr, nullptr, nullptr);
    return true;
}

bool CGoogleMapBrowser::OnReloadGoogleMapPage(int nCount, wchar_t** ppTokens)
{
    if (nCount != 2 || !Is(ppTokens, nCount, L"ReloadGoogleMapPage"))
        return false;
    LoadTrack(nullptr, nullptr, nullptr);
    return true;
}

bool CGoogleMapBrowser::OnPOIProperyEdit(int nCount, wchar_t** ppTokens)
{
    return nCount == 3 && Is(ppTokens, nCount, L"POIProperyEdit");
}

bool CGoogleMapBrowser::OnDestProperyEdit(int nCount, wchar_t** ppTokens)
{
    return nCount == 3 && Is(ppTokens, nCount, L"DestProperyEdit");
}

// The new customer joins the shared list before the dialog opens, so it is already part of the
// data while being edited. OK keeps it and sends its record to the page; any other answer takes it
// out again. Tokens after the longitude are accepted and ignored.
bool CGoogleMapBrowser::OnUserAddPOI(int nCount, wchar_t** ppTokens)
{
    if (nCount < 4 || !Is(ppTokens, nCount, L"UserAddPOI"))
        return false;
    double lat = 0, lon = 0;
    ReadPagePoint(ppTokens, lat, lon);
    CCustomer* customer = new CCustomer(L"My Customer", kivGeoPoint_C(lon, lat, -5000.0));
    // Without a point there is nothing to place on the map. The customer is not in the list yet,
    // so deleting it is enough, and false lets the remaining handlers see the command.
    if (!customer->GetPOI())
    {
        delete customer;
        return false;
    }
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    dm->m_Customers.AddTail(customer);
    if (RunCustomerEditDlg(customer, AfxGetMainWnd()) == IDOK)
    {
        utString_C record;
        WritePOIRecordJS(customer->GetPOI(), record, CPhotoManager::GetInstance()->GetTempFolder(),
                         GetUseChinaGoogleMapSetting(), 0, nullptr);
        CallPage(L"onAddPOI", {CString(record.GetText())});
    }
    else
    {
        // Removal comes before the delete, so that the list is not left with a pointer to a freed
        // customer.
        dm->RemoveCustomer(customer);
        delete customer;
    }
    return true;
}

bool CGoogleMapBrowser::OnUserAddDest(int nCount, wchar_t** ppTokens)
{
    return Is(ppTokens, nCount, L"UserAddDest");
}

bool CGoogleMapBrowser::OnPOISaveAsTarget(int nCount, wchar_t** ppTokens)
{
    return nCount == 3 && Is(ppTokens, nCount, L"POISaveAsTarget");
}

bool CGoogleMapBrowser::OnInitLayout(int nCount, wchar_t** ppTokens)
{
    return nCount == 2 && Is(ppTokens, nCount, L"onInitLayout");
}

// The page sends this once its data is set up. A marker kept from earlier is passed on first, if
// markers are enabled and one is stored, and then the page is marked ready.
bool CGoogleMapBrowser::OnAfterInitGData(int nCount, wchar_t** ppTokens)
{
    if (nCount != 2 || !Is(ppTokens, nCount, L"onAfterInitGData"))
        return false;
    if (m_bEnableGraphMarker && m_bMarkerInfoValid)
        SendMarkerInfo(m_MarkerInfo);
    m_bPageReady = true;
    return true;
}

bool CGoogleMapBrowser::OnAppEditMap(int nCount, wchar_t** ppTokens)
{
    // The page sends the name after eight leading characters; the name
    // alone is not this command.
    const wchar_t* at = nCount == 2 ? wcsstr(ppTokens[1], L"appEditMap") : nullptr;
    // The name must start at index 8 exactly: "12345678appEditMap" is taken, "appEditMap" at index
    // 0 is not. Text after the name does no harm.
    if (!at || at - ppTokens[1] != 8)
        return false;
    // With editing disabled or no trip loaded the command is still taken, but no dialog opens.
    if (m_bEnableEditMap && m_pTrack)
    {
        CMapWaitCursor wait;
        RunTrackEditDlg(m_pTrack, AfxGetMainWnd());
    }
    return true;
}

// Here the called class decides from the count and tokens whether the command is a geocode answer;
// no name is tested first.
bool CGoogleMapBrowser::OnGeoCode(int nCount, wchar_t** ppTokens)
{
    return CGeoCodeMapWeb::TakeGeoCodeAnswer(nCount, ppTokens);
}

// Answers the page's request for data in a fixed sequence: lines, points and icon in one call,
// then the edit switch, then the view. The page's own arguments, if any, are ignored.
bool CGoogleMapBrowser::OnGenerateData(int nCount, wchar_t** ppTokens)
{
    if (!Is(ppTokens, nCount, L"GenerateData"))
        return false;
    utList_C<kivLine_C> lines;
    utList_C<kivPOI_C> points;
    kivGeoRect_C box;
    // The box is to include the lines here, as the view below is fitted to it. If a trip has no
    // line, nothing is sent at all, yet the command counts as taken.
    if (!CollectMapPageData(m_TrackList, m_CustomerList, lines, points, true, box))
        return true;

    const bool china = GetUseChinaGoogleMapSetting();
    std::vector<utString_C> lineRecords, pointRecords;
    utListNode_S* pos = lines.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
    {
        // The empty record is added first and filled in place, so each line has exactly one entry
        // in the array.
        lineRecords.emplace_back();
        kivLine_C::WriteLineJson(line, lineRecords.back(), china, 0, false);
    }
    const wchar_t* photoFolder = CPhotoManager::GetInstance()->GetTempFolder();
    pos = points.GetHeadPosition();
    while (kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos))
    {
        utString_C record;
        // A point whose record cannot be written is left out, so this array can be shorter than
        // the list of points.
        if (WritePOIRecordJS(poi, record, photoFolder, china, 0, nullptr))
            pointRecords.push_back(record);
    }
    std::unique_ptr<JSONValue_C> icon(NewMapIconRecord(L"locate.png", 32, 32, 24, 25));
    std::wstring iconText;
    icon->WriteTo(iconText, L"", true);
    CallPage(L"appGenerateData", {RecordArray(lineRecords), RecordArray(pointRecords), CString(iconText.c_str())});
    CallPage(L"appEnableEditMap", {m_TrackList.IsEmpty() ? L"false" : L"true"});

    // This view, longitude 10 and latitude 45 at zoom 2, stands when there is no trip or customer,
    // no window to measure, or no valid box.
    int zoom = 2;
    kivGeoPoint_C centre(10.0, 45.0, -5000.0);
    if ((!m_TrackList.IsEmpty() || !m_CustomerList.IsEmpty()) && HasWindow() && box.max.IsValid())
    {
        CRect rc;
        m_pCtrl->GetWindowRect(&rc);
        // The zoom depends on the window's size in pixels as well as on the box, which is why a
        // window is required above.
        zoom =
            CMapScale::GetInstance().FitZoomLevel(box.min.x, box.max.x, box.min.y, box.max.y, rc.Width(), rc.Height());
        // The centre is the middle of the box on each axis: longitudes 8 to 12 give 10.
        centre = kivGeoPoint_C((box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, -5000.0);
    }
    SendZoomTo(centre, zoom);
    return true;
}

// The count has no upper limit because an error text with colons of its own is split into further
// tokens.
bool CGoogleMapBrowser::OnHandleScriptError(int nCount, wchar_t** ppTokens)
{
    return nCount >= 3 && Is(ppTokens, nCount, L"handleScriptError");
}
