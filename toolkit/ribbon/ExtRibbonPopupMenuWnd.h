// CExtRibbonPopupMenuWnd: the popup that drops a window of ribbon groups
// below the ribbon: a whole tab page of a minimised ribbon, or the content
// of a collapsed group. It hosts its own CExtRibbonPage and, while its window
// exists, a hook spy that closes it when the user types, clicks or turns the
// wheel elsewhere. It is tracked standalone (no popup-menu site hooks), so
// those closing rules are all its own. Opening: ExtRibbonPopups.cpp.
// The object belongs to the page that opened it and outlives its window.
#pragma once

#include "foundation/HookSpy.h"
#include "menus/PopupControlMenuWnd.h"

#include "ExtRibbonPage.h"

class CExtRibbonPopupMenuWnd : public CExtPopupControlMenuWnd, public CExtHookSpy
{
    DECLARE_DYNCREATE(CExtRibbonPopupMenuWnd)
public:
    // The control id of the hosted page window.
    static const UINT kPageId = 59397;
    static const DWORD kPageStyle = 0x56002034;

    // owner: the window of the page that opens the popup; opener: the
    // collapsed group's button (none for a minimised tab page).
    explicit CExtRibbonPopupMenuWnd(HWND owner = NULL, CExtBarButton* opener = NULL, LPARAM value = 0);
    ~CExtRibbonPopupMenuWnd() override;

    CExtRibbonPage& GetRibbonPage() { return m_wndPage; }
    HWND GetOwnerWnd() const { return m_hWndRibbonOwner; }
    CExtBarButton* GetOpenerButton() const { return m_pOpener; }
    CExtBarButton* GetTabPageButton() const { return m_pTabPageButton; }
    void SetTabPageButton(CExtBarButton* button) { m_pTabPageButton = button; }
    // Remembers the opener and its index in the owner page.
    void SetOpener(HWND owner, CExtBarButton* opener);
    bool IsMinimizedPagePopup() const { return m_wndPage.IsShowingMinimizedPage(); }
    // The page whose window is the owner; null once that window is gone.
    CExtRibbonPage* GetOwnerPage() const;
    bool HasWindow() const { return m_hWnd != NULL && ::IsWindow(m_hWnd); }
    // Set while a popup opens from inside this one: a menu-closed
    // broadcast in between leaves this popup open.
    bool IsInUse() const { return m_nInUse > 0; }
    void EnterUse() { m_nInUse++; }
    void LeaveUse() { m_nInUse--; }

    // Fails, leaving no window, when the hosted page could not be made.
    bool CreatePopupWindow(CWnd* parent) override;
    HWND OnCreateChildControl(const RECT& rect) override;
    RECT& GetMenuMargins(RECT& margins) const override;
    BOOL DestroyWindow() override;
    // Closed at once: the object is reused, a fade-out would delete it.
    bool IsFadeOutEnabled() const override { return false; }

    bool OnHookSpyKeyMsg(MSG* pMSG) override;
    bool OnHookSpyMouseClickMsg(MSG* pMSG) override;
    bool OnHookSpyMouseWheelMsg(MSG* pMSG) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPopupCreated();
    void OnPopupDestroyed();
    // The opener, when it is still the owner page's button at its index.
    CExtBarButton* LiveOpener() const;
    void TellOpener(bool open);
    // The window is this popup, lies inside it, or inside the popup it
    // shares a chain with (group popup inside a minimised-page popup).
    bool IsInsideChain(HWND hWnd) const;
    bool IsInside(HWND hWnd) const;
    // The group popup open inside this minimised-page popup, with a window.
    CExtRibbonPopupMenuWnd* OpenGroupPopup() const;
    // The minimised-page popup this group popup drops from, with a window.
    CExtRibbonPopupMenuWnd* EnclosingPagePopup() const;
    bool IsOnOpener(POINT ptScreen) const;
    void CloseFromSpy();

    HWND m_hWndRibbonOwner;
    CExtBarButton* m_pOpener;
    CExtBarButton* m_pTabPageButton;
    int m_nOpenerIndex;
    int m_nInUse;
    CExtRibbonPage m_wndPage;
};

// A copy of a ribbon node and its subtree, stored and loaded again through
// an in-memory archive; null when the copy cannot be made.
CExtRibbonNode* ExtRibbonCopyNode(CExtCustomizeCmdTreeNode* node);
