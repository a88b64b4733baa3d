// The printable report grid: CExtPPVW_Printable (state, print commands,
// preview open and close, printing) over the page metafile cache, and the
// templates that mix it into a grid window. The pages come from the report
// renderer (ExtPPVWRender.cpp), are shown by CExtPPVW_HostWnd inside
// CExtPPVW_ContainerWnd, and are printed by DoPrint (ExtPPVWPrint.cpp).
#pragma once

#include "ExtPPVWMetafileCache.h"
#include "ExtReportGridWnd.h"

#include <zvwin_print.h>

class CExtPPVW_HostWnd;
class CExtPPVW_ContainerWnd;

class CExtPPVW_Printable : public CExtPPVW_MetafileCache
{
public:
    enum
    {
        ID_PRINT_SETUP = 57606,
        ID_PRINT = 57607,
        ID_PRINT_DIRECT = 57608,
        ID_PRINT_PREVIEW = 57609,
        ID_PPV_CONTAINER = 0xE900,
        WM_IDLEUPDATECMDUI_PPV = 0x0363,
    };
    // Printable flags.
    enum
    {
        PF_ENABLED = 0x01,
        PF_PREVIEW_TOGGLES = 0x02,
        PF_PAGE_MARGINS = 0x04,
        PF_PREVIEW_ACTIVE = 0x08,
        PF_DIALOG_WITHOUT_PREVIEW = 0x10,
        PF_DIALOG_FROM_PREVIEW = 0x20,
        PF_PRINTING = 0x40,
    };

    CExtPPVW_Printable();
    // Removes the command profile, then every cached page.
    ~CExtPPVW_Printable() override;

    virtual bool IsPrintPreviewMode() const;
    virtual bool IsPrinterAvailable();
    virtual bool IsPrintingAvailable();
    // Empties the cache and makes sure the record has a printer DC.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnPageRenderingBegin(CDC& dcPrinter, CPrintInfo* pInfo);
    // Phase 0 measuring, 1 recording; kind 2 counts rows or pages.
    virtual double ComputeProgressPercent(int nPhase, int nKind, int nPage, int nPageCount, int nPagesAcross, int nRow,
                                          int nRowCount, int nFirstRow, int nLastRow);
    // false stops the rendering.
    virtual bool ReportProgress(int nPhase, int nKind, int nPage, int nPageCount, int nPagesAcross, int nRow,
                                int nRowCount, int nFirstRow, int nLastRow);
    virtual bool OnProgress(double lfPercent);
    virtual void OnPageRenderingEnd(bool bFailed);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Plays the record's current page into its drawing rectangle.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrintPreviewStarting(bool bPreview);
    virtual bool OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CExtPPVW_HostWnd* pView);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    virtual CWnd* GetPrintableWnd() = 0;
    virtual CWnd* GetAppMainWnd();
    virtual CString GetDocumentTitle();
    virtual void SyncPreviewScrollBars();
    // Opens the preview (bPreview) or prints without one; true also when a
    // preview is already open or a failed rendering closed it again.
    virtual bool DoPrintPreview(bool bPreview, bool bDirect, CRuntimeClass* pHostClass = NULL,
                                CPrintPreviewState* pState = NULL);
    virtual bool DoPrint(bool bShowPrinterDialog);
    virtual bool RefreshPrintPreview();
    virtual void CreatePreviewToolBar();
    virtual int MeasureScaleX(int nValue) const;
    virtual int MeasureScaleY(int nValue) const;
    virtual int OutputScaleX(int nValue) const;
    virtual int OutputScaleY(int nValue) const;

    bool GetPrintableFlag(DWORD dwFlag) const { return (m_dwPrintableFlags & dwFlag) != 0; }
    void ModifyPrintableFlags(DWORD dwAdd, DWORD dwRemove)
    {
        m_dwPrintableFlags = (m_dwPrintableFlags & ~dwRemove) | dwAdd;
    }
    CExtPPVW_HostWnd* GetPreviewHost() const { return m_pWndPpvHost; }
    CExtPPVW_ContainerWnd* GetPreviewContainer() const { return m_pWndPpvContainer; }
    bool IsPreviewContainerAlive() const;
    // The four print commands: update and execution; false leaves the
    // command to the window's routing.
    bool HandlePrintCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // Puts a pending direct mark and the print-to printer on the record the
    // host view has just made.
    void ApplyDirectPrinting(CPrintInfo* pInfo);

    // The status dialog of a print job; set by its Cancel, read between pages.
    static bool g_bPrintAbort;
    // Called by the spooler and after every page: false ends the job.
    static BOOL CALLBACK PrintAbortProc(HDC hdc, int nCode);
    class _PrintingDialog;

    CString m_strPpvCommandProfileName;
    DWORD m_dwExtraPaintFlags;

protected:
    // The preview's windows over GetPrintableWnd and the grid's own bars.
    bool CreatePreviewWindows(CRuntimeClass* pHostClass, CPrintPreviewState* pState);
    void HidePrintableBars();
    void RestorePrintableBars();

    CExtPPVW_ContainerWnd* m_pWndPpvContainer;
    CExtPPVW_HostWnd* m_pWndPpvHost;
    BYTE m_nHiddenBars;
    DWORD m_dwRemovedScrollStyles;
    DWORD m_dwPrintableFlags;
    bool m_bDirectPending;
};

// The report grid's rendering and preview-time behaviour, used by the
// template below; separate so that it compiles once.
namespace ExtPPVWReport
{
bool IsPrintingAvailable(CExtReportGridWnd& grid);
// Measures, cuts and records the pages of the grid into the cache.
bool RenderPages(CExtReportGridWnd& grid, CExtPPVW_Printable& printable, CPrintInfo* pInfo);
// The rows to print, depth first from the root: hidden items and items the
// grid does not print (OnQueryItemPrintable) are left out with their subtrees.
void GetPrintableNodes(CExtReportGridWnd& grid, CTypedPtrArray<CPtrArray, HTREEITEMGRID>& arr);
// Appends the printable children of hItem; false when hItem itself is not printed.
bool CollectPrintableNodes(CExtReportGridWnd& grid, HTREEITEMGRID hItem, CTypedPtrArray<CPtrArray, HTREEITEMGRID>& arr);
INT GetNodeIndent(CExtReportGridWnd& grid, HTREEITEMGRID hItem);
// Messages the grid answers itself while the preview container exists;
// true with the result when handled.
bool PreviewWindowProc(CExtReportGridWnd& grid, CExtPPVW_Printable& printable, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT& lResult);
void RecalcPreviewLayout(CExtReportGridWnd& grid, CExtPPVW_Printable& printable);
BOOL PreTranslatePreview(CExtPPVW_Printable& printable, MSG* pMsg);
BOOL RoutePreviewCommand(CExtPPVW_Printable& printable, UINT nID, int nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo, bool& bRouted);
} // namespace ExtPPVWReport

template <class T> class CExtPPVW_Base : public T, public CExtPPVW_Printable
{
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (HandlePrintCommand(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        bool bRouted = false;
        BOOL bResult = ExtPPVWReport::RoutePreviewCommand(*this, nID, nCode, pExtra, pHandlerInfo, bRouted);
        if (bRouted)
            return bResult;
        return T::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (ExtPPVWReport::PreTranslatePreview(*this, pMsg))
            return TRUE;
        return T::PreTranslateMessage(pMsg);
    }
    CWnd* GetPrintableWnd() override { return this; }
};

// The report grid is the default, so CExtPPVW<> and CExtPPVW<CExtReportGridWnd> are one class.
template <class T = CExtReportGridWnd> class CExtPPVW : public CExtPPVW_Base<T>
{
public:
    CExtPPVW() : m_bChooserHidden(false) { this->m_dwExtraPaintFlags = 0xE000; }

    bool IsPrintingAvailable() override
    {
        return CExtPPVW_Printable::IsPrintingAvailable() && ExtPPVWReport::IsPrintingAvailable(*this);
    }
    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        return CExtPPVW_Printable::OnPreparePrinting(pInfo) && ExtPPVWReport::RenderPages(*this, *this, pInfo);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo*) override
    {
        if (this->m_hFont != NULL)
            ::SelectObject(pDC->m_hDC, this->m_hFont);
        else if (this->GetSafeHwnd() != NULL)
            ::SelectObject(pDC->m_hDC, (HFONT)this->SendMessage(WM_GETFONT));
    }
    bool DoPrintPreview(bool bPreview, bool bDirect, CRuntimeClass* pHostClass = NULL,
                        CPrintPreviewState* pState = NULL) override
    {
        m_bChooserHidden = false;
        bool bResult = CExtPPVW_Printable::DoPrintPreview(bPreview, bDirect, pHostClass, pState);
        CWnd* pChooser = this->GetColumnChooser();
        if (bResult && bPreview && this->IsPrintPreviewMode() && pChooser != NULL && pChooser->GetSafeHwnd() != NULL &&
            pChooser->IsWindowVisible() && !::IsChild(this->m_hWnd, pChooser->m_hWnd))
        {
            this->ShowColumnChooser(false);
            m_bChooserHidden = true;
        }
        return bResult;
    }
    bool OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CExtPPVW_HostWnd* pView) override
    {
        bool bResult = CExtPPVW_Printable::OnEndPrintPreview(pDC, pInfo, point, pView);
        if (m_bChooserHidden)
        {
            m_bChooserHidden = false;
            this->ShowColumnChooser(true);
        }
        if (this->GetSafeHwnd() != NULL)
        {
            this->UpdateScrollBars();
            this->RecalcBarsLayout(NULL, true);
            this->Invalidate();
        }
        return bResult;
    }
    void UpdateScrollBars() override
    {
        if (!this->IsPreviewContainerAlive())
            T::UpdateScrollBars();
    }
    bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y) override
    {
        if (this->IsPreviewContainerAlive())
            return true;
        return T::HandleMouseWheel(flags, delta, x, y);
    }
    void RecalcBarsLayout(RECT* out, bool apply, const RECT* in = NULL) override
    {
        if (this->IsPreviewContainerAlive())
            ExtPPVWReport::RecalcPreviewLayout(*this, *this);
        T::RecalcBarsLayout(out, apply, in);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT lResult = 0;
        if (ExtPPVWReport::PreviewWindowProc(*this, *this, message, wParam, lParam, lResult))
            return lResult;
        return T::WindowProc(message, wParam, lParam);
    }

    bool m_bChooserHidden;
};
