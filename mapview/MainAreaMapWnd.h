// CMainAreaMapWnd: the map of one trip in the track editing dialog. Draws
// the trip's line from the trip's own store project; the user picks the line
// or its waypoints, drags a waypoint with a rubber band, deletes waypoints,
// splits the trip, undoes and redoes. Every edit goes through the track
// commands. The view follows notifications 1003, 1004, 1006 and 1008 and
// sends 1008 and 1010. The owner (the dialog) destroys the window and then
// deletes the object.
#pragma once

#include "AreaMapWnd.h"
#include "NotifyCenter.h"
#include "utList.h"

class CExtButton;
class CExtPopupMenuTipWnd;
class CSportTrack;
class kivProject_C;

enum : UINT
{
    ID_MAP_REDO = 332,
    ID_MAP_UNDO = 333,
    ID_MAP_REMOVE = 334,
    ID_MAP_AREA_SELECT_ON = 337,
    ID_MAP_SPLIT = 160,
    ID_MAP_PROPERTY = 315,
    ID_MAP_SPLIT_TRACK = 33021,
    ID_MAP_DELETE_POINT = 32961,
    kMapContextMenu = 167,
    kMapLocationPane = 125,
    kMapButtonTimer = 556,
};

class CMainAreaMapWnd : public AreaMapWnd_V
{
    DECLARE_DYNCREATE(CMainAreaMapWnd)

public:
    CMainAreaMapWnd();
    ~CMainAreaMapWnd() override;

    // Allocates a view; the caller creates its window (CWnd::Create).
    static CMainAreaMapWnd* Create();

    // Shows the trip (none clears the view) and makes its store project the
    // one the track commands' script handlers edit.
    void SetCurrentTrack(CSportTrack* track);
    CSportTrack* GetCurrentTrack() const { return m_pTrack; }
    // The trip's store project, opened on first use; null without a trip.
    kivProject_C* GetProject();

    void ResetView() override;
    void DrawObject(CDC* dc, kivObj_C* obj, bool withLabel, bool selected) override;
    bool ShowsMidpoints() override { return false; }
    void UpdateZoomButtons() override;
    void CreateToolButtons() override;
    int SelectInRect(const CRect& rect) override;
    bool Unused8() override { return false; }
    void Unused9(int) override {}
    void CancelTransient() override {}
    void AfterBandMove() override {}
    void DeleteSelection() override;
    void HoverAt(int x, int y) override;
    kivObj_C* ObjectAt(int, int) override { return nullptr; }
    void HighlightObject(kivObj_C* obj, CPoint offset) override;
    void BandMoveTo(int x, int y) override;
    bool SelectAt(CPoint pt, bool ctrl, bool shift, bool click, bool allowInsert) override;
    bool OnBeforePan(CPoint) override { return false; }
    void DrawObjects(CDC* dc, const CRect& rect) override;
    void DrawBandLine(CDC* dc, const CRect& rect) override;
    void OnViewChanged() override {}
    bool UsesGlobalMap() override;
    void DrawBackground(CDC*, const CRect&) override {}
    bool OnClickAt(CPoint) override { return false; }
    bool MoveSelectionTo(CPoint pt) override;
    bool MoveBandPointTo(const CPoint* pt) override;
    void CreateInnerToolBar() override { m_bInnerBar = false; }
    virtual void UpdateStatusText(int x, int y);

    // Selection: the head is the first selected object.
    utList_C<kivObj_C>& GetSelection() { return m_selection; }
    kivObj_C* GetFirstSelected() const;
    bool Select(kivObj_C* obj, bool ctrl, bool shift);
    // The object under the pixel (a vertex of the trip's line is preferred),
    // or none.
    kivObj_C* HitTestAt(int x, int y, bool allowInsert);
    kivObj_C* GetHovered() const { return m_pHovered; }
    kivWayPoint_C* GetPendingVertex() const { return m_pPendingWP; }
    CExtButton* GetButton(UINT id) const;
    void SetCentreAndLevel(const NotifyMapPos_S& pos);
    void UpdateButtonTips();
    void LayoutButtons();

protected:
    void PostNcDestroy() override;

    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint pt);
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnRemove();
    afx_msg void OnSplit();
    afx_msg void OnProperty() {}
    afx_msg void OnDeletePoint();
    afx_msg void OnUpdateSplit(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    static void OnNotify(int sender, int code, void* data, void* user);
    void OnNotifyChange(int kind, uint32_t detail);
    bool CanSelect(kivObj_C* obj);
    bool CanDraw(kivObj_C* obj);
    bool CanDrawLabel(kivObj_C* obj);
    bool CanDrawHead(kivObj_C* obj);
    kivObj_C* HitTest(const CRect& square, CPoint pt, bool allowInsert);
    void SelectOnly(kivObj_C* obj);
    void SelectRange(kivObj_C* obj);
    void SelectAdd(kivObj_C* obj);
    void ClearSelection();
    bool IsSelected(kivObj_C* obj) const;
    void RemoveSelection(bool ask);
    bool ConfirmRemoval();
    void PaintHoverPass();
    void RefreshButtons();
    bool CanSplit();
    void CreateLabelFonts();
    void SendMapPosition();

    CSportTrack* m_pTrack;
    utList_C<kivObj_C> m_selection;
    kivObj_C* m_pHovered;
    bool m_bBusy;
    bool m_bHoverPass;
    CPoint m_ptContext;
    int m_nCursorKind;
    CFont m_fonts[4];
    HCURSOR m_cursors[7];
    CExtButton* m_buttons[8];
    CExtPopupMenuTipWnd* m_pTip;
    int m_nNotifyId;
    kivPoint_C m_ptLastBand;
    UINT m_nAreaIcon; // the Area Selection button's icon now
};
