// The options page base: its start, painting and lifetime.
#include "ExtRibbonOptionsDialog.h"

#include "foundation/MemoryDC.h"
#include "paint/PaintManager.h"

IMPLEMENT_DYNAMIC(CExtRibbonOptionsPage, CExtResizableDialog)

CExtRibbonOptionsPage::CExtRibbonOptionsPage() : m_clrPageText(RGB(0, 0, 0)), m_clrPageBackground(RGB(255, 255, 255))
{
    LoadPageResources();
}

CExtRibbonOptionsPage::CExtRibbonOptionsPage(UINT templateId, CWnd* parent)
    : CExtResizableDialog(templateId, parent), m_clrPageText(RGB(0, 0, 0)), m_clrPageBackground(RGB(255, 255, 255))
{
    LoadPageResources();
}

void CExtRibbonOptionsPage::LoadPageResources()
{
    LOGFONT lf = {};
    CFont* base = g_PaintManagerHolder.GetPaintManager()->GetDefaultFont();
    if (base != NULL && base->GetSafeHandle() != NULL && base->GetLogFont(&lf))
    {
        lf.lfWidth = ::MulDiv(lf.lfWidth, 5, 4);
        lf.lfHeight = ::MulDiv(lf.lfHeight, 5, 4);
        m_fontHeader.CreateFontIndirect(&lf);
    }
    // A missing picture only leaves the corner blank.
    m_bmpPicture.LoadFromResource(MAKEINTRESOURCE(IDB_PICTURE), RT_BITMAP, NULL, true);
}

CExtRibbonOptionsDialog* CExtRibbonOptionsPage::GetOptionsDialog()
{
    return DYNAMIC_DOWNCAST(CExtRibbonOptionsDialog, GetParent());
}

CExtRibbonBar* CExtRibbonOptionsPage::GetRibbonBar()
{
    CExtRibbonOptionsDialog* dialog = GetOptionsDialog();
    return dialog != NULL ? dialog->GetRibbonBar() : NULL;
}

BOOL CExtRibbonOptionsPage::OnInitDialog()
{
    const BOOL result = CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_HEADER, 0, 0, 100, 0);
    if (CWnd* header = GetDlgItem(IDC_HEADER))
    {
        header->GetWindowText(m_strHeader);
        m_strCaption = m_strHeader;
    }
    ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    return result;
}

void CExtRibbonOptionsPage::PaintPageBackground(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_clrPageBackground);
}

void CExtRibbonOptionsPage::PaintPage(CDC& dc)
{
    PaintPageBackground(dc);
    if (!m_bmpPicture.IsEmpty())
    {
        const CSize size = m_bmpPicture.GetSize();
        if (dc.RectVisible(CRect(CPoint(0, 0), size)))
            m_bmpPicture.Draw(dc.GetSafeHdc(), 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    CWnd* header = GetDlgItem(IDC_HEADER);
    if (header == NULL || m_strHeader.IsEmpty())
        return;
    CRect rc;
    header->GetWindowRect(&rc);
    ScreenToClient(&rc);
    CFont* oldFont = dc.SelectObject(m_fontHeader.GetSafeHandle() != NULL ? &m_fontHeader : GetFont());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(m_clrPageText);
    dc.DrawText(m_strHeader, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

LRESULT CExtRibbonOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return TRUE;
    if (message != WM_PAINT)
        return CExtResizableDialog::WindowProc(message, wParam, lParam);
    CPaintDC dc(this);
    CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC memory(&dc, &client);
    PaintPage(memory);
    return 0;
}

void CExtRibbonOptionsPage::PostNcDestroy()
{
    CExtResizableDialog::PostNcDestroy();
    delete this;
}
