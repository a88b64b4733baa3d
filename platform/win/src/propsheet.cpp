// Property pages and sheets over the common-controls property sheet. Modal
// sheets run modeless under our own loop so pages see our message pump.
#include "zvwin_impl.h"
#include <afxdlgs.h>

using namespace zvwin;

// The run-time class data lets GetParentSheet and GetActivePage check with DYNAMIC_DOWNCAST that a
// window really is a sheet or a page.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---------------------------------------------------------------------------
// CPropertyPage

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

UINT CALLBACK AfxPropPageCallback(HWND, UINT message, LPPROPSHEETPAGE pPropPage)
{
    // The control calls this once before it creates a page's dialog and once when it releases the
    // page. For PSPCB_CREATE a zero result stops the page from being created.
    switch (message)
    {
    case PSPCB_CREATE:
        // The page dialog is the next window this thread creates.
        if (pPropPage == NULL || pPropPage->lParam == 0)
            return 0;
        // An exception must not run through the control's own frames, so it ends here and turns
        // into a refusal.
        try
        {
            AfxHookWindowCreate((CPropertyPage*)pPropPage->lParam);
        }
        catch (CException* e)
        {
            e->Delete();
            return 0;
        }
        return 1;
    case PSPCB_RELEASE:
        AfxUnhookWindowCreate();
        return 0;
    default:
        return 0;
    }
}

// Fills the structure from which the sheet later takes its copy. Its lParam holds this object's
// address, which AfxPropPageCallback uses to attach the dialog, so the page must stay in place and
// alive as long as the sheet may create it.
void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    ZeroMemory(&m_psp, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_USECALLBACK;
    if (lpszTemplateName != NULL)
    {
        // The dialog may live in a module other than the current resource module, so that one is
        // only the fallback.
        HINSTANCE h = FindResourceModule(lpszTemplateName, RT_DIALOG);
        m_psp.hInstance = h != NULL ? h : AfxGetResourceHandle();
    }
    m_psp.pszTemplate = lpszTemplateName;
    m_psp.pfnDlgProc = AfxDlgProc;
    m_psp.lParam = (LPARAM)this;
    m_psp.pfnCallback = AfxPropPageCallback;
    if (nIDCaption != 0)
    {
        m_strCaption = LoadResString(nIDCaption);
        // Points into m_strCaption's own buffer. Changing the caption can move that buffer, which
        // is why BuildPropPageArray sets the pointer again.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    if (AfxHelpEnabled())
        m_psp.dwFlags |= PSP_HASHELP;
    // A numeric template also serves as the help ID. NULL passes IS_INTRESOURCE too and has to be
    // ruled out separately.
    if (IS_INTRESOURCE(lpszTemplateName) && lpszTemplateName != NULL)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    m_lpszTemplateName = lpszTemplateName;
    // Cleared by the first OnSetActive, which then skips reloading the controls.
    m_bFirstSetActive = TRUE;
}

// Only stores the header texts. BuildPropPageArray puts them into the structure, with their flags,
// when they are not empty.
void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption, UINT nIDHeaderTitle,
                                    UINT nIDHeaderSubTitle)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
    m_strHeaderTitle = LoadResString(nIDHeaderTitle);
    m_strHeaderSubTitle = LoadResString(nIDHeaderSubTitle);
}

// Leaves the page without a template; one of the Construct overloads can supply it later.
CPropertyPage::CPropertyPage()
{
    CommonConstruct(NULL, 0);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle, DWORD)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption, nIDHeaderTitle, nIDHeaderSubTitle);
}

CPropertyPage::~CPropertyPage()
{
    Cleanup();
}

void CPropertyPage::Cleanup() {}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    CommonConstruct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle)
{
    CommonConstruct(MAKEINTRESOURCE(nIDTemplate), nIDCaption, nIDHeaderTitle, nIDHeaderSubTitle);
}

// Replaces the template's name by a pointer to the loaded template. It must be given a copy of
// m_psp: the pointer and the name share one union, so the name is lost in the structure passed in.
// If the template is not found, the structure stays as it was.
void CPropertyPage::PreProcessPageTemplate(PROPSHEETPAGE& psp, BOOL bWizard)
{
    (void)bWizard;
    if (psp.dwFlags & PSP_DLGINDIRECT)
        return; // already in memory
    HRSRC hRsrc = ::FindResource(psp.hInstance, psp.pszTemplate, RT_DIALOG);
    HGLOBAL hRes = hRsrc != NULL ? ::LoadResource(psp.hInstance, hRsrc) : NULL;
    // Resource memory stays valid while its module is loaded and needs no unlocking or freeing.
    LPCDLGTEMPLATE pTemplate = hRes != NULL ? (LPCDLGTEMPLATE)::LockResource(hRes) : NULL;
    if (pTemplate != NULL)
    {
        psp.pResource = pTemplate;
        psp.dwFlags |= PSP_DLGINDIRECT;
    }
}

BOOL CPropertyPage::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

// NULL when the parent window is not attached to a CPropertySheet object.
CPropertySheet* CPropertyPage::GetParentSheet() const
{
    HWND hParent = ::GetParent(m_hWnd);
    return DYNAMIC_DOWNCAST(CPropertySheet, CWnd::FromHandlePermanent(hParent));
}

void CPropertyPage::CancelToClose()
{
    ::SendMessage(::GetParent(m_hWnd), PSM_CANCELTOCLOSE, 0, 0);
}

// Tells the sheet whether this page has unsaved changes; the sheet enables its Apply button
// accordingly.
void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != NULL)
        ::SendMessage(hParent, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

// The sheet forwards the two values to its pages in turn until one returns a nonzero answer, which
// becomes the result here.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(::GetParent(m_hWnd), PSM_QUERYSIBLINGS, wParam, lParam);
}

// The control sends PSN_KILLACTIVE to the active page before PSN_APPLY, so by now OnKillActive has
// moved that page's fields into its members. OnOK is the simple place to override; override
// OnApply to be able to refuse.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

// Later activations load the members into the controls again, as other pages may have changed
// them. The first one follows the dialog's own initialisation and skips this.
BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// A field that fails validation makes this FALSE, and OnNotify turns that into a refusal to leave
// the page.
BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

// In the wizard calls 0 moves on, -1 stays on the page, and another value names the page to go to.
LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

// NULL lets the wizard close. A non-null result keeps it open; TRUE is no real window here, just a
// value other than NULL.
HWND CPropertyPage::OnWizardFinishEx()
{
    return OnWizardFinish() ? NULL : (HWND)TRUE;
}

// Turns the sheet's notifications into the virtual calls above and translates their answers. The
// signs differ: most of the methods say TRUE to agree, whereas the control expects 0 for that.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CDialog::OnNotify(wParam, lParam, pResult))
        return TRUE;
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // Notifications from the page's own controls are not meant for the switch below, so only the
    // page and its parent are let through.
    if (pNMHDR->hwndFrom != m_hWnd && pNMHDR->hwndFrom != ::GetParent(m_hWnd))
        return FALSE;
    switch (pNMHDR->code)
    {
    // A result of -1 refuses the activation, and the control goes on to a neighbouring page.
    case PSN_SETACTIVE:
        *pResult = OnSetActive() ? 0 : -1;
        break;
    // A nonzero result keeps the page active, so the answer is inverted.
    case PSN_KILLACTIVE:
        *pResult = !OnKillActive();
        break;
    // A refusal keeps the sheet open with the current page in front.
    case PSN_APPLY:
        *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        *pResult = !OnQueryCancel();
        break;
    case PSN_WIZNEXT:
        *pResult = OnWizardNext();
        break;
    case PSN_WIZBACK:
        *pResult = OnWizardBack();
        break;
    case PSN_WIZFINISH:
        *pResult = (LRESULT)OnWizardFinishEx();
        break;
    // The Help button takes the same way as the page's own ID_HELP command.
    case PSN_HELP:
        SendMessage(WM_COMMAND, ID_HELP);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Ctrl+Tab and Ctrl+PageUp/Down switch pages: the sheet handles them.
    if (pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
        (pMsg->wParam == VK_TAB || pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT))
    {
        // Without this the page's own dialog handling below would take Ctrl+Tab as a move between
        // controls.
        if (::SendMessage(::GetParent(m_hWnd), PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg))
            return TRUE;
    }
    return PreTranslateInput(pMsg);
}

// ---------------------------------------------------------------------------
// CPropertySheet

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(PSM_PRESSBUTTON, OnPressButton)
END_MESSAGE_MAP()

// Style asked of a modeless sheet, applied to its template before creation.
static thread_local DWORD t_dwSheetStyle = 0;
// Both values are per thread and nonzero only while Create is inside PropertySheet. The callback
// has no other way to learn the style that was asked for.
static thread_local DWORD t_dwSheetExStyle = 0;

// Rewrites the sheet's template in memory just before the dialog is made from it. DoModal leaves
// the style at zero, so its sheets keep the template's look.
int CALLBACK AfxPropSheetCallback(HWND, UINT message, LPARAM lParam)
{
    if (message == PSCB_PRECREATE && lParam != 0 && t_dwSheetStyle != 0)
    {
        // Extended templates start with 1, 0xFFFF; style at 12, extended style at 8.
        WORD* pw = (WORD*)lParam;
        DWORD* pStyle;
        DWORD* pExStyle;
        if (pw[0] == 1 && pw[1] == 0xFFFF)
        {
            pExStyle = (DWORD*)((BYTE*)lParam + 8);
            pStyle = (DWORD*)((BYTE*)lParam + 12);
        }
        else
        {
            // A plain template starts with the style, followed by the extended style 4 bytes on.
            pStyle = (DWORD*)lParam;
            pExStyle = (DWORD*)((BYTE*)lParam + 4);
        }
        // DS_SETFONT says whether font data follows in the template: it stays the template's.
        *pStyle = (t_dwSheetStyle & ~(DWORD)DS_SETFONT) | (*pStyle & DS_SETFONT);
        *pExStyle = t_dwSheetExStyle;
    }
    return 0;
}

// The header points into m_strCaption, so callers assign the caption first. Zeroing m_psh also
// clears ppsp, which lets FreePageArray run before an array was built.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    ZeroMemory(&m_psh, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.pszCaption = m_strCaption;
    m_psh.nStartPage = iSelectPage;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pfnCallback = AfxPropSheetCallback;
    m_bStacked = TRUE;
    m_bModeless = FALSE;
    m_pParentWnd = pParentWnd;
    m_hWndDisabledOwner = NULL;
}

// A flag is set only along with its handle, so the control is not told to use an image that is
// missing.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark, HPALETTE hpalWatermark,
                                     HBITMAP hbmHeader)
{
    CommonConstruct(pParentWnd, iSelectPage);
    if (hbmWatermark != NULL)
    {
        m_psh.hbmWatermark = hbmWatermark;
        m_psh.dwFlags |= PSH_USEHBMWATERMARK | PSH_WATERMARK;
    }
    if (hpalWatermark != NULL)
    {
        m_psh.hplWatermark = hpalWatermark;
        m_psh.dwFlags |= PSH_USEHPLWATERMARK;
    }
    if (hbmHeader != NULL)
    {
        m_psh.hbmHeader = hbmHeader;
        m_psh.dwFlags |= PSH_USEHBMHEADER | PSH_HEADER;
    }
}

CPropertySheet::CPropertySheet()
{
    CommonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = LoadResString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption;
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    m_strCaption = LoadResString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage, hbmWatermark, hpalWatermark, hbmHeader);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
{
    m_strCaption = pszCaption;
    CommonConstruct(pParentWnd, iSelectPage, hbmWatermark, hpalWatermark, hbmHeader);
}

// Frees the array of structures only. The page objects are not deleted here and remain their
// creator's business.
CPropertySheet::~CPropertySheet()
{
    FreePageArray();
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = LoadResString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption;
    CommonConstruct(pParentWnd, iSelectPage);
}

// Matches the calloc in BuildPropPageArray. Clearing the pointer allows repeated calls.
void CPropertySheet::FreePageArray()
{
    free((void*)m_psh.ppsp);
    m_psh.ppsp = NULL;
}

// Builds the block of page structures that PropertySheet reads, and drops an earlier one first. It
// runs right before the sheet is created, so pages, captions and headers may be changed up to
// then.
void CPropertySheet::BuildPropPageArray()
{
    FreePageArray();
    INT_PTR nPages = m_pages.GetSize();
    // At least one element is requested, because calloc may return NULL for zero and that would
    // look like a lack of memory.
    PROPSHEETPAGE* ppsp = (PROPSHEETPAGE*)calloc(nPages > 0 ? nPages : 1, sizeof(PROPSHEETPAGE));
    if (ppsp == NULL)
        AfxThrowMemoryException();
    BOOL bWizard = (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97 | PSH_WIZARD_LITE)) != 0;
    for (INT_PTR i = 0; i < nPages; i++)
    {
        CPropertyPage* pPage = GetPage((int)i);
        // Texts may have changed since construction.
        if (pPage->m_psp.dwFlags & PSP_USETITLE)
            pPage->m_psp.pszTitle = pPage->m_strCaption;
        if (!pPage->m_strHeaderTitle.IsEmpty())
        {
            pPage->m_psp.pszHeaderTitle = pPage->m_strHeaderTitle;
            pPage->m_psp.dwFlags |= PSP_USEHEADERTITLE;
        }
        if (!pPage->m_strHeaderSubTitle.IsEmpty())
        {
            pPage->m_psp.pszHeaderSubTitle = pPage->m_strHeaderSubTitle;
            pPage->m_psp.dwFlags |= PSP_USEHEADERSUBTITLE;
        }
        // The copy comes after the texts are refreshed and before the template is handled. Only
        // the copy gets the in-memory template, so m_psp keeps its name for the next time.
        memcpy(&ppsp[i], &pPage->m_psp, sizeof(PROPSHEETPAGE));
        pPage->PreProcessPageTemplate(ppsp[i], bWizard);
    }
    m_psh.ppsp = ppsp;
    m_psh.nPages = (UINT)nPages;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
    // The caption may have changed since construction, so its pointer is renewed as well.
    m_psh.pszCaption = m_strCaption;
}

// Before the sheet exists the pointer is only listed, for BuildPropPageArray to use later. The
// page is not copied and must outlive its place in the sheet.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (pPage == NULL)
        return;
    m_pages.Add(pPage);
    if (m_hWnd == NULL)
        return;
    // A sheet that is up takes the page at once.
    PROPSHEETPAGE psp;
    memcpy(&psp, &pPage->m_psp, sizeof(psp));
    pPage->PreProcessPageTemplate(psp, IsWizard());
    HPROPSHEETPAGE hPSP = ::CreatePropertySheetPage(&psp);
    // On failure the page leaves the list again, so that list and control keep the same indexes.
    // The handle is destroyed only here: once added, it belongs to the control.
    if (hPSP == NULL || !SendMessage(PSM_ADDPAGE, 0, (LPARAM)hPSP))
    {
        if (hPSP != NULL)
            ::DestroyPropertySheetPage(hPSP);
        m_pages.RemoveAt(m_pages.GetSize() - 1);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int n = GetPageIndex(pPage);
    if (n >= 0)
        RemovePage(n);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return;
    // The control loses the page under the same index before the list shifts.
    if (m_hWnd != NULL)
        SendMessage(PSM_REMOVEPAGE, (WPARAM)nPage, 0);
    m_pages.RemoveAt(nPage);
}

int CPropertySheet::GetPageCount() const
{
    return (int)m_pages.GetSize();
}

// An index out of range, the -1 of a failed search included, gives NULL.
CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return NULL;
    return (CPropertyPage*)m_pages[nPage];
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage)
{
    for (int i = 0; i < GetPageCount(); i++)
        if (GetPage(i) == pPage)
            return i;
    return -1;
}

// Before creation this is the start page. Afterwards the control is asked for the current page's
// window and its index; if that gives nothing, the tab's selection is used, and -1 when there is
// no tab either.
int CPropertySheet::GetActiveIndex() const
{
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    HWND hPage = (HWND)SendMessage(PSM_GETCURRENTPAGEHWND);
    if (hPage != NULL)
    {
        LRESULT n = SendMessage(PSM_HWNDTOINDEX, (WPARAM)hPage);
        if (n >= 0)
            return (int)n;
    }
    CTabCtrl* pTab = GetTabControl();
    return pTab != NULL && pTab->m_hWnd != NULL ? pTab->GetCurSel() : -1;
}

// Going by the window finds the page object directly; the index is the fallback when the window is
// not attached to a page.
CPropertyPage* CPropertySheet::GetActivePage() const
{
    if (m_hWnd != NULL)
    {
        HWND hPage = (HWND)SendMessage(PSM_GETCURRENTPAGEHWND);
        CPropertyPage* pPage = DYNAMIC_DOWNCAST(CPropertyPage, CWnd::FromHandlePermanent(hPage));
        if (pPage != NULL)
            return pPage;
    }
    return GetPage(GetActiveIndex());
}

// Without a window only the start page is changed. With one, the control decides, and the current
// page may refuse to give way through OnKillActive.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (m_hWnd == NULL)
    {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)SendMessage(PSM_SETCURSEL, (WPARAM)nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    // A page that is not in the sheet has the index -1, which the other overload turns down.
    return SetActivePage(GetPageIndex(pPage));
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    if (m_hWnd == NULL)
        return NULL;
    // FromHandle may give a temporary object, so callers should not keep the pointer.
    return (CTabCtrl*)CWnd::FromHandle((HWND)SendMessage(PSM_GETTABCONTROL));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    if (m_hWnd != NULL)
    {
        SendMessage(PSM_SETTITLE, nStyle, (LPARAM)lpszText);
        return;
    }
    // Before creation only the PSH_PROPTITLE bit is taken from nStyle. The text is copied first
    // and the pointer then set to the copy.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    m_strCaption = lpszText;
    m_psh.pszCaption = m_strCaption;
}

// Works only before the sheet is created, because m_psh is read at that point.
void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // Without a window the request is dropped and not remembered, as in SetFinishText below.
    if (m_hWnd != NULL)
        SendMessage(PSM_SETWIZBUTTONS, 0, (LPARAM)dwFlags);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    if (m_hWnd != NULL)
        SendMessage(PSM_SETFINISHTEXT, 0, (LPARAM)lpszText);
}

// The message passes through OnPressButton first, which records the result. TRUE means only that
// it was sent, not that the button worked.
BOOL CPropertySheet::PressButton(int nButton)
{
    if (m_hWnd == NULL)
        return FALSE;
    SendMessage(PSM_PRESSBUTTON, (WPARAM)nButton, 0);
    return TRUE;
}

void CPropertySheet::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

void CPropertySheet::EndDialog(int nEndID)
{
    if (m_hWnd == NULL)
        return;
    // The loop is told to end first, with the caller's code; closing the window comes after.
    CWnd::EndModalLoop(nEndID);
    // A window can be destroyed only by the thread that created it, so other threads post a Cancel
    // and leave the rest to the owner.
    if (::GetWindowThreadProcessId(m_hWnd, NULL) != ::GetCurrentThreadId())
    {
        ::PostMessage(m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (m_bModeless)
        DestroyWindow();
    else
        PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
}

// A missing style, given as -1, becomes a visible popup with a caption; a wizard gets no system
// menu. The function returns at once, and the sheet lives on until it is destroyed.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (dwStyle == (DWORD)-1)
    {
        dwStyle = DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION;
        if (!IsWizard())
            dwStyle |= WS_SYSMENU;
    }
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;
    // Works with a null parent as well: GetSafeHwnd then returns NULL.
    m_psh.hwndParent = m_pParentWnd->GetSafeHwnd();
    m_bModeless = TRUE;
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    m_psh.pfnCallback = AfxPropSheetCallback;
    BuildPropPageArray();

    // Set just around the call and cleared right after it, so a later sheet on this thread does
    // not inherit the style.
    t_dwSheetStyle = dwStyle;
    t_dwSheetExStyle = dwExStyle;
    AfxHookWindowCreate(this);
    INT_PTR r = ::PropertySheet(&m_psh);
    t_dwSheetStyle = t_dwSheetExStyle = 0;
    // A hook that is still waiting means no window was attached to this object. PostNcDestroy then
    // does the clean-up a destroyed window would bring; the object may be gone afterwards, so only
    // the return follows.
    if (!AfxUnhookWindowCreate())
    {
        PostNcDestroy();
        return FALSE;
    }
    // For a modeless sheet PropertySheet returns the window handle, or 0 or -1 on failure.
    return r != 0 && r != -1;
}

// Disables the owner, creates the sheet, runs the loop until ContinueModal says stop, then
// restores the owner and destroys the sheet. The result is -1 when creation fails, an exception is
// caught or the object is deleted on the way.
INT_PTR CPropertySheet::DoModal()
{
    HWND hWndTop = NULL;
    HWND hWndParent = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop)->GetSafeHwnd();
    m_psh.hwndParent = hWndParent;
    BOOL bEnableParent = FALSE;
    // Remembered only if the owner was enabled before, so an owner that was already disabled is
    // not switched on at the end.
    if (hWndParent != NULL && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    // From here on a non-null hWndTop means that this call disabled that window and has to enable
    // it again.
    if (hWndTop != NULL && hWndTop != hWndParent)
        ::EnableWindow(hWndTop, FALSE);
    else
        hWndTop = NULL;

    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    m_psh.pfnCallback = AfxPropSheetCallback;
    m_nModalResult = 0;
    int nResult = -1;
    // A handler may delete this object during the loop; the guard lives on the stack and can still
    // be asked about that.
    LiveGuard guard(this);
    HWND hWndSheet = NULL;
    try
    {
        BuildPropPageArray();
        AfxHookWindowCreate(this);
        INT_PTR r = ::PropertySheet(&m_psh);
        AfxUnhookWindowCreate();
        hWndSheet = (r != 0 && r != -1) ? (HWND)r : NULL;
        if (hWndSheet != NULL && !guard.bDeleted)
        {
            nResult = RunModalLoop(ModalLoopFlags(this));
            HideAfterModal(this, guard);
        }
    }
    catch (CException* e)
    {
        // Failures in building or running the sheet end here, so the windows disabled above are
        // enabled again below.
        e->Delete();
        nResult = -1;
    }
    // Done before the sheet goes away, so Windows has an enabled window to activate next.
    if (hWndTop != NULL)
        ::EnableWindow(hWndTop, TRUE);
    // After a TRUE result no member of this object is used any more.
    if (EndModal(hWndSheet, hWndParent, bEnableParent, guard))
        return -1;
    DestroyWindow();
    m_psh.dwFlags &= ~PSH_MODELESS;
    return nResult;
}

BOOL CPropertySheet::ContinueModal()
{
    // The loop also ends when the window itself is gone, which has to be checked before it is sent
    // a message.
    if (!CWnd::ContinueModal())
        return FALSE;
    // The sheet has no current page once OK, Cancel or Finish closed it.
    return ::IsWindow(m_hWnd) && SendMessage(PSM_GETCURRENTPAGEHWND) != 0;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // The button that ends the sheet gives the modal result.
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    // A command without a control handle, from a menu or an accelerator, does not change the modal
    // result.
    if (hWndCtrl != NULL && HIWORD(wParam) == BN_CLICKED &&
        (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON)))
    {
        // The low four bits hold the button's kind. A check box, for example, is of another kind
        // than the four listed and leaves the result alone.
        LONG lStyle = ::GetWindowLong(hWndCtrl, GWL_STYLE) & 0x0F;
        if (lStyle == BS_PUSHBUTTON || lStyle == BS_DEFPUSHBUTTON || lStyle == BS_USERBUTTON || lStyle == BS_OWNERDRAW)
            m_nModalResult = (int)nID;
    }
    // FALSE passes the click on, so the control still does the work of the button.
    return FALSE;
}

LRESULT CPropertySheet::OnPressButton(WPARAM wParam, LPARAM)
{
    // A button pressed by message ends the sheet like a click would.
    switch (wParam)
    {
    case PSBTN_BACK:
        m_nModalResult = ID_WIZBACK;
        break;
    case PSBTN_NEXT:
        m_nModalResult = ID_WIZNEXT;
        break;
    case PSBTN_FINISH:
        m_nModalResult = ID_WIZFINISH;
        break;
    case PSBTN_OK:
        m_nModalResult = IDOK;
        break;
    case PSBTN_APPLYNOW:
        m_nModalResult = ID_APPLY_NOW;
        break;
    case PSBTN_CANCEL:
        m_nModalResult = IDCANCEL;
        break;
    case PSBTN_HELP:
        m_nModalResult = IDHELP;
        break;
    default:
        break;
    }
    // The control carries out the press only now, with the result already in place; an unknown
    // button leaves the result as it was.
    return Default();
}

// Leads the window message to the virtual OnInitDialog, which derived sheets can override.
LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    return (LRESULT)OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog()
{
    // The sheet creates its first page here.
    BOOL bResult = (BOOL)Default();
    // Unstacked tabs go in one scrolling row. This must follow the default handling, which creates
    // the tab control.
    if (!m_bStacked)
    {
        HWND hWndTab = (HWND)SendMessage(PSM_GETTABCONTROL);
        if (hWndTab != NULL)
            CWnd::ModifyStyle(hWndTab, TCS_MULTILINE, TCS_SINGLELINE, 0);
    }
    return bResult;
}

// A modeless sheet has no loop to end and is destroyed directly. A modal one is left to the
// control, after which ContinueModal finds no current page and DoModal cleans up.
void CPropertySheet::OnClose()
{
    m_nModalResult = IDCANCEL;
    if (m_bModeless)
        DestroyWindow();
    else
        Default();
}

void CPropertySheet::OnSysCommand(UINT nID, LPARAM lParam)
{
    (void)lParam;
    // Set for each system command, moving and sizing included; a button pressed later overwrites
    // it.
    m_nModalResult = IDCANCEL;
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == SC_CLOSE && m_bModeless)
    {
        SendMessage(WM_CLOSE);
        return;
    }
    Default();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Only keys and mouse messages go to the control's dialog handling, which covers Tab, Enter,
    // Escape and the page keys. TRUE means the message was used up and must not be dispatched
    // again.
    if ((pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
        (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST))
        return (BOOL)SendMessage(PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
    return FALSE;
}

// Commands that the sheet and its base class do not handle are offered to the thread, so its
// handlers also serve an open sheet.
BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return RouteCmdToThread(nID, nCode, pExtra, pHandlerInfo);
}
