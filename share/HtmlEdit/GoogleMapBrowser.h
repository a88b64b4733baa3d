// CGoogleMapBrowser: the trip map page. It writes the page of one trip (its
// line, waypoints and nearby customers) or of all customers, publishes it
// through the web-map service and shows the hosted copy; it forwards
// notifications to page functions and answers the page's "cmd:" commands
// (GoogleMapBrowserCmds.cpp). Page generation, notifications and commands
// all run on the main thread.
#pragma once

#include "LocationPane.h"
#include "MapPageSeams.h"
#include "nvWebBrowser.h"

#include "kivGeo.h"
#include "utList.h"

#include <initializer_list>

class CCustomer;
class CSportTrack;
class kivLine_C;
class kivPOI_C;

class CGoogleMapBrowser : public nvWebBrowser
{
public:
    CGoogleMapBrowser();
    ~CGoogleMapBrowser() override;

    // Always the embedded engine (0), whatever the caller asks for.
    CWnd* Create(int nEngine, CWnd* pParent) override;
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override;
    // Starts over: a new page is written and uploaded.
    bool OnPageLoaded() override;

    void ResetState();
    // The trip may be null (all customers); the customer may be null. Without
    // a control window only the trip is kept.
    void LoadTrack(CSportTrack* pTrack, CCustomer* pCustomer, void* pReserved);
    void GeneratePage();

    static void OnAppNotify(int nSender, int nCode, void* pData, void* pUser);

    void ReloadData();
    void ReloadPage();
    void SendZoomTo(const kivGeoPoint_C& point, int nZoom);
    void SendPosition(double dLatitude, double dLongitude);
    void SendEditLine(kivLine_C* pLine);
    void SendMarkerInfo(const MarkerInfo_S& info);

    static int GetMapLanguageIndex();
    static CString GetLanguageScript();
    static CString GetMapLanguageCode();

    bool m_bPageReady;
    bool m_bFollowPosition;
    bool m_bEnableEarthView;
    bool m_bEnableEditMap;
    bool m_bEnableGraphMarker;
    bool m_bTrackEditEvents;
    int m_nMapType;
    bool m_bMarkerInfoValid;
    MarkerInfo_S m_MarkerInfo;
    CSportTrack* m_pTrack;
    utList_C<CSportTrack> m_TrackList;
    utList_C<CCustomer> m_CustomerList;
    int m_nNotifyId;

    // The page file number the next page gets (process-wide, 0..14).
    static int s_nPageCounter;

private:
    bool HasWindow() const;
    void CallPage(const wchar_t* pFunc, std::initializer_list<CString> args);
    void OnTrackChange(int nKind, void* pObject);

    // Command handlers: each takes its command (returns true) or passes.
    typedef bool (CGoogleMapBrowser::*Handler_F)(int nCount, wchar_t** ppTokens);
    static const Handler_F s_handlers[];
    bool OnMapMouseMove(int nCount, wchar_t** ppTokens);
    bool OnMapTypeChanged(int nCount, wchar_t** ppTokens);
    bool OnSelectPOI(int nCount, wchar_t** ppTokens);
    bool OnWndZoomTo(int nCount, wchar_t** ppTokens);
    bool OnRefreshStatus(int nCount, wchar_t** ppTokens);
    bool OnReloadGoogleMapPage(int nCount, wchar_t** ppTokens);
    bool OnPOIProperyEdit(int nCount, wchar_t** ppTokens);
    bool OnDestProperyEdit(int nCount, wchar_t** ppTokens);
    bool OnUserAddPOI(int nCount, wchar_t** ppTokens);
    bool OnUserAddDest(int nCount, wchar_t** ppTokens);
    bool OnPOISaveAsTarget(int nCount, wchar_t** ppTokens);
    bool OnInitLayout(int nCount, wchar_t** ppTokens);
    bool OnAfterInitGData(int nCount, wchar_t** ppTokens);
    bool OnAppEditMap(int nCount, wchar_t** ppTokens);
    bool OnGeoCode(int nCount, wchar_t** ppTokens);
    bool OnGenerateData(int nCount, wchar_t** ppTokens);
    bool OnHandleScriptError(int nCount, wchar_t** ppTokens);
};

// The lines and points of a page's trips and customers, and the box of the
// customers (with linesInBox, of the lines too); false when a trip has no
// line.
bool CollectMapPageData(utList_C<CSportTrack>& tracks, utList_C<CCustomer>& customers, utList_C<kivLine_C>& lines,
                        utList_C<kivPOI_C>& points, bool linesInBox, kivGeoRect_C& box);

// A coordinate text read on its axis (CCoordinate::AxisLatitude or
// AxisLongitude); false when it is no valid value of that axis.
bool ParsePageCoordinate(const wchar_t* pText, int nAxis, double& dValue);
