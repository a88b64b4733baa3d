// The print layer: the print information record, the printer dialog, the
// preview device context (printer as attribute DC, screen as output DC), the
// process's default printer and the print-to command line. No printing
// itself: callers drive StartDoc/StartPage through the record's DC.
#pragma once

#include <afxwin.h>
#include <commdlg.h>

// Common-dialog hook installed for both printer dialog hooks: lets the
// dialog do its default processing.
UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CPrintDialog
{
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    virtual ~CPrintDialog() {}
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL; the chosen printer is in m_pd.
    virtual INT_PTR DoModal();
    // Fills m_pd from the default printer without a dialog; FALSE without one.
    BOOL GetDefaults();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A new DC from m_pd's device names and mode (owned by the caller).
    HDC CreatePrinterDC();
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;

    PRINTDLGW m_pd;
};

// What the view's printing and preview paths share for one job.
struct CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }

    CPrintDialog* m_pPD; // owned
    BOOL m_bDocObject;   // pages go to m_pPD's DC without spooler calls
    BOOL m_bPreview;
    BOOL m_bDirect;
    BOOL m_bContinuePrinting;
    UINT m_nCurPage;
    WORD m_nNumPreviewPages;
    CString m_strPageDesc;
    void* m_lpUserData;
    CRect m_rectDraw; // logical units of the printing DC
};

// Output goes to the screen DC, metrics come from the printer DC. A page is
// drawn in printer units: the mapping scales it by m_nScaleNum/m_nScaleDen
// (printer units to screen pixels at that ratio) and moves it to
// m_ptTopLeft; ClipToPage keeps it inside the sheet.
class CPreviewDC : public CDC
{
public:
    CPreviewDC();

    void SetAttribDC(HDC hDC) override;
    void SetOutputDC(HDC hDC) override;
    void ReleaseOutputDC() override;
    void SetScaleRatio(int nNumerator, int nDenominator);
    void SetTopLeftOffset(CSize sizeTop);
    void ClipToPage();
    // Applies the mapping to the output DC; call after the ratio and offset.
    void PrepareMapping();
    // Printer units to screen pixels at the current ratio.
    CSize PrinterToScreen(CSize size) const;

    int m_nScaleNum;
    int m_nScaleDen;
    CPoint m_ptTopLeft;
};

class CView;

// The print preview of a view: a window of its own over the view's top-level
// window, with Print, Prev Page, Next Page and Close buttons above a white
// sheet of the printer page's proportions. The view's OnPrepareDC and OnPrint
// draw the current page onto the sheet through a CPreviewDC (the printer's
// metrics, the screen's pixels). Print ends the preview and runs ID_FILE_PRINT
// on the view; Close, Escape or closing the window ends it; the view's
// OnEndPrinting follows either way. The window deletes itself.
class CPrintPreviewWnd : public CWnd
{
public:
    // Takes the record of a preparation that got a printer DC (deleted when
    // the preview cannot open); null when the window cannot be made.
    static CPrintPreviewWnd* Open(CView* pView, CPrintInfo* pInfo);

    UINT GetCurrentPage() const { return m_nPage; }
    UINT GetLastPage() const;
    // The sheet in client coordinates for a client area of that size.
    CRect GetSheetRect(const CRect& client) const;
    // The whole client area into the DC: background, bar, sheet and page.
    void Draw(CDC& dc, const CRect& client);

    static constexpr int kBarHeight = 30;

protected:
    CPrintPreviewWnd(CView* pView, CPrintInfo* pInfo);
    ~CPrintPreviewWnd() override;
    bool ViewAlive() const;
    void ShowPage(UINT page);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    afx_msg void OnPreviewPrint();
    afx_msg void OnPreviewNext();
    afx_msg void OnPreviewPrev();
    afx_msg void OnPreviewClose();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    CView* m_pView;
    HWND m_hView;
    CPrintInfo* m_pInfo; // owned, with the printer DC
    CDC m_dcPrint;       // the printer DC, attached while the preview lives
    UINT m_nPage;
    bool m_bEnded;
};

struct CPrintPreviewState
{
    CPrintPreviewState() : hWndFocus(NULL), nIDMainPane(AFX_IDW_PANE_FIRST), dwStates(0) {}
    HWND hWndFocus;
    UINT nIDMainPane;
    DWORD dwStates;
};

// A DC for the printer named by the two global blocks; NULL when either is
// missing or the device refuses.
HDC AFXAPI AfxCreateDC(HGLOBAL hDevNames, HGLOBAL hDevMode);

// The program's printer lives in the application object (CWinApp's
// m_hDevMode/m_hDevNames); these forward to it and answer FALSE without one.
BOOL AFXAPI AfxGetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg);
void AFXAPI AfxResetPrinterDefaults();
// The print-setup command: the printer dialog in set-up mode; OK keeps the
// choice as the program's printer.
BOOL AFXAPI AfxDoPrintSetup(CWnd* pParentWnd);

// A print-to command line (printer, driver, port); empty when the program
// was not started to print.
struct CPrintToInfo
{
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
    BOOL IsSet() const { return !m_strPrinterName.IsEmpty(); }
};
CPrintToInfo& AFXAPI AfxGetPrintToInfo();

// The preview's command ids and the print layer's strings and help id.
#define ID_PREVIEW_CLOSE 0xE300
#define ID_PREVIEW_NUMPAGE 0xE301
#define ID_PREVIEW_NEXT 0xE302
#define ID_PREVIEW_PREV 0xE303
#define ID_PREVIEW_PRINT 0xE304
#define ID_PREVIEW_ZOOMIN 0xE305
#define ID_PREVIEW_ZOOMOUT 0xE306
#define AFX_IDS_PRINTONPORT 0xF040
#define AFX_IDS_PRINTPAGENUM 0xF043
#define AFX_IDS_PRINTDEFAULTEXT 0xF045
#define AFX_IDS_PRINTDEFAULT 0xF046
#define AFX_IDS_PRINTFILTER 0xF047
#define AFX_IDS_PRINTCAPTION 0xF048
#define AFX_IDS_PRINTTOFILE 0xF049
#define AFX_IDP_FAILED_TO_START_PRINT 0xF106
#define AFX_IDD_PRINTSETUP_HELP 0x7009
