// CExtTabPageContainerWnd: a tab strip and one child window per tab, the
// page. Exactly the selected tab's page is shown, filling what the strip
// leaves of the client area. Page i is strip item i (its lParam is the
// page's handle) and always has control id i + 257; the strip has id 256.
// The window class "Calvadi-TabPageContainer" serves as a dialog custom
// control. Ctrl+PageUp/PageDown and Alt+mnemonic switch pages while the
// focus is inside the container.
#pragma once

#include <afxwin.h>

#include "ExtPmBridge.h"
#include "ExtTabWnd.h"
#include "HookSpy.h"

#define ZV_TAB_PAGE_CONTAINER_CLASS _T("Calvadi-TabPageContainer")

class CExtTabPageContainerWnd : public CWnd, public CExtHookSpy, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtTabPageContainerWnd)
public:
    enum
    {
        kStripId = 0x100,
        kFirstPageId = 0x101,
    };

    CExtTabPageContainerWnd();
    ~CExtTabPageContainerWnd() override;

    static bool RegisterTabPageContainerClass();

    virtual bool Create(CWnd* parent, const RECT& rect, UINT id = AFX_IDW_PANE_FIRST,
                        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CCreateContext* context = NULL);
    virtual void DoPaint(CDC* dc);
    virtual bool OnCreateContainer();
    virtual void UpdatePageIds();
    virtual void RecalcLayout();
    virtual void SyncPageRects();
    // The strip object's factory; a derived container makes its own kind.
    virtual CExtTabWnd* OnCreateTabWnd();
    virtual HFONT GetTabFont();
    virtual bool OnTabWndClickedButton(int hitCode, bool pressed, int button, UINT keyFlags);
    virtual void OnTabWndClickedItemCloseButton(int index);
    virtual void OnTabWndItemMoved(int from, int to);
    // True allows the change; after it (before false) the new page shows.
    virtual bool OnPageSelectionChanged(int oldIndex, int newIndex, bool before);
    virtual void UpdateTabWindowVisibility();

    int SetOrientation(int orientation, bool update = true);
    int GetOrientation() const;
    void SetSelectionBold(bool bold);
    void SetAutoHideScrollButtons(bool on);
    void EnableCloseButton(bool on);
    DWORD SetTabStyleFlag(DWORD mask, bool set);
    bool IsCloseButtonShown() const;
    void ShowTabWindow(bool show);
    CExtTabWnd* GetSafeTabWindow() const;

    bool PageInsert(HWND page, CExtCmdIcon& icon, LPCTSTR caption = NULL, int position = -1, bool select = false);
    bool PageInsert(CWnd* page, CExtCmdIcon& icon, LPCTSTR caption = NULL, int position = -1, bool select = false);
    // copyIcon false hands the icon handle over: it is destroyed.
    bool PageInsert(HWND page, LPCTSTR caption = NULL, HICON icon = NULL, bool copyIcon = true, int position = -1,
                    bool select = false);
    bool PageInsert(CWnd* page, LPCTSTR caption = NULL, HICON icon = NULL, bool copyIcon = true, int position = -1,
                    bool select = false);
    // An index outside the pages removes nothing and answers 0.
    int PageRemove(int index, int count = 1, bool destroy = false);
    int PageRemoveAll(bool destroy = false);
    int PageFind(HWND page, int startAfter = -1, bool findVisible = true, bool findInvisible = true) const;
    int GetPageCount() const;
    HWND GetPageHwnd(int index) const;
    int GetSelectedPageIndex() const;
    int SelectPage(int index, bool ensureVisible = true, bool update = true);
    void SetPageText(int index, LPCTSTR text, bool update = true);
    bool SetPageVisible(int index, bool visible);
    bool SelectNextPage(bool forward);

    // The strip's right-click menu: the frame's menu builders fill it and
    // its commands go to the owner.
    static CWnd* FindContextMenuOwner(CWnd* strip);
    // kind: the frame's menu event kind (16 page containers, 7 MDI strips).
    static void TrackStripContextMenu(CExtTabWnd* strip, CWnd* owner, CPoint ptScreen, WORD kind = 16);

    bool OnHookSpyKeyMsg(MSG* pMSG) override;
    // Keys only: a message hook would tax every message of the thread.
    UINT GetHookMask() const override { return hookKeyboard; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;

    HFONT m_hFont;
    CExtTabWnd* m_pWndTab;
    BYTE m_nFlags; // 0x01 show the strip, 0x02 Alt+mnemonic, 0x04 created through Create

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsFocusInside() const;
    // Ctrl+PageUp / Ctrl+PageDown; true when the key was used.
    bool HandleCtrlPageKey(const MSG* msg);
    // The character a key or character message gives a mnemonic search; 0 for none.
    static WCHAR MnemonicCharacter(const MSG& msg);
    // WM_PRINT and WM_PRINTCLIENT: the border, the background, the children as flags asks.
    void Print(UINT message, HDC hdc, LPARAM flags);
};

// The strip of a page container: its notifications go to the container.
template <class T> class CExtTWPC : public T
{
public:
    CExtTabPageContainerWnd* GetContainer() const
    {
        return DYNAMIC_DOWNCAST(CExtTabPageContainerWnd, this->GetParent());
    }
    // The window that receives the strip's context menu, null without one.
    virtual CWnd* GetContextMenuOwnerWnd() { return CExtTabPageContainerWnd::FindContextMenuOwner(this); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CONTEXTMENU)
        {
            if (CWnd* owner = GetContextMenuOwnerWnd())
            {
                CExtTabPageContainerWnd::TrackStripContextMenu(this, owner,
                                                               CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
                return 0;
            }
        }
        return T::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }
    void OnQueryItemStyle(const typename T::TAB_ITEM_INFO* item, DWORD& style) const override
    {
        T::OnQueryItemStyle(item, style);
        HWND page = (HWND)item->LParamGet();
        if (page == NULL)
            return;
        style = (::GetWindowLong(page, GWL_STYLE) & WS_DISABLED) != 0 ? (style | __ETWI_DISABLED)
                                                                      : (style & ~__ETWI_DISABLED);
    }
    HFONT OnQueryItemFont() const override
    {
        CExtTabPageContainerWnd* container = GetContainer();
        return container != NULL && this->GetOrientation() <= 1 ? container->GetTabFont() : NULL;
    }
    void OnUpdateVisibility() override
    {
        if (CExtTabPageContainerWnd* container = GetContainer())
            container->UpdateTabWindowVisibility();
    }
    bool OnStripButtonClick(int code, bool pressed, int button, UINT keyFlags) override
    {
        const bool result = T::OnStripButtonClick(code, pressed, button, keyFlags);
        if (CExtTabPageContainerWnd* container = GetContainer())
            container->OnTabWndClickedButton(code, pressed, button, keyFlags);
        return result;
    }
    void OnItemCloseButtonClick(int index) override
    {
        if (CExtTabPageContainerWnd* container = GetContainer())
            container->OnTabWndClickedItemCloseButton(index);
    }
    bool OnSelectionChange(int oldIndex, int newIndex, bool before) override
    {
        CExtTabPageContainerWnd* container = GetContainer();
        return container != NULL && T::OnSelectionChange(oldIndex, newIndex, before) &&
               container->OnPageSelectionChanged(oldIndex, newIndex, before);
    }
    void OnItemMoved(int from, int to) override
    {
        T::OnItemMoved(from, to);
        if (CExtTabPageContainerWnd* container = GetContainer())
            container->OnTabWndItemMoved(from, to);
    }
};
