/*
 * Creates up to two page dialogs and one static work-area window inside the windows the caller
 * passes, and answers NULL when a creation fails.
 */
#include "PlaceholderPages.h"

CPlaceholderPage::~CPlaceholderPage()
{
    if (m_workArea.GetSafeHwnd() != NULL)
        m_workArea.DestroyWindow();
}

HWND CPlaceholderPage::CreatePageDialog(int dialog, UINT templateId, CWnd* navigator)
{
    // The range test comes first, so a slot other than 0 or 1 does not reach the array.
    if (dialog < 0 || dialog > 1 || !m_dialogs[dialog].Create(templateId, navigator))
        return NULL;
    m_dialogs[dialog].ShowSizeGrip(false);
    return m_dialogs[dialog].m_hWnd;
}

HWND CPlaceholderPage::CreateWorkArea(CWnd* parent)
{
    static const wchar_t* const kNames[kPageCount] = {L"Report page", L"", L"Customers page", L"User Profile page"};
    CRect rc;
    parent->GetClientRect(&rc);
    if (!m_workArea.Create(L"STATIC", kNames[m_page], WS_CHILD | SS_CENTER | SS_CENTERIMAGE, rc, parent,
                           0x7E00 + m_page))
        return NULL;
    return m_workArea.m_hWnd;
}
