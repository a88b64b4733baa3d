/*
 * Creates property pages and sheets from resources that the resource manager picks, and fits each
 * page template to the sheet's font before the page window exists. Construction fills a page's
 * m_psp; BuildPropPageArray later copies that record for each page and passes the copy through
 * PreProcessPageTemplate, which swaps a named template for an in-memory one. Once the page window
 * exists, OnInitDialog runs the initialisation data found under the remembered template name and
 * applies the dialog font. The in-memory templates and title strings belong to the page object, so
 * it must outlive the sheet's use of the array.
 */
#include "ExtResPP.h"

#include "PaintManager.h"
#include "ResourceManager.h"

namespace
{
// Wizard bits of a sheet header; the page prepares its template for them.
const DWORD kWizardFlags = 0x01002020;

// The font that a page template of this sheet kind should have.
bool PageWantsSheetFont(const DLGTEMPLATE* t, bool wizard, CString& sheetFace, WORD& sheetSize)
{
    // Without a known sheet font there is nothing to match, so the template keeps its own.
    if (!GetPropertySheetFont(wizard, sheetFace, sheetSize))
        return false;
    CString face;
    WORD size = 0;
    // A template that names no font counts as different, as does one with the right face but
    // another size: 9 points against a sheet's 8 asks for a copy.
    return !ExtDlgTemplate::GetFont(t, face, size) || face != sheetFace || size != sheetSize;
}
} // namespace

IMPLEMENT_DYNCREATE(CExtResPP, CPropertyPage)

CExtResPP::CExtResPP() : CExtWndPmBridge(this), m_lpszRemembered(NULL), m_pOccTemplate(NULL)
{
    CommonConstruct(NULL, 0);
}

CExtResPP::CExtResPP(UINT nIDTemplate, UINT nIDCaption)
    : CExtWndPmBridge(this), m_lpszRemembered(NULL), m_pOccTemplate(NULL)
{
    CommonConstruct(nIDTemplate != 0 ? MAKEINTRESOURCE(nIDTemplate) : NULL, nIDCaption);
}

CExtResPP::~CExtResPP()
{
    EndOccTemplate();
}

// Both the destructor and PreparePageTemplate call this; clearing the pointer keeps one copy from
// being ended twice.
void CExtResPP::EndOccTemplate()
{
    const ZvOccHooks* pOcc = ZvGetOccHooks();
    if (m_pOccTemplate != NULL && pOcc != NULL)
        pOcc->pfnEndDlgTemplate(m_pOccTemplate);
    m_pOccTemplate = NULL;
}

void CExtResPP::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    ZeroMemory(&m_psp, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_USECALLBACK;
    if (lpszTemplateName != NULL)
    {
        // The record must name the module that really holds the template, which may be a language
        // module; the default resource handle is the fallback.
        HINSTANCE module = g_ResourceManagerHolder->FindResource(RT_DIALOG, lpszTemplateName);
        m_psp.hInstance = module != NULL ? module : AfxGetResourceHandle();
    }
    if (lpszTemplateName != NULL && !IS_INTRESOURCE(lpszTemplateName))
    {
        // A string name is copied into the page, because m_psp.pszTemplate and m_lpszTemplateName
        // keep pointing at it after the caller's buffer may be gone. An integer id owns no memory
        // and is kept as it is.
        m_strRemembered = lpszTemplateName;
        m_lpszRemembered = m_strRemembered;
    }
    else
        m_lpszRemembered = lpszTemplateName;
    m_lpszTemplateName = m_lpszRemembered;
    m_psp.pszTemplate = m_lpszRemembered;
    m_psp.pfnDlgProc = AfxDlgProc;
    m_psp.lParam = (LPARAM)this;
    m_psp.pfnCallback = PageCallback;
    if (nIDCaption != 0 && g_ResourceManagerHolder->LoadString(m_strCaption, nIDCaption))
    {
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    if (AfxHelpEnabled())
        m_psp.dwFlags |= PSP_HASHELP;
    if (lpszTemplateName != NULL && IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    m_bFirstSetActive = TRUE;
}

UINT CALLBACK CExtResPP::PageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGE page)
{
    return AfxPropPageCallback(hWnd, message, page);
}

const DLGTEMPLATE* CExtResPP::AdjustPageTemplate(const DLGTEMPLATE* pageTemplate, bool wizard)
{
    // The first source to answer wins: resource manager, then paint manager, then the font rule.
    // NULL means that the given template is used unchanged.
    if (const DLGTEMPLATE* t = g_ResourceManagerHolder->ProvideDialogTemplate(pageTemplate, this, wizard))
        return t;
    if (HANDLE h = g_PaintManagerHolder->GetReservedHandle(pageTemplate, this, wizard))
        return (const DLGTEMPLATE*)h;
    CString face;
    WORD size = 0;
    if (!PageWantsSheetFont(pageTemplate, wizard, face, size) ||
        !ExtDlgTemplate::CopyWithFont(pageTemplate, face, size, m_candidate))
        return NULL;
    return m_candidate.Get();
}

void CExtResPP::PreparePageTemplate(PROPSHEETPAGE& psp, BOOL wizard)
{
    const DLGTEMPLATE* t = NULL;
    if (psp.dwFlags & PSP_DLGINDIRECT)
    {
        // An in-memory template has no resource name, so the remembered one is dropped and
        // OnInitDialog then looks up no initialisation data.
        t = psp.pResource;
        m_lpszRemembered = NULL;
        m_strRemembered.Empty();
    }
    else
    {
        HINSTANCE module = NULL;
        t = (const DLGTEMPLATE*)ExtFindResourceData(psp.pszTemplate, RT_DIALOG, &module);
        if (t == NULL)
            return; // the sheet reports the missing page itself
        psp.hInstance = module;
    }
    // Controls named by a class identifier are taken out here and created
    // by their sites when the sheet initialises the page.
    EndOccTemplate();
    // From here t may point into the stripped copy, which therefore stays allocated until the next
    // preparation or the destructor.
    if (const ZvOccHooks* pOcc = ZvGetOccHooks())
        if ((m_pOccTemplate = pOcc->pfnStripDlgTemplate(t, this)) != NULL)
            t = m_pOccTemplate;
    const DLGTEMPLATE* adjusted = AdjustPageTemplate(t, wizard != FALSE);
    m_adjusted.Free();
    if (adjusted != NULL && ExtDlgTemplate::Copy(adjusted, m_adjusted))
        t = m_adjusted.Get();
    // The adjusted template may be the candidate itself, so the candidate is freed only after
    // m_adjusted has taken its copy.
    m_candidate.Free();
    psp.pResource = t;
    psp.dwFlags |= PSP_DLGINDIRECT;
}

BOOL CExtResPP::OnInitDialog()
{
    if (m_lpszRemembered != NULL)
    {
        DWORD size = 0;
        const void* data = ExtFindResourceData(m_lpszRemembered, MAKEINTRESOURCE(240), NULL, &size);
        if (data != NULL && !ExtExecuteDlgInitData(this, data, size))
        {
            // Failed initialisation data closes the dialog with -1 and skips the base class and
            // the font step.
            EndDialog(-1);
            return FALSE;
        }
    }
    // The base OnInitDialog would run initialisation data from these two members. They are null
    // during the call so that the records executed above are not applied twice, for example adding
    // the same list strings again, and are put back afterwards.
    void* init = m_lpDialogInit;
    LPCTSTR name = m_lpszTemplateName;
    m_lpDialogInit = NULL;
    m_lpszTemplateName = NULL;
    BOOL result = CPropertyPage::OnInitDialog();
    m_lpDialogInit = init;
    m_lpszTemplateName = name;
    g_ResourceManagerHolder->ApplyDialogFont(this, 32766, true);
    return result;
}

LPCTSTR CExtResPP::GetKindText() const
{
    return NULL;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CExtResPS, CPropertySheet)

CExtResPS::CExtResPS() : CExtWndPmBridge(this) {}

CExtResPS::CExtResPS(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet((LPCTSTR)NULL, pParentWnd, iSelectPage), CExtWndPmBridge(this)
{
    CString caption;
    if (nIDCaption != 0 && g_ResourceManagerHolder->LoadString(caption, nIDCaption))
        m_strCaption = caption;
}

CExtResPS::CExtResPS(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), CExtWndPmBridge(this)
{
}

CExtResPS::~CExtResPS() {}

LRESULT CExtResPS::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    // The base handles WM_CREATE first, so the hook sees a created window. OnInitDialog calls the
    // hook too, so an override can run more than once for one window.
    if (message == WM_CREATE)
        OnAfterCreate();
    return result;
}

BOOL CExtResPS::OnInitDialog()
{
    BOOL result = CPropertySheet::OnInitDialog();
    OnAfterCreate();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        g_ResourceManagerHolder->ApplyDialogFont(CWnd::FromHandle(child), 32766, true);
    return result;
}

void CExtResPS::BuildPropPageArray()
{
    FreePageArray();
    INT_PTR count = m_pages.GetSize();
    // Each page record takes the size its page declares, one after another.
    size_t total = 0;
    for (INT_PTR i = 0; i < count; ++i)
    {
        // A declared size outside the range from PROPSHEETPAGE_V1_SIZE to the full structure is
        // replaced by the full size, so a page declaring 0 still gets a whole record. The copy
        // loop below must use the same rule, or the records would overrun the block.
        DWORD size = GetPage((int)i)->m_psp.dwSize;
        total += size >= PROPSHEETPAGE_V1_SIZE && size <= sizeof(PROPSHEETPAGE) ? size : sizeof(PROPSHEETPAGE);
    }
    // Asking for at least one byte lets a null result mean out of memory even for a sheet without
    // pages.
    BYTE* block = (BYTE*)calloc(total > 0 ? total : 1, 1);
    if (block == NULL)
        AfxThrowMemoryException();
    BOOL wizard = (m_psh.dwFlags & kWizardFlags) != 0;
    BYTE* at = block;
    for (INT_PTR i = 0; i < count; ++i)
    {
        CPropertyPage* page = GetPage((int)i);
        PROPSHEETPAGE psp;
        // Work happens on a copy, so the page's own m_psp still names the original template and a
        // later rebuild starts from that, not from an already adjusted one.
        memcpy(&psp, &page->m_psp, sizeof(psp));
        DWORD size = psp.dwSize >= PROPSHEETPAGE_V1_SIZE && psp.dwSize <= sizeof(PROPSHEETPAGE) ? psp.dwSize
                                                                                                : sizeof(PROPSHEETPAGE);
        psp.dwSize = size;
        // The string may have been reassigned since construction, which can move its buffer, so
        // the pointer is taken afresh.
        if (psp.dwFlags & PSP_USETITLE)
            psp.pszTitle = page->m_strCaption;
        if (!page->m_strHeaderTitle.IsEmpty())
        {
            psp.pszHeaderTitle = page->m_strHeaderTitle;
            psp.dwFlags |= PSP_USEHEADERTITLE;
        }
        if (!page->m_strHeaderSubTitle.IsEmpty())
        {
            psp.pszHeaderSubTitle = page->m_strHeaderSubTitle;
            psp.dwFlags |= PSP_USEHEADERSUBTITLE;
        }
        // Both a toolkit page and a plain one prepare through the virtual.
        page->PreProcessPageTemplate(psp, wizard);
        // Just the declared size is copied, and the next record starts right behind it, because
        // the sheet control steps through the array by dwSize.
        memcpy(at, &psp, size);
        at += size;
    }
    m_psh.ppsp = (LPCPROPSHEETPAGE)block;
    m_psh.nPages = (UINT)count;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
    m_psh.pszCaption = m_strCaption;
}

LPCTSTR CExtResPS::GetKindText() const
{
    return NULL;
}
