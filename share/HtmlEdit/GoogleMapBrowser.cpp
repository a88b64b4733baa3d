// The trip map page: its state, page generation, notifications and the
// calls into the page.
#include "GoogleMapBrowser.h"

#include "Customer.h"
#include "JSONValue.h"
#include "MapPagePublish.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "UnitFormatter.h"
#include "kivMapText.h"
#include "kivObj.h"
#include "kivProjExportHtml.h"

#include <vector>

int CGoogleMapBrowser::s_nPageCounter = 0;

namespace
{
const wchar_t kSupportPath[] = L"/KIV/webApp/zentrolog/gpsZentrolog/";
// The value GetType() must give before OnTrackChange treats an object as a kivLine_C.
const int kLineKind = 11;

// Builds a JSON object in which every given name is false: {funcEdit, funcSaveAsTarget} becomes
// {"funcEdit": false, "funcSaveAsTarget": false}. The caller takes the new object and attaches it
// to the page options.
JSONValue_C* FunctionFlags(std::initializer_list<const wchar_t*> names)
{
    JSONValue_C* object = new JSONValue_C(JSONObject);
    for (const wchar_t* name : names)
        object->AddMember(name, NewJsonBool(false));
    return object;
}

} // namespace

CGoogleMapBrowser::CGoogleMapBrowser()
{
    // The state is set before registering, so a notification cannot meet uninitialised members.
    ResetState();
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CGoogleMapBrowser::OnAppNotify, this);
}

CGoogleMapBrowser::~CGoogleMapBrowser()
{
    // The notification centre holds a raw pointer to this object, so the registration has to end
    // before the object goes away.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
    m_TrackList.RemoveAll();
    m_CustomerList.RemoveAll();
}

CWnd* CGoogleMapBrowser::Create(int, CWnd* pParent)
{
    // A window created again starts from the defaults, with empty lists and a page that counts as
    // not ready.
    ResetState();
    return nvWebBrowser::Create(0, pParent);
}

// Clearing m_bPageReady makes the next GeneratePage write a complete page instead of only asking
// for a data reload. m_MarkerInfo keeps its old content, and m_bMarkerInfoValid marks it as
// unusable. m_nNotifyId is left alone because the registration outlives a reset.
void CGoogleMapBrowser::ResetState()
{
    m_bPageReady = false;
    m_bFollowPosition = false;
    m_bEnableEarthView = true;
    m_bEnableEditMap = true;
    m_bEnableGraphMarker = false;
    m_bTrackEditEvents = false;
    m_nMapType = 0;
    m_bMarkerInfoValid = false;
    m_pTrack = nullptr;
    m_TrackList.RemoveAll();
    m_CustomerList.RemoveAll();
}

bool CGoogleMapBrowser::HasWindow() const
{
    // The control object can exist while its window does not, so both are tested.
    return m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL;
}

// Passes the arguments to the page function in the order given; an empty list calls it without
// arguments. There is no window test here.
void CGoogleMapBrowser::CallPage(const wchar_t* pFunc, std::initializer_list<CString> args)
{
    CStringArray list;
    for (const CString& a : args)
        list.Add(a);
    CallJavaScript(pFunc, &list);
}

// ---------------------------------------------------------------------------
// Content and page

void CGoogleMapBrowser::LoadTrack(CSportTrack* pTrack, CCustomer* pCustomer, void*)
{
    // The track is remembered even without a window, but the lists and the page are left as they
    // were in that case.
    m_pTrack = pTrack;
    if (!HasWindow())
        return;
    m_TrackList.RemoveAll();
    m_CustomerList.RemoveAll();
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (pTrack)
    {
        // A track without a line stays out of the list, because CollectMapPageData fails on such a
        // track and no page would be generated.
        if (kivLine_C* line = pTrack->GetTrackLine())
        {
            m_TrackList.AddTail(pTrack);
            kivGeoRect_C box;
            line->GetBoundingBox(box);
            dm->FindCustomersNearTrack(box, m_CustomerList);
        }
    }
    // A given customer joins those found near the track. With a track alone, only the nearby
    // customers are shown; with neither, FindCustomer fills the list without a particular customer
    // to look for.
    if (pCustomer)
        m_CustomerList.AddTail(pCustomer);
    else if (!pTrack)
        dm->FindCustomer(nullptr, m_CustomerList);
    GeneratePage();
}

// Appends to the caller's lists and extends the caller's box without clearing them first. The
// first track without a line ends the work with false, and whatever was gathered up to then stays
// in the lists. A customer without a place is merely skipped.
bool CollectMapPageData(utList_C<CSportTrack>& tracks, utList_C<CCustomer>& customers, utList_C<kivLine_C>& lines,
                        utList_C<kivPOI_C>& points, bool linesInBox, kivGeoRect_C& box)
{
    utListNode_S* pos = tracks.GetHeadPosition();
    while (pos)
    {
        CSportTrack* track = utList_C<CSportTrack>::GetNext(pos);
        kivLine_C* line = track ? track->GetTrackLine() : nullptr;
        if (!line)
            return false;
        lines.AddTail(line);
        kivGeoRect_C lineBox;
        // With linesInBox false the track lines do not affect the box, which then covers only the
        // customers' places. Way points are added to the points but never extend the box.
        if (linesInBox && line->GetBoundingBox(lineBox))
            box.Extend(lineBox);
        track->GetWayPointObjects(points);
    }
    pos = customers.GetHeadPosition();
    while (pos)
    {
        CCustomer* customer = utList_C<CCustomer>::GetNext(pos);
        kivPOI_C* poi = customer ? customer->GetPOI() : nullptr;
        if (!poi)
            continue;
        points.AddTail(poi);
        kivGeoPoint_C p = poi->GetGeoPoint();
        box.Extend(p.x, p.y);
    }
    return true;
}

namespace
{
double Edge(const kivGeoRect_C& box, double value)
{
    return box.max.IsValid() ? value : -5000.0;
}
} // namespace

void CGoogleMapBrowser::GeneratePage()
{
    if (!HasWindow())
        return;
    CMapWaitCursor wait;
    // A page that is ready only gets a call to fetch its data again; no file is written, published
    // or opened.
    if (m_bPageReady)
    {
        ReloadData();
        return;
    }
    const CString install = MapInstallPath();
    const CString workspace = MapWorkspacePath();
    CString pagePath;
    // Uses the counter and advances it in the same call, so the init file name further down has to
    // be built after this line.
    pagePath.Format(L"%sGMapV3TmpFile%d.htm", workspace.GetString(), NextMapPageNumber(s_nPageCounter));

    utList_C<kivLine_C> lines;
    utList_C<kivPOI_C> points;
    kivGeoRect_C box;
    // Passing false keeps the trip lines out of the box, so the min and max options below describe
    // only the customers' places. A false result leaves the current page as it is.
    if (!CollectMapPageData(m_TrackList, m_CustomerList, lines, points, false, box))
        return;

    JSONValue_C* options = new JSONValue_C(JSONObject);
    options->AddMember(L"mapType", new JSONValue_C(m_nMapType));
    options->AddMember(L"mapBigControl", NewJsonBool(true));
    options->AddMember(L"mapOverview", NewJsonBool(true));
    options->AddMember(L"callByReload", NewJsonBool(false));
    options->AddMember(L"enableEarthView", NewJsonBool(m_bEnableEarthView));
    // Editing is offered only when a track is loaded, even if the switch itself is on.
    options->AddMember(L"enableEditMap", NewJsonBool(m_bEnableEditMap && m_pTrack != nullptr));
    options->AddMember(L"enableGraphMarker", NewJsonBool(m_bEnableGraphMarker));
    options->AddMember(L"fitToTrack", NewJsonBool(true));
    options->AddMember(L"zoomLevel", new JSONValue_C(2));
    options->AddMember(L"startLat", new JSONValue_C(45));
    options->AddMember(L"startLon", new JSONValue_C(10));
    options->AddMember(L"minLon", new JSONValue_C(Edge(box, box.min.x)));
    options->AddMember(L"minLat", new JSONValue_C(Edge(box, box.min.y)));
    options->AddMember(L"maxLat", new JSONValue_C(Edge(box, box.max.y)));
    options->AddMember(L"maxLon", new JSONValue_C(Edge(box, box.max.x)));
    options->AddMember(L"tBar", FunctionFlags({L"funcReload", L"funcSlideShow", L"funcAddPOI"}));
    options->AddMember(L"poiCmd", FunctionFlags({L"funcEdit", L"funcSaveAsTarget"}));
    options->AddMember(L"sBar", NewJsonBool(true));
    options->AddMember(L"iconPosOpt", NewMapIconRecord(L"locate.png", 32, 32, 24, 25));
    options->AddMember(L"iconLineOpt", NewMapIconRecord(L"line_flag.png", 32, 32, 12, 28));
    options->AddMember(L"iconLineEndOpt", NewMapIconRecord(L"line_flag_red.png", 32, 32, 6, 28));
    options->AddMember(L"iconMinimapPoiOpt", NewMapIconRecord(L"line_start.png", 16, 16, 8, 8));

    // The options and both lists are declared before the page object that receives their
    // addresses, so they are destroyed after it. Keep that order.
    kivExportOption_S exportOptions(1);
    SetMapExportOptions(exportOptions, pagePath, workspace);
    kivProjExportHtml_C page(&exportOptions, &lines, &points, nullptr);

    const CString support = WebMapAddress(kSupportPath);
    page.m_head.styles.AddTail(new kivHtmlFile_S(support + L"web/slider/css/luna/luna.css", 0));
    page.m_head.styles.AddTail(new kivHtmlFile_S(support + L"web/css/nvgmapviewV3.css", 0));

    // The init file carries the counter after its advance: page n goes with
    // init file n + 1.
    CString initPath;
    initPath.Format(L"%sGMapV3InitFile%d.js", workspace.GetString(), s_nPageCounter);
    WriteMapInitFile(initPath, GetMapLanguageCode());
    page.m_head.scripts.AddTail(new kivHtmlFile_S(support + L"web/js/gmap/expose.js", 0));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(initPath, 1));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(install + GetLanguageScript(), 1));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(install + L"/web/js/imgctrl/lytebox.js", 1));
    // The list order is the order in which the page names its scripts: the slider's helpers come
    // before slider.js, and the map view script comes last.
    for (const wchar_t* script : {L"web/slider/js/range.js", L"web/slider/js/timer.js", L"web/slider/js/slider.js",
                                  L"web/js/gmapV3/gmapviewV3_1.js"})
        page.m_head.scripts.AddTail(new kivHtmlFile_S(support + script, 0));

    AddMapPageVariables(page.m_head.variables, options, install, m_nEngine);
    if (!page.Export())
        return;

    CString hosted;
    // Any result other than Hosted, a refused upload included, shows the unavailable message.
    if (PublishMapPage(pagePath, hosted) == EMapUpload::Hosted)
        Navigate(hosted);
    else
        ShowUnavailable(kMapServiceUnavailable);
}

// ---------------------------------------------------------------------------
// Page language

int CGoogleMapBrowser::GetMapLanguageIndex()
{
    LANGID language = GetDisplayLanguageSetting();
    // A setting of 0 means no language was chosen, so the Windows display language of the user is
    // mapped instead. The customer map uses the same index, so both pages follow one rule.
    if (language == 0)
        language = MapUiLanguageOfSystem(::GetUserDefaultUILanguage());
    return MapLanguageIndexOf(language);
}

CString CGoogleMapBrowser::GetLanguageScript()
{
    return CString(L"/web/js/gmap/stbl/") + MapLanguageScriptFile(GetMapLanguageIndex());
}

CString CGoogleMapBrowser::GetMapLanguageCode()
{
    return MapLanguageCode(GetMapLanguageIndex());
}

// ---------------------------------------------------------------------------
// Notifications

void CGoogleMapBrowser::OnAppNotify(int nSender, int nCode, void* pData, void* pUser)
{
    CGoogleMapBrowser* self = static_cast<CGoogleMapBrowser*>(pUser);
    // Notifications this object sent itself are ignored, which keeps its own changes from coming
    // back to the page. A null pData is dropped because the cases below read through it; a request
    // to reload everything therefore comes as a NotifyKindObj_S whose pObject is null.
    if (!self || nSender == self->m_nNotifyId || !pData)
        return;
    switch (nCode)
    {
    case NC_TRACK_EDITED_ON_MAP:
        // Edits made on a map count only while m_bTrackEditEvents is set, whereas
        // NC_TRACKS_CHANGED is handled regardless of that flag.
        if (!self->m_bTrackEditEvents)
            return;
        // fall through: an edit on the map is a track change
    case NC_TRACKS_CHANGED:
    {
        const NotifyKindObj_S* change = static_cast<const NotifyKindObj_S*>(pData);
        self->OnTrackChange(change->nKind, change->pObject);
        return;
    }
    case NC_MAP_POSITION:
        if (self->m_bFollowPosition)
        {
            const NotifyMapPos_S* pos = static_cast<const NotifyMapPos_S*>(pData);
            self->SendZoomTo(kivGeoPoint_C(pos->dLongitude, pos->dLatitude, -5000.0), pos->nZoom);
        }
        return;
    case NC_LOCATION_PICKED:
    {
        const NotifyLatLon_S* at = static_cast<const NotifyLatLon_S*>(pData);
        kivGeoPoint_C p(at->dLongitude, at->dLatitude, -5000.0);
        // With the China map setting on, the picked point is shifted before it is sent. The point
        // holds longitude in x and latitude in y, hence the swapped order in the SendPosition
        // call.
        if (GetUseChinaGoogleMapSetting())
            p = kivGeoToChinaOffset(p);
        self->SendPosition(p.y, p.x);
        return;
    }
    case NC_MARKER_DATA:
        // The flag follows each attempt, so a failed read also marks the earlier marker data as
        // invalid, and nothing is sent.
        self->m_bMarkerInfoValid = GetChartMarkerInfo(ChartOf(pData), self->m_MarkerInfo);
        if (self->m_bMarkerInfoValid)
            self->SendMarkerInfo(self->m_MarkerInfo);
        return;
    default:
        return;
    }
}

// Kind 0 without an object reloads the whole page. Kinds 0, 5 and 6 with a line send only that
// line again. Every other combination does nothing: kind 5 with a null object, for example, is
// ignored.
void CGoogleMapBrowser::OnTrackChange(int nKind, void* pObject)
{
    // The cast from void* is unchecked, so senders must pass a kivObj_C pointer or null.
    kivObj_C* object = static_cast<kivObj_C*>(pObject);
    // Only a line can be re-sent: another object would be read as one.
    const bool isLine = object && object->GetType() == kLineKind;
    if (nKind == 0 && !object)
        ReloadPage();
    else if ((nKind == 0 || nKind == 5 || nKind == 6) && isLine)
        SendEditLine(static_cast<kivLine_C*>(object));
}

// ---------------------------------------------------------------------------
// Calls into the page

void CGoogleMapBrowser::ReloadData()
{
    // Calls appReloadData, which is a different page function from the appReload used by
    // ReloadPage. GeneratePage has already checked the window when it gets here.
    CallPage(L"appReloadData", {});
}

void CGoogleMapBrowser::ReloadPage()
{
    if (HasWindow())
        CallPage(L"appReload", {});
}

void CGoogleMapBrowser::SendZoomTo(const kivGeoPoint_C& point, int nZoom)
{
    if (!m_bPageReady || !HasWindow())
        return;
    // Only the combination of point (0, 0) and zoom 0 is treated as "no position". The point (0,
    // 0) with zoom 5 is still sent, and so is any other point with zoom 0.
    if (point.x == 0 && point.y == 0 && nZoom == 0)
        return;
    CString zoom;
    zoom.Format(L"%d", nZoom);
    CallPage(L"appZoomTo", {MapCoordText(point.y), MapCoordText(point.x), zoom});
}

void CGoogleMapBrowser::SendPosition(double dLatitude, double dLongitude)
{
    CallPage(L"onPosition", {MapCoordText(dLatitude), MapCoordText(dLongitude)});
}

void CGoogleMapBrowser::SendEditLine(kivLine_C* pLine)
{
    if (!pLine || !HasWindow())
        return;
    utString_C record;
    // The line travels as one JSON text in a single argument. The China map setting is passed
    // along so that the writer can take it into account.
    kivLine_C::WriteLineJson(pLine, record, GetUseChinaGoogleMapSetting(), 0, false);
    CallPage(L"onEditLine", {CString(record.GetText())});
}

void CGoogleMapBrowser::SendMarkerInfo(const MarkerInfo_S& info)
{
    if (!m_bEnableGraphMarker)
        return;
    CUnitFormatter& units = CUnitFormatter::Instance();
    // The formatter is a shared instance, so the unit is set again on each call. A changed setting
    // takes effect with the next marker, and the new unit stays in force for other users of the
    // instance.
    units.m_distanceUnit = GetDistanceUnitSetting();
    CString value, unit;
    struct Member_S
    {
        const wchar_t* name;
        CString text;
    };
    // Labels from the string resources and the marker values share one flat list, all as text, so
    // the page needs no units or translations of its own.
    std::vector<Member_S> members = {
        {L"MarkerInfo", LoadResString(416)},
        {L"Marker1", LoadResString(417)},
        {L"Marker2", LoadResString(418)},
        {L"Marker1Lat", MapCoordText(info.latitude1)},
        {L"Marker1Lng", MapCoordText(info.longitude1)},
        {L"Marker2Lat", MapCoordText(info.latitude2)},
        {L"Marker2Lng", MapCoordText(info.longitude2)},
        {L"Time", LoadResString(248)},
        {L"TimeData1", MapClockText(info.time1)},
        {L"TimeData2", MapClockText(info.time2)},
        {L"Distance", LoadResString(191)},
        {L"Speed", LoadResString(192)},
        {L"Elevation", LoadResString(193)},
    };
    // value and unit are reused by every call below, so each result must be turned into text by
    // MapValueUnit before the next Format call overwrites them.
    units.FormatDistance(info.distance1, value, unit, false);
    members.push_back({L"DistanceData1", MapValueUnit(value, unit)});
    units.FormatDistance(info.distance2, value, unit, false);
    members.push_back({L"DistanceData2", MapValueUnit(value, unit)});
    units.FormatSpeed(info.speed1, value, unit, 1);
    members.push_back({L"SpeedData1", MapValueUnit(value, unit)});
    units.FormatSpeed(info.speed2, value, unit, 1);
    members.push_back({L"SpeedData2", MapValueUnit(value, unit)});
    units.FormatAltitude(info.elevation1, value, unit);
    members.push_back({L"ElevationData1", MapValueUnit(value, unit)});
    units.FormatAltitude(info.elevation2, value, unit);
    members.push_back({L"ElevationData2", MapValueUnit(value, unit)});

    JSONValue_C object(JSONObject);
    for (const Member_S& m : members)
        object.AddMember(m.name, new JSONValue_C(m.text.GetString()));
    std::wstring text;
    object.WriteTo(text, L"", true);
    // The page function receives the whole object as one JSON string, not one argument per member.
    CallPage(L"onUpdateMarker", {CString(text.c_str())});
}
