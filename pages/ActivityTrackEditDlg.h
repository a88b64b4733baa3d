// CActivityTrackEditDlg: the modal map editor of one trip: the web map on
// the left, the editing map view on the right. It edits a working copy of
// the trip's track file: OK keeps the copy, Cancel discards it, and OK after
// the editing dropped the trip from the view deletes the trip.
#pragma once

#include "ExtButton.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "GoogleMapBrowser.h"
#include "TabPageWnds.h"

class CMainAreaMapWnd;
class CSportTrack;

class CActivityTrackEditDlg : public CExtNCW<CExtResizableDialog>
{
public:
    CActivityTrackEditDlg(CSportTrack* track, CWnd* parent);
    ~CActivityTrackEditDlg() override;

    void SetTrack(CSportTrack* track);
    CMainAreaMapWnd* GetMapView() const { return m_pView; }
    CSportTrack* GetTrack() const { return m_pTrack; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DeleteTrack();
    static void OnAppNotify(int sender, int code, void* data, void* user);

    CTabPageWnds m_mapSide;
    CGoogleMapBrowser m_browser;
    CTabPageWnds m_editorSide;
    CMainAreaMapWnd* m_pView;
    CExtButton m_btnOK, m_btnCancel;
    CSportTrack* m_pTrack;
    int m_nListener;
    // Set while the working copy is being edited: trip switches are ignored.
    bool m_bEditing;
};

// Runs the map editor modally for the trip (the map pages' command too).
void RunActivityTrackEditDlg(CSportTrack* track, CWnd* parent);
