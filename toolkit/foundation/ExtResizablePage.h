// CExtResizablePropertyPage and CExtResizablePropertySheet: the wizard and
// sheet bases. The sheet becomes resizable after its creation (a posted
// delayed initialisation): it anchors its pages, tab control, buttons and
// separator lines, limits the maximised size to the monitor's work area and
// keeps each new page where the previous one was. Ctrl+Tab and Ctrl+Shift+Tab
// step through a wizard. A Wizard97 sheet paints its header band (the
// watermark bitmap tiled, the active page's title and subtitle) and its
// exterior pages the watermark; an embedded (WS_CHILD) sheet fills its
// parent's place with the tab control and routes commands to the thread.
#pragma once

#include "ExtButton.h"
#include "ExtResizableDialog.h"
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
    // A Wizard97 exterior page shows the sheet's watermark at its origin.
    void PaintExteriorWatermark(CDC& dc);
    LRESULT PageWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CExtIdleBarsUpdate m_idle;
};

class CExtResizablePropertySheet : public CExtWA<CExtWS<CExtAPSH<CExtResPS>, 301>>, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtResizablePropertySheet)
public:
    typedef CExtWA<CExtWS<CExtAPSH<CExtResPS>, 301>> Layers;

    // The sheet's own buttons, drawn as toolkit buttons; deleted with their window.
    class CButtonInSheetHook : public CExtSelfDeleting<CExtButton>
    {
    };

    CExtResizablePropertySheet();
    explicit CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    LPCTSTR GetKindText() const override { return _T("Dialog"); }
    virtual void FinishDelayedInit();
    virtual void OnChildSheetLayout() {}
    // Tiles the bitmap over the band, then the active page's title (bold)
    // and subtitle when both are set.
    virtual void PaintWizardHeader(CDC& dc, const RECT& header, CExtBitmap& bitmap);
    bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;
    bool IsWizard97() const { return (m_psh.dwFlags & (0x01000000 | 0x2000)) != 0; }
    // The client above the topmost child: where Wizard97 draws its header.
    CRect GetHeaderBand() const;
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
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    void LayoutEmbedded(int cx, int cy);
    DECLARE_MESSAGE_MAP()

    BYTE m_nSheetFlags;
    HWND m_hWndPageBeforeCommand;
};
