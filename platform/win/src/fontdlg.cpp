/*
 * Shows the system font dialog with a LOGFONT kept in the object, or lets an installed hook answer
 * in its place.
 */
#include <afxdlgs.h>

#include <commdlg.h>

namespace
{
CFontDialog::DoModalHook g_doModalHook = NULL;
}

CFontDialog::CFontDialog(LPLOGFONTW lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
{
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
    m_cf.hDC = pdcPrinter ? pdcPrinter->GetSafeHdc() : NULL;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial != NULL)
    {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

// Returns the former hook so that the caller can put it back.
CFontDialog::DoModalHook CFontDialog::SetDoModalHook(DoModalHook hook)
{
    DoModalHook old = g_doModalHook;
    g_doModalHook = hook;
    return old;
}

INT_PTR CFontDialog::DoModal()
{
    if (g_doModalHook != NULL)
        return g_doModalHook(*this);
    if (!m_cf.hwndOwner)
        m_cf.hwndOwner = ::GetActiveWindow();
    // Set again so that the choice lands in this object even if m_cf was changed after
    // construction.
    m_cf.lpLogFont = &m_lf;
    return ::ChooseFontW(&m_cf) ? IDOK : IDCANCEL;
}
