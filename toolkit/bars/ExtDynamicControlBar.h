// CExtDynamicControlBar: a resizable panel whose placement the user picks
// among four states (floating, docked, document, auto-hidden) from its Menu
// caption button, and its three dynamic caption buttons. The frame that
// hosts such bars implements CExtDynamicBarSite (ExtDynamicBarSite.h);
// without a site a bar still floats, docks and auto-hides, but offers no
// state menu and no document state.
#pragma once

#include "ExtBarNcAreaButton.h"
#include "ExtControlBar.h"
#include "paint/ExtCmdIcon.h"

class CExtDynamicBarSite;
class CExtPopupMenuWnd;

class CExtDynamicControlBar : public CExtControlBar
{
    DECLARE_SERIAL(CExtDynamicControlBar)
public:
    enum BarState
    {
        kFloating = 0,
        kDocked = 1,
        kDocument = 2,
        kAutoHide = 3,
    };
    // The state menu and its commands, in resource order after the popup.
    enum : UINT
    {
        kStateMenuID = 30378,
        kCmdDockable = 30379,
        kCmdFloating = 30380,
        kCmdTabbedDocument = 30381,
        kCmdMdiDocument = 30382,
        kCmdAutoHide = 30383,
        kCmdHide = 30384,
    };
    enum : DWORD
    {
        kStateHidden = 0x01, // m_dwStateFlags: hidden in its state
    };

    CExtDynamicControlBar();

    // The site found for this bar (cached once found), or NULL.
    CExtDynamicBarSite* GetBarSite();

    // With pbVisible: whether the bar is seen in its state.
    virtual int GetBarState(bool* pbVisible = NULL) const;
    // False for the document state without a content window; a state
    // outside 0..3 is only stored.
    virtual bool SetBarState(int nState, bool bShow);
    // Fills pMenu with the state commands for this bar (the English texts
    // when the menu resource is missing); false without a site that allows
    // documents.
    virtual bool PopulateStateMenu(CExtPopupMenuWnd* pMenu, HWND hWndReceiver);
    // The site's frame object for a document of this bar.
    virtual CMDIChildWnd* OnCreateDocumentFrame();
    virtual bool EnterDocumentMode();
    virtual bool LeaveDocumentMode();
    // The remembered content window, else the first child (then remembered).
    virtual HWND GetContentWindow() const;
    // The four state values; an unknown state flag or a menu id beyond 16
    // bits raises the archive exception (badSchema), leaving the bar unchanged.
    virtual void SerializeState(CArchive& ar);
    virtual bool InsertCommandIntoMenu(CExtPopupMenuWnd* pMenu, int nIndex);
    // Told when the content window changes (bDestroyed: it is going away).
    virtual void OnContentWindowUpdate(bool bDestroyed);
    // Colours of the bar's tab in a tabbed group: true when the bar answers,
    // bUse then says whether m_clrTabText and m_clrTabBack apply.
    virtual bool GetTabColors(bool& bUse) const;
    // For the tab drawing: true with the two colours when pObject is a
    // dynamic bar that forces its tab colours.
    static bool GetForcedTabColors(CObject* pObject, COLORREF& clrText, COLORREF& clrBack);

    bool CanTabWith(CExtControlBar* pBar) const override { return CanTabWithEx(pBar); }
    virtual bool CanTabWithEx(CExtControlBar* pBar) const;
    bool IsTabVisible() const override { return IsDockLayoutMember(); }
    bool IsDockLayoutMember() const override;
    void GetBarCaption(CString& strCaption) const override;
    bool OnNcAreaButtonClick(CExtBarNcAreaButton*, CPoint) override { return false; }
    void OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint point) override;
    void CreateNcButtons() override;
    void TrackDrag(CPoint ptScreen, bool bNoDock) override;

    // Before the state menu opens: the focus (to the slider when
    // auto-hidden) and the active caption, with pending messages run.
    void FocusForStateMenu();

    // The dynamic bar's state, -1 for any other bar.
    static int StateOf(const CExtControlBar* pBar);
    // After a group left auto-hide: its dynamic members follow (docked,
    // hidden when bKeepHidden).
    static void FollowAutoHideLeave(CExtControlBar* pBar, bool bKeepHidden);

    CExtDynamicBarSite* m_pSite;
    BYTE m_nEnumFlags; // bit 0: the filter of CExtDynamicBarSite::EnumNextBar
    UINT m_nDocMenuResourceID;
    int m_bDocAccelerators;
    CString m_strCaption;
    CExtCmdIcon m_icon;
    DWORD m_dwStateFlags;
    int m_nState;
    mutable HWND m_hWndContent;
    int m_nRequestedState;
    BYTE m_bShowRequested;
    COLORREF m_clrTabText, m_clrTabBack; // -1: not forced

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    // Shows or hides the bar when it differs from bShow, then lays out.
    void MatchVisibility(bool bShow);
    // The same state for the dynamic members of this bar's tab group.
    void SpreadStateToGroup();
    void CleanUpStateMenu(CExtPopupMenuWnd* pMenu, int nFirst, int nMode);
    bool EnterPageMode(CExtDynamicBarSite* pSite, HWND hContent);
    bool EnterMdiMode(CExtDynamicBarSite* pSite, HWND hContent);
    void ReturnContent(HWND hContent);
};

// The dynamic bars' caption buttons: their clicks keep the bar states right.
class CExtDynamicBarNcAreaButtonClose : public CExtBarNcAreaButtonClose
{
    DECLARE_DYNCREATE(CExtDynamicBarNcAreaButtonClose)
public:
    explicit CExtDynamicBarNcAreaButtonClose(CExtControlBar* pBar = NULL) : CExtBarNcAreaButtonClose(pBar) {}
    bool OnNcAreaClicked(CPoint point) override;
};

class CExtDynamicBarNcAreaButtonAutoHide : public CExtBarNcAreaButtonAutoHide
{
    DECLARE_DYNCREATE(CExtDynamicBarNcAreaButtonAutoHide)
public:
    explicit CExtDynamicBarNcAreaButtonAutoHide(CExtControlBar* pBar = NULL) : CExtBarNcAreaButtonAutoHide(pBar) {}
    bool OnNcAreaClicked(CPoint point) override;
};

class CExtDynamicBarNcAreaButtonMenu : public CExtBarNcAreaButtonMenu
{
    DECLARE_DYNCREATE(CExtDynamicBarNcAreaButtonMenu)
public:
    explicit CExtDynamicBarNcAreaButtonMenu(CExtControlBar* pBar = NULL) : CExtBarNcAreaButtonMenu(pBar) {}
    bool IsSlideOutBeforeClick() const override { return false; }
    bool OnQueryVisibility() const override;
    bool OnNcAreaClicked(CPoint point) override;
    // The dynamic bar the menu is for: the bar, or its group's selected
    // (else first) dynamic member; NULL when none.
    CExtDynamicControlBar* GetTarget() const;
};
