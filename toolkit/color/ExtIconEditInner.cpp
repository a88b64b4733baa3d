// The icon editor's inner windows: the editing surface with its shortcuts,
// preview and read-outs, the palette viewer, and the information field.
#include "ExtIconEditDlg.h"
#include "ColorWndClass.h"

#include "ResourceManager.h"
#include "foundation/MemoryDC.h"
#include "paint/PaintManager.h"

namespace
{
// One bit for each colour, so that passing on a foreground change does not block a background
// change made at the same time.
const BYTE kGuardForeground = 0x01, kGuardBackground = 0x02;
const UINT kStrTransparent = 30187;

BYTE GuardOf(bool foreground)
{
    return foreground ? kGuardForeground : kGuardBackground;
}

bool KeyDown(int vk)
{
    return ::GetKeyState(vk) < 0;
}
} // namespace

// ---- surface editor ----

CExtIconEditDlg::CSurfaceEditor::CSurfaceEditor()
    : CursorPixel(-1, -1), ReportedSize(0, 0), TransparencyBrush(NULL), m_nGuards(0)
{
}

// NULL before the window exists and under a parent of another class. Callers then skip the
// palette, the preview and the fields, so the surface also works without the dialog.
CExtIconEditDlg* CExtIconEditDlg::CSurfaceEditor::Dialog() const
{
    return GetSafeHwnd() != NULL ? dynamic_cast<CExtIconEditDlg*>(GetParent()) : NULL;
}

int CExtIconEditDlg::CSurfaceEditor::StepHistory(int steps)
{
    int moved = CExtImageEditWnd::StepHistory(steps);
    // The preview is redrawn after the step, even when the history did not move.
    RefreshPreview();
    return moved;
}

// Draws the shown record into a new bitmap of the image's own size, without zoom, and hands it to
// the preview. With no dialog, an empty record or no bitmap, the preview keeps its old picture.
void CExtIconEditDlg::CSurfaceEditor::RefreshPreview()
{
    CExtIconEditDlg* dlg = Dialog();
    const IMAGEEDITDATA& record = Shown();
    if (dlg == NULL || record.IsEmpty() || record.GetSafeHandle() == NULL)
        return;
    HBITMAP copy = ImageCreateBitmap(record.Width, record.Height);
    if (copy == NULL)
        return;
    {
        // The DC lives only inside this block. GDI lets a bitmap be selected into one memory DC at
        // a time, so it has to be gone before the preview gets the bitmap.
        CSurfaceDC dc(copy);
        if (record.TransparentColor != CLR_NONE)
        {
            // The ground is filled with the transparent colour first, so whatever PaintShownImage
            // leaves undrawn has the colour the preview is told to treat as transparent.
            CRect all = record.ImageRect();
            ::SetBkColor(dc, record.TransparentColor);
            ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, NULL, 0, NULL);
        }
        PaintShownImage(dc);
    }
    dlg->m_wndPreview.SetTransparentColor(record.TransparentColor);
    dlg->m_wndPreview.SetImageBitmap(copy, true);
}

bool CExtIconEditDlg::CSurfaceEditor::PasteFromClipboard(bool redraw)
{
    // QueryDragOptions reports the background colour as the key colour of a drag, so the
    // background has to be the transparent colour before the paste starts. It is not set back
    // afterwards.
    if (HasTransparentColor())
        SetBackgroundColor(GetTransparentColor());
    return CExtImageEditWnd::PasteFromClipboard(redraw);
}

void CExtIconEditDlg::CSurfaceEditor::PaintTransparentBackground(CDC& dc)
{
    if (TransparencyBrush == NULL)
        return;
    CRect area = GetMapping().PixelRectToClient(Shown().ImageRect(), false);
    // The mapping carries the scroll position. Adding it back puts the rectangle in coordinates of
    // the whole content, not of the visible part.
    area.OffsetRect(GetScrollPosPoint());
    ::FillRect(dc, &area, TransparencyBrush);
}

void CExtIconEditDlg::CSurfaceEditor::QueryDragOptions(UINT keyFlags, bool wholeImage, bool* stretch, bool* halftone,
                                                       COLORREF* keyColor, COLORREF* fillColor)
{
    CExtImageEditWnd::QueryDragOptions(keyFlags, wholeImage, stretch, halftone, keyColor, fillColor);
    // Only the key colour differs from the base class answer. The caller may pass NULL for it.
    if (keyColor != NULL)
        *keyColor = GetBackgroundColor();
}

// Passes a colour change on to the palette. The palette may answer by setting the same colour
// here; that nested call finds the guard bit set and returns before the base class sees it, which
// ends the loop.
void CExtIconEditDlg::CSurfaceEditor::OnColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour)
{
    if (m_nGuards & GuardOf(foreground))
        return;
    CExtImageEditWnd::OnColorChanged(foreground, oldColour, newColour);
    CExtIconEditDlg* dlg = Dialog();
    if (dlg == NULL)
        return;
    m_nGuards |= GuardOf(foreground);
    if (foreground)
        dlg->m_wndPalette.SetForegroundColor(newColour, true);
    else
        dlg->m_wndPalette.SetBackgroundColor(newColour, true);
    m_nGuards &= ~GuardOf(foreground);
}

void CExtIconEditDlg::CSurfaceEditor::OnSelectionChanged(const CRect& rect, bool tracking)
{
    CExtImageEditWnd::OnSelectionChanged(rect, tracking);
    if (GetSafeHwnd() == NULL)
        return;
    // Stored before the dialog is told, so that UpdateInfoFields can already read the new size.
    ReportedSize = CSize(rect.Width(), rect.Height());
    if (CExtIconEditDlg* dlg = Dialog())
        dlg->UpdateInfoFields();
}

// Keeps CursorPixel at the image pixel under the mouse, with (-1, -1) for none. It runs on mouse
// moves and on the timer, because no mouse move arrives once the cursor has left the window.
void CExtIconEditDlg::CSurfaceEditor::TrackCursorPixel()
{
    CPoint at;
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    CPoint pixel = ClientToPixel(at, false);
    CRect client;
    GetClientRect(&client);
    // Both tests are needed: in a scrolled image a point outside the client area can still map to
    // a valid pixel.
    if (!client.PtInRect(at) || !Shown().ImageRect().PtInRect(pixel))
        pixel = CPoint(-1, -1);
    if (pixel == CursorPixel)
        return;
    // The pixel is known to have changed here. Going from (3, 4) to (-1, -1) stops the timer,
    // going from (-1, -1) to (3, 4) starts it, and a move between two pixels leaves it running.
    if (pixel == CPoint(-1, -1))
        KillTimer(TRACK_TIMER);
    else if (CursorPixel == CPoint(-1, -1))
        SetTimer(TRACK_TIMER, 50, NULL);
    CursorPixel = pixel;
    if (CExtIconEditDlg* dlg = Dialog())
        dlg->UpdateInfoFields();
}

LRESULT CExtIconEditDlg::CSurfaceEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        // The surface asks the dialog manager for all keys, Tab included, so moving the focus is
        // done by hand under WM_KEYDOWN.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_TAB && GetParent() != NULL)
        {
            // With lParam 0, wParam 1 goes to the previous control and 0 to the next.
            GetParent()->SendMessage(WM_NEXTDLGCTL, KeyDown(VK_SHIFT) ? 1 : 0, 0);
            return 0;
        }
        break;
    case WM_TIMER:
        // Other timer ids must go on to the base class, which runs the airbrush by timer.
        if (wParam == TRACK_TIMER)
        {
            TrackCursorPixel();
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        TrackCursorPixel();
        break;
    }
    return CExtImageEditWnd::WindowProc(message, wParam, lParam);
}

BOOL CExtIconEditDlg::CSurfaceEditor::PreTranslateMessage(MSG* pMsg)
{
    // The base class goes first and takes Escape and Delete when they apply. Only keys it leaves
    // alone are looked up as shortcuts.
    BOOL handled = CExtImageEditWnd::PreTranslateMessage(pMsg);
    if (handled || pMsg->message != WM_KEYDOWN)
        return handled;
    CIconEditKeyState state = {KeyDown(VK_CONTROL), KeyDown(VK_SHIFT), CanCopy(false), CanCut(false),
                               CanPaste(),          GetTool(),         GetZoom()};
    CIconEditKeyAction action = IconEditKeyAction((UINT)pMsg->wParam, state);
    CWnd* dlg = GetParent();
    switch (action.kind)
    {
    case CIconEditKeyAction::NOT_HANDLED:
        return FALSE;
    case CIconEditKeyAction::HANDLED:
        return TRUE;
    case CIconEditKeyAction::POST_COMMAND:
        // Posted, not sent, so the command runs after this key message is finished.
        if (dlg != NULL)
            dlg->PostMessage(WM_COMMAND, action.id);
        return TRUE;
    // Here action.id holds a zoom factor, not a command. The key still goes on to normal handling,
    // whereas STEP_ZOOM consumes it.
    case CIconEditKeyAction::SET_ZOOM:
        if (action.id != GetZoom())
            SetZoom(action.id, true);
        return FALSE;
    case CIconEditKeyAction::STEP_ZOOM:
        SetZoom(action.id, true);
        return TRUE;
    case CIconEditKeyAction::SELECT_TOOL:
        SetTool(IET_SELECT);
        return TRUE;
    case CIconEditKeyAction::DROP_DOWN:
        if (CExtIconEditDlg* owner = Dialog())
            owner->OpenToolDropDown(action.id);
        return TRUE;
    }
    return FALSE;
}

// ---- palette viewer ----

CExtIconEditDlg::CPaletteViewer::CPaletteViewer() : m_nGuards(0), TransparencyBrush(NULL), TransparentColor(CLR_NONE) {}

CString& CExtIconEditDlg::CPaletteViewer::GetCellTipText(CString& out, int, int, int, const RECT&, COLORREF colour)
{
    if (colour == TransparentColor)
    {
        // An empty resource string counts as missing and gives way to the built-in text.
        if (!g_ResourceManagerHolder->LoadString(out, kStrTransparent) || out.IsEmpty())
            out = _T("Transparent");
        return out;
    }
    // The palette's own text without the cell's place: only the colour.
    out = m_layout.GetCellTipText(-1, colour);
    return out;
}

void CExtIconEditDlg::CPaletteViewer::DrawCell(CDC& dc, int index, const RECT& rect, COLORREF colour, COLORREF border)
{
    if (TransparencyBrush == NULL || colour != TransparentColor)
    {
        CExtColorPaletteWnd::DrawCell(dc, index, rect, colour, border);
        return;
    }
    ::FillRect(dc, &rect, TransparencyBrush);
    dc.Draw3dRect(&rect, border, border);
}

bool CExtIconEditDlg::CPaletteViewer::OnSpecialColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour,
                                                            bool redraw)
{
    // The guard is tested first, so a colour coming back from the editor does not reach the base
    // class again. The result is false for such an echo and for a change the base class refuses.
    if ((m_nGuards & GuardOf(foreground)) ||
        !CExtColorPaletteWnd::OnSpecialColorChanged(foreground, oldColour, newColour, redraw))
        return false;
    CExtIconEditDlg* dlg = GetSafeHwnd() != NULL ? dynamic_cast<CExtIconEditDlg*>(GetParent()) : NULL;
    if (dlg == NULL)
        return true;
    m_nGuards |= GuardOf(foreground);
    if (foreground)
        dlg->m_wndEditor.SetForegroundColor(newColour);
    else
        dlg->m_wndEditor.SetBackgroundColor(newColour);
    m_nGuards &= ~GuardOf(foreground);
    return true;
}

// ---- information field ----

CExtIconEditDlg::CInfoWnd::CInfoWnd(UINT iconId, int cx, int cy)
{
    // The window class has to exist before a dialog template can create a control of it, so a
    // failure ends the construction.
    if (!RegisterWndClass())
        AfxThrowResourceException();
    if (iconId == 0 || cx <= 0 || cy <= 0)
        return;
    HINSTANCE module = g_ResourceManagerHolder->FindResource(RT_GROUP_ICON, MAKEINTRESOURCE(iconId));
    HICON icon = module != NULL
                     ? (HICON)::LoadImage(module, MAKEINTRESOURCE(iconId), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR)
                     : NULL;
    if (icon != NULL)
        m_icon.AssignFromHICON(icon);
}

CExtIconEditDlg::CInfoWnd::~CInfoWnd()
{
    m_icon.Empty();
}

bool CExtIconEditDlg::CInfoWnd::RegisterWndClass()
{
    // Only success is remembered; after a failure the next call tries again.
    static bool registered = false;
    if (!registered)
        registered = ColorRegisterWndClass(_T("Calvadi-IconEditDlg-InfoWnd"), CS_GLOBALCLASS, IDC_ARROW);
    return registered;
}

void CExtIconEditDlg::CInfoWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // The text the control was created with becomes the format, unless one was set before. Later
    // changes of the window text leave it alone.
    if (m_strFormat.IsEmpty())
        GetWindowText(m_strFormat);
}

void CExtIconEditDlg::CInfoWnd::Paint(CDC& dc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect client;
    GetClientRect(&client);
    ColorPaintInheritedBackground(pm, dc, this, client);
    int left = client.left;
    if (!m_icon.IsEmpty())
    {
        // The icon is centred vertically and the text starts 3 pixels after it: a 16 by 16 icon in
        // a field 20 high sits 2 from the top, with the text at 19.
        CSize size = m_icon.GetSize();
        m_icon.Paint(pm, dc, left, client.top + (client.Height() - size.cy) / 2, size.cx, size.cy);
        left += size.cx + 3;
    }
    CString text;
    GetWindowText(text);
    if (left >= client.right || text.IsEmpty())
        return;
    CRect textRect(left, client.top, client.right, client.bottom);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc.SetTextColor(pm->GetColor(COLOR_BTNTEXT, GetParent()));
    CFont* oldFont = dc.SelectObject(&pm->m_fontNormal);
    dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
    // The DC can belong to the sender of WM_PRINTCLIENT, so its font, colour and mode are put
    // back.
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

LRESULT CExtIconEditDlg::CInfoWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Paint covers the whole client area, so erasing first would only flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT)
    {
        // Through a buffer: the field repaints on every cursor move.
        CPaintDC paint(this);
        CRect client;
        GetClientRect(&client);
        CExtMemoryDC dc(&paint, &client);
        Paint(dc);
        return 0;
    }
    if (message == WM_PRINTCLIENT)
    {
        Paint(*CDC::FromHandle((HDC)wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
