// CExtResizablePropertyPage and CExtResizablePropertySheet: the wizard and
// sheet bases. The sheet becomes resizable after its creation (a posted
// delayed initialisation): it anchors its pages, tab control, buttons and
// separator lines, limits the maximised size to the monitor's work area and
// keeps each new page where the previous one was. Ctrl+Tab and Ctrl+Shift+Tab
// step through a wizard. Wizard97 header painting and embedded (WS_CHILD)
// sheets are not built: the program's wizards are classic popups.
#pragma once

#include "ExtResPP.h"
#include "ExtWA.h"
#include "ExtWS.h"
#include "HookSink.h"

class CExtResizablePropertySheet;

class CExtResizablePropertyPage : public CExtWA<CExtWS<CExtAPPG<CExtResPP>, 301>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertyPage)
public:
    typedef CExtWA<CExtWS<CExtAPPG<CExtResPP>, 301>> Layers;

    CExtResizablePropertyPage();
    explicit CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    LPCTSTR GetKindText() const override { return _T("Dialog"); }
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CExtResizablePropertySheet* GetResizableSheet() const;
    DECLARE_MESSAGE_MAP()

    BYTE m_nIdleFlags;
};

class CExtResizablePropertySheet : public CExtWA<CExtWS<CExtAPSH<CExtResPS>, 301>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertySheet)
public:
    typedef CExtWA<CExtWS<CExtAPSH<CExtResPS>, 301>> Layers;

    // The sheet's own buttons, drawn as toolkit buttons; deleted with their window.
    class CButtonInSheetHook : public CButton
    {
    protected:
        void PostNcDestroy() override
        {
            CButton::PostNcDestroy();
            delete this;
        }
    };

    CExtResizablePropertySheet();
    explicit CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    LPCTSTR GetKindText() const override { return _T("Dialog"); }
    virtual void FinishDelayedInit();
    virtual void OnChildSheetLayout() {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CWnd::PreCreateWindow(cs); }
    // Anchors the given page (or the active one) where the first anchored
    // page stands, then lays out all anchored windows.
    void AnchorActivePage(CPropertyPage* page);
    bool IsDelayedInitDone() const { return (m_nSheetFlags & 1) != 0; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DelayedInit();
    HWND FindTabControl() const;
    DECLARE_MESSAGE_MAP()

    BYTE m_nSheetFlags;
    HWND m_hWndPageBeforeCommand;
};
