// The colour control window: colours, mode names, painting through an
// off-screen buffer and the mouse routing to the active picker record.
#include "ExtColorCtrl.h"
#include "ColorWndClass.h"

#include "ResourceManager.h"
#include "paint/PaintManager.h"

// The number is assigned at run time and is the same for every caller that registers this string,
// so a parent compares against this variable instead of using a constant case label.
UINT CExtColorCtrl::g_nMsgColorChanged = ::RegisterWindowMessage(_T("CExtColorCtrl::g_nMsgColorChanged"));
bool CExtColorCtrl::g_bDibFill = true;

BEGIN_MESSAGE_MAP(CExtColorCtrl, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_KILLFOCUS()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
struct ModeName
{
    UINT id;
    const TCHAR* text;
};
// Indexed directly by mode, so the entries must stay in the order of the mode numbers. The bound
// in GetModeName must match the length.
const ModeName kModeNames[15] = {
    {30343, _T(" basic colors")},
    {30344, _T(" hue, saturation and luminance - mixer")},
    {30345, _T(" hue, saturation and luminance - basic hue")},
    {30346, _T(" hue, saturation and luminance - roller")},
    {30347, _T(" red, green and blue - cube")},
    {30348, _T(" red, green and blue - mixer")},
    {30349, _T(" gray scale mixer")},
    {30350, _T(" cyan, magenta and yellow - cube")},
    {30351, _T(" cyan, magenta and yellow - mixer")},
    {30352, _T(" red axis")},
    {30353, _T(" green axis")},
    {30354, _T(" blue axis")},
    {30355, _T(" cyan axis")},
    {30356, _T(" magenta axis")},
    {30357, _T(" yellow axis")},
};
} // namespace

CExtColorCtrl::CExtColorCtrl(int mode)
    : m_nMode(mode), m_nTracking(0), m_clrRef(RGB(255, 255, 255)), m_clrCurrent(RGB(255, 255, 255)),
      m_clrPrev(RGB(255, 255, 255)), m_clrBackground(COLORREF(-1))
{
    // The table points at member objects, so the records live exactly as long as the control and
    // are not deleted through it.
    m_pickers[MODE_BASIC] = &m_basic;
    m_pickers[MODE_HSL_PANEL] = &m_hslPanel;
    m_pickers[MODE_HSL_BASIC_HUE] = &m_hslBasicHue;
    m_pickers[MODE_HSL_ROLLER] = &m_hslRoller;
    m_pickers[MODE_RGB_CUBE] = &m_rgbCube;
    m_pickers[MODE_RGB_MIXER] = &m_rgbMixer;
    m_pickers[MODE_GRAYSCALE_MIXER] = &m_grayscale;
    m_pickers[MODE_CMY_CUBE] = &m_cmyCube;
    m_pickers[MODE_CMY_MIXER] = &m_cmyMixer;
    for (int axis = 0; axis < 6; ++axis)
    {
        m_planes[axis].m_nAxis = axis;
        // Relies on the six plane modes being numbered consecutively from MODE_PLANE_RED.
        m_pickers[MODE_PLANE_RED + axis] = &m_planes[axis];
    }
    m_pickers[MODE_DIFF] = &m_diff;
    RegisterWithPaintManager();
}

CExtColorCtrl::~CExtColorCtrl()
{
    UnregisterFromPaintManager();
    FreeAllCaches();
}

CObject* PASCAL CExtColorCtrl::CreateObject()
{
    return new CExtColorCtrl(MODE_BASIC);
}

void CExtColorCtrl::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtColorCtrl::UnregisterFromPaintManager()
{
    // After the toolkit's teardown the holder is gone and knows no bridge.
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtColorCtrl::GetPaintManager()
{
    return g_PaintManagerHolder.operator->();
}

void CExtColorCtrl::GetModeName(CString& out, int mode)
{
    out.Empty();
    if (mode < 0 || mode >= 15)
        return;
    // A string from the resources takes precedence, and the built-in text is the fallback. A mode
    // outside the table leaves the result empty.
    if (!g_ResourceManagerHolder->LoadString(out, kModeNames[mode].id))
        out = kModeNames[mode].text;
}

void CExtColorCtrl::RepaintNow()
{
    if (m_hWnd == NULL)
        return;
    InvalidateRect(NULL, TRUE);
    // Paints at once instead of waiting for the message queue, so each step of a drag becomes
    // visible.
    UpdateWindow();
}

void CExtColorCtrl::SetColor(COLORREF colour, bool notify)
{
    if (colour != m_clrCurrent)
    {
        // Stored before the notification, so a parent that reads the colour in its handler gets
        // the new one. An unchanged colour sends nothing but still refreshes the record and the
        // window.
        m_clrCurrent = colour;
        if (notify)
            NotifyColorChanged();
    }
    // The parent may have written the current colour during the notification.
    ActivePicker()->SetColor(m_clrCurrent);
    RepaintNow();
}

void CExtColorCtrl::FreeAllCaches()
{
    for (int i = 0; i < MODE_COUNT; ++i)
        m_pickers[i]->FreeCache();
}

// With keep false the caches of all records are dropped first, even when there is no window. The
// layout itself needs a client size and a DC, so it waits until the window exists.
void CExtColorCtrl::RecalcLayout(bool keep)
{
    if (!keep)
        FreeAllCaches();
    if (m_hWnd == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    any_picker_data_t* picker = ActivePicker();
    picker->Layout(&dc, &GetPaintManager()->m_palette, client.Width(), client.Height(), keep);
    // SetColor updates only the active record, so one that has just become active may hold an
    // older colour. Both colours are therefore handed over after each layout.
    picker->SetColor(m_clrCurrent);
    picker->SetSecondColor(m_clrRef);
}

void CExtColorCtrl::SetTracking(bool on)
{
    if (on)
    {
        if (m_nTracking != 0)
            return;
        m_nTracking = 1;
        CExtMouseCaptureSink::SetCapture(m_hWnd);
        return;
    }
    if (m_nTracking == 0)
        return;
    // Cleared before the release, so messages that the release triggers already find tracking off.
    m_nTracking = 0;
    // Capture is given up only if this window still holds it, so another window's capture is left
    // alone.
    if (m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtColorCtrl::NotifyColorChanged()
{
    CWnd* parent = m_hWnd != NULL ? GetParent() : NULL;
    // Sent, not posted: the parent's handler has finished when this returns and may have changed
    // the control's colour meanwhile.
    if (parent != NULL)
        parent->SendMessage(g_nMsgColorChanged, (WPARAM)m_hWnd, (LPARAM)&m_clrRef);
}

CPalette* CExtColorCtrl::DevicePalette(CDC& dc) const
{
    // NULL means the device has no palette, and the painting code then skips its palette steps.
    if ((dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) == 0)
        return NULL;
    return &const_cast<CExtColorCtrl*>(this)->GetPaintManager()->m_palette;
}

void CExtColorCtrl::DoPaint(CDC* dc, const RECT* rect)
{
    if (::IsRectEmpty(rect) || !dc->RectVisible(rect))
        return;
    CPalette* palette = DevicePalette(*dc);
    CPalette* oldTarget = NULL;
    if (palette != NULL)
    {
        oldTarget = dc->SelectPalette(palette, FALSE);
        dc->RealizePalette();
    }
    {
        // The enclosing block ends the memory DC while the palette is still selected in the
        // target; the old palette goes back only afterwards.
        CExtMemoryDC mem(dc, rect, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        CExtPaintManager* pm = GetPaintManager();
        // COLORREF(-1) stands for no colour of its own, and the background then comes from the
        // theme.
        if (m_clrBackground != COLORREF(-1))
            mem.FillSolidRect(rect, m_clrBackground);
        else
            ColorPaintInheritedBackground(pm, mem, this, *rect);
        CPalette* oldMem = NULL;
        if (palette != NULL)
        {
            oldMem = mem.SelectPalette(palette, FALSE);
            mem.RealizePalette();
        }
        ActivePicker()->Paint(&mem, palette);
        if (oldMem != NULL)
            mem.SelectPalette(oldMem, FALSE);
    }
    if (oldTarget != NULL)
        dc->SelectPalette(oldTarget, FALSE);
}

void CExtColorCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoPaint(&dc, &client);
}

LRESULT CExtColorCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ENABLE:
    case WM_SETTEXT:
    {
        // The base class runs first, so the repaint already shows the new state or text.
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        RepaintNow();
        return result;
    }
    case WM_UPDATEUISTATE:
        // Swallowed: the message does not reach the base class.
        return 0;
    case WM_PRINT:
    case WM_PRINTCLIENT:
    {
        CRect client;
        GetClientRect(&client);
        CDC* dc = CDC::FromHandle((HDC)wParam);
        // Printing draws the same picture as OnPaint into the caller's DC, without going through
        // the base class.
        DoPaint(dc, &client);
        return 1;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CExtColorCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // MFC calls this for created and for subclassed windows alike, which makes it the place for
    // the first layout with a valid handle.
    RecalcLayout(false);
}

void CExtColorCtrl::TakeRecordColor()
{
    any_picker_data_t* picker = ActivePicker();
    if (picker->m_clr == m_clrCurrent)
        return;
    // The old colour is saved before it is overwritten. If the record's colour did not change, the
    // early return above avoids both notification and repaint.
    m_clrPrev = m_clrCurrent;
    m_clrCurrent = picker->m_clr;
    NotifyColorChanged();
    RepaintNow();
}

void CExtColorCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Tracking has to be on first, since OnMouseMove ignores points without it.
    SetTracking(true);
    any_picker_data_t* picker = ActivePicker();
    if (picker->m_clr != m_clrCurrent)
    {
        // Brings the record up to the control's colour before the press, so a record that changes
        // only one channel starts from the right value.
        picker->SetColor(m_clrCurrent);
        RepaintNow();
    }
    picker->OnMouseDown(nFlags, point.x, point.y);
    OnMouseMove(0, point);
    TakeRecordColor();
}

void CExtColorCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nTracking == 0)
        return;
    ActivePicker()->OnMouseMove(nFlags, point.x, point.y);
    TakeRecordColor();
}

void CExtColorCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    SetTracking(false);
    // The colour is not read again on release, so the one from the last move stands.
    ActivePicker()->OnMouseUp(nFlags, point.x, point.y);
}

void CExtColorCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A key press ends the drag. The record's own drag state is left as it is, but no moves reach
    // it while tracking is off.
    SetTracking(false);
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CExtColorCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    SetTracking(false);
}

void CExtColorCtrl::OnCancelMode()
{
    CWnd::OnCancelMode();
    SetTracking(false);
}

BOOL CExtColorCtrl::OnQueryNewPalette()
{
    Invalidate();
    return CWnd::OnQueryNewPalette();
}

void CExtColorCtrl::OnPaletteChanged(CWnd* pFocusWnd)
{
    CWnd::OnPaletteChanged(pFocusWnd);
    Invalidate();
}

void CExtColorCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Resizing keeps the caches and cell colours and renews only the geometry. A client size of
    // zero is raised to 1 by the base record's Layout.
    RecalcLayout(true);
    RepaintNow();
}
