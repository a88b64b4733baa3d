// The customize form's command list and tool-bar check list.
#include "ExtCustomizeListBoxes.h"

#include <algorithm>

#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeDlgToolbarName.h"
#include "ExtLocalResourceHelper.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "ResourceManager.h"

namespace
{
const UINT kStrSeparator = 30546;
const DWORD kNodeTextField = 0x800;

// Works on its own copy, so the caller's string keeps its ampersands: "&Standard" comes back as
// "Standard".
CString NoAmpersands(CString text)
{
    text.Remove(_T('&'));
    return text;
}

// Measures without drawing (DT_CALCRECT). An empty text is measured as one blank, so the height is
// still that of a line of text and not zero. A null font means the font already selected into the
// DC.
CSize TextExtent(CDC& dc, CFont* font, const CString& text)
{
    CFont* old = font != NULL ? dc.SelectObject(font) : NULL;
    CRect r(0, 0, 0, 0);
    dc.DrawText(text.IsEmpty() ? CString(_T(" ")) : text, &r, DT_SINGLELINE | DT_CALCRECT | DT_LEFT);
    // The callers go on using the DC, so the font it came with is put back.
    if (old != NULL)
        dc.SelectObject(old);
    return r.Size();
}
} // namespace

// ---------------------------------------------------------------------------
// Command list

CExtCustomizeCommandListBox::CExtCustomizeCommandListBox()
    : CExtWndPmBridge(this), m_dwOptions(OPT_DRAG), m_nIconWidth(16), m_nIconHeight(16), m_nTextIndent(16),
      m_bTracking(false), m_ptPress(0, 0)
{
}

CExtCustomizeCommandListBox::~CExtCustomizeCommandListBox() {}

// Inserting, measuring and drawing a separator all take the text from here, so its width and its
// drawn form agree.
CString CExtCustomizeCommandListBox::SeparatorText()
{
    CString text = ExtCustomizeText(kStrSeparator, _T("<Separator>"));
    // The table keeps no edge blanks; the entry stands apart by two on each side.
    text.Trim(_T(' '));
    return _T("  ") + text + _T("  ");
}

// Looks the profile name up once a window exists and keeps it in m_strProfileName. A name set
// beforehand wins, since the lookup runs only while the member is empty. Null means no name is
// known yet or the manager has no profile for it.
CExtCmdProfile* CExtCustomizeCommandListBox::GetListProfile()
{
    if (m_strProfileName.IsEmpty() && m_hWnd != NULL)
    {
        LPCTSTR name = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
        if (name != NULL)
            m_strProfileName = name;
    }
    return m_strProfileName.IsEmpty() ? NULL : g_CmdManagerHolder->GetProfile(m_strProfileName);
}

CExtCustomizeSite* CExtCustomizeCommandListBox::GetListSite()
{
    return m_hWnd != NULL ? CExtCustomizeSite::FindCustomizeSite(m_hWnd) : NULL;
}

// Measuring and drawing must use the same font, or the text would not fit its row. The paint
// manager's normal font comes first; the list's own font is the fallback and can be null, which
// TextExtent accepts.
CFont* CExtCustomizeCommandListBox::GetMenuFont()
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL && pm->m_fontNormal.GetSafeHandle() != NULL ? &pm->m_fontNormal : GetFont();
}

// The window handle is attached by now, so the profile name can be found. The returned profile is
// dropped because the call is made for the name it stores.
void CExtCustomizeCommandListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    GetListProfile();
}

CExtCustomizeCmdTreeNode* CExtCustomizeCommandListBox::GetCmdNode(int index) const
{
    return index >= 0 && index < m_arrNodes.GetSize() ? m_arrNodes[index] : NULL;
}

// Keeps m_arrNodes parallel to the list box's strings, with a null slot for a separator.
// Measuring, drawing and dragging find a node by list index alone, so entries must come in through
// here and leave through RemoveAllCmdNodes; a direct AddString or DeleteString would shift one
// against the other.
int CExtCustomizeCommandListBox::InsertCmdNode(CExtCustomizeCmdTreeNode* node, int position)
{
    if (m_hWnd == NULL)
        return -1;
    const int count = (int)m_arrNodes.GetSize();
    // With 5 entries, -1 and 9 both become 5, which appends; 5 itself is a valid position too.
    if (position < 0 || position > count)
        position = count;
    CString text;
    if (node == NULL)
        text = SeparatorText();
    else
    {
        const UINT basic = node->GetCmdID(false);
        CExtCmdProfile* profile = GetListProfile();
        // The cast to int turns away 0 and ids with the top bit set: 0xFFFFFFFF reads as -1.
        if ((int)basic <= 0 || profile == NULL || profile->GetCommand(basic) == NULL)
            return -1;
        if (!node->GetDisplayTextAndIcon(this, GetListSite(), NULL, &text, NULL, 16, 16))
            return -1;
        // Each break or tab becomes one blank, so a CR LF pair leaves two. Only the stored string
        // is changed; measuring and drawing ask the node for its text again.
        text.Replace(_T('\r'), _T(' '));
        text.Replace(_T('\n'), _T(' '));
        text.Replace(_T('\t'), _T(' '));
    }
    // The node goes in first: inserting the string measures the entry.
    m_arrNodes.InsertAt(position, node);
    const int index = InsertString(position, text);
    // A negative result means no string was stored, and another index means it landed elsewhere.
    // Both are undone, or the nodes after this position would belong to the wrong strings.
    if (index != position)
    {
        m_arrNodes.RemoveAt(position);
        if (index >= 0)
            DeleteString(index);
        return -1;
    }
    return index;
}

// Drops the pointers without deleting the nodes, which the list does not own. The indent goes back
// to 16 here because measuring can only raise it.
void CExtCustomizeCommandListBox::RemoveAllCmdNodes()
{
    m_arrNodes.RemoveAll();
    if (m_hWnd != NULL)
        ResetContent();
    m_nTextIndent = 16;
}

// Works out one entry's size and, as a side effect, raises the indent shared by the whole list.
// For an index without a node slot, or a command the profile lacks, the structure stays as the
// caller filled it.
void CExtCustomizeCommandListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    const int index = (int)mis->itemID;
    if (index < 0 || index >= m_arrNodes.GetSize())
        return;
    CClientDC dc(this);
    CExtCustomizeCmdTreeNode* node = m_arrNodes[index];
    if (node == NULL)
    {
        const CSize text = TextExtent(dc, GetMenuFont(), SeparatorText());
        mis->itemHeight = text.cy + 4;
        // A text 13 high and 80 wide gives a height of 17, an indent of at least 17 and, at that
        // indent, a width of 17 + 80 + 37 = 134.
        m_nTextIndent = std::max(m_nTextIndent, (int)mis->itemHeight);
        mis->itemWidth = m_nTextIndent + text.cx + 37;
        return;
    }
    CExtCmdProfile* profile = GetListProfile();
    if (profile == NULL || profile->GetCommand(node->GetCmdID(false)) == NULL)
        return;
    CString text;
    CExtCmdIcon icon;
    node->GetDisplayTextAndIcon(this, GetListSite(), NULL, &text, &icon, m_nIconWidth, m_nIconHeight);
    const CSize textSize = TextExtent(dc, GetMenuFont(), text);
    int imagePart = 0, imageWidth = 0;
    if (!icon.IsEmpty())
    {
        CSize size = icon.GetSize();
        size.cx = std::max(size.cx, (LONG)16);
        size.cy = std::max(size.cy, (LONG)16);
        imageWidth = size.cx;
        // The height decides, except for a narrow icon that is wider than tall. 18x16 gives 18 + 4
        // = 22, 16x24 gives 24 + 4 = 28, and 32x16 gives 16 + 4 = 20, which the minimum of 22
        // below then raises.
        imagePart = (size.cx < 19 && size.cy < size.cx ? size.cx : size.cy) + 4;
    }
    const int height = std::max(std::max(imagePart, (int)textSize.cy + 4), 22);
    mis->itemHeight = height;
    // Never shrinks: every entry's text starts at this indent, past the tallest icon.
    m_nTextIndent = std::max(std::max(m_nTextIndent, height), imageWidth);
    mis->itemWidth = m_nTextIndent + textSize.cx + 37;
}

// Composes one row in dc: first the background, then the entry as a menu item. Text and icon are
// fetched from the node on each call, so a changed command shows at the next repaint.
void CExtCustomizeCommandListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    const int index = (int)dis->itemID;
    if (index < 0 || index >= m_arrNodes.GetSize() || index >= GetCount())
        return;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CDC* target = CDC::FromHandle(dis->hDC);
    CRect item = dis->rcItem;
    CExtMemoryDC dc(target, &item);
    // The list's background as the theme paints it for this window.
    CRect fill = item;
    fill.InflateRect(20, 20);
    // The clip is meant for the background alone. RestoreDC(-1) returns to this saved state, so
    // the entry itself is drawn without it.
    dc.SaveDC();
    dc.IntersectClipRect(&fill);
    // COLORREF(-1) stands for no override colour. The solid fill has to come before the theme's
    // painting, which would otherwise be covered.
    if (pm->m_clrBackgroundOverride != COLORREF(-1))
        dc.FillSolidRect(&fill, pm->m_clrBackgroundOverride);
    pm->PaintBarAreaBackground(true, dc, this);
    dc.RestoreDC(-1);

    CExtCustomizeCmdTreeNode* node = m_arrNodes[index];
    CString text;
    CExtCmdIcon icon;
    if (node == NULL)
        text = SeparatorText();
    else
    {
        CExtCmdProfile* profile = GetListProfile();
        // A command can leave the profile after its node was inserted; its row then gets the
        // background and nothing more.
        if (profile == NULL || profile->GetCommand(node->GetCmdID(false)) == NULL)
            return;
        node->GetDisplayTextAndIcon(this, GetListSite(), NULL, &text, &icon, m_nIconWidth, m_nIconHeight);
    }
    CRect r = item;
    r.DeflateRect(1, 0);
    const bool highlighted = (m_dwOptions & OPT_SEL_HIGHLIGHT) != 0 ? (dis->itemState & ODS_SELECTED) != 0
                                                                    : (dis->itemState & ODS_FOCUS) != 0;
    // The row goes as the icon area: themes cut both the icon column and the
    // text area from it, so a rectangle only as wide as the column left no
    // room for the text.
    CExtPaintManager::MenuItemPaintRec rec(this, r, r, m_nTextIndent + 2, text, _T(""),
                                           node != NULL && !icon.IsEmpty() ? &icon : NULL,
                                           node != NULL && node->IsPopupNode(), highlighted, false, false, false, true,
                                           false, false, false, 0, (HFONT)GetMenuFont()->GetSafeHandle());
    rec.param = node != NULL ? (LPARAM)node->GetCmdID(false) : 0;
    // The field takes the room right of the text, but at least 30 pixels. For r from 1 to 199, a
    // text 60 wide and an indent of 22, right is 198 and the width is 198 - 60 - 22 - 2 - 15 = 99,
    // so the box runs from 99 to 198.
    if (node != NULL && (node->GetFlags() & kNodeTextField) != 0)
    {
        const int right = (int)r.right - 1;
        const int textWidth = TextExtent(dc, GetMenuFont(), text).cx;
        const int width = std::max(30, right - textWidth - m_nTextIndent - ((int)r.left + 1) - 15);
        rec.extraRect = CRect(right - width, r.top + 2, right, r.bottom - 2);
        // Only the right edge moves, after the width was settled, so a popup entry's field is
        // narrower by this amount and can fall below 30.
        if (node->IsPopupNode())
            rec.extraRect.right -= ::GetSystemMetrics(SM_CXHTHUMB);
    }
    pm->PaintMenuItem(dc, rec);
}

// The flag must drop before the capture does: ReleaseCapture sends WM_CAPTURECHANGED, whose
// handler would start another WM_CANCELMODE while m_bTracking is still set.
void CExtCustomizeCommandListBox::EndTracking()
{
    m_bTracking = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Takes the current selection, not the press point; the list box has already selected the pressed
// entry when tracking begins. A separator has no node and so cannot be dragged.
void CExtCustomizeCommandListBox::StartCommandDrag()
{
    const int index = GetCurSel();
    CExtCustomizeCmdTreeNode* node = GetCmdNode(index);
    CExtCustomizeSite* site = GetListSite();
    if (node == NULL || site == NULL)
        return;
    CRect rect;
    GetItemRect(index, &rect);
    ClientToScreen(&rect);
    // No initial node: the entry's node belongs to a category, which a
    // language reload rebuilds, so a dropped button must not keep it.
    site->DoDragCommand(this, (DWORD_PTR)NULL, node, &rect);
}

LRESULT CExtCustomizeCommandListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        // The list box goes first so that the pressed entry is selected before a drag can start.
        // Its notifications reach the parent, which may close the window, hence the IsWindow test
        // below.
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
        BOOL outside = TRUE;
        ItemFromPoint(point, outside);
        if ((m_dwOptions & OPT_DRAG) != 0 && !outside && ::IsWindow(m_hWnd))
        {
            m_ptPress = point;
            m_bTracking = true;
            SetCapture();
        }
        return result;
    }
    case WM_MOUSEMOVE:
        if (m_bTracking)
        {
            // With the mouse captured, the point can lie left of or above the list. The cast to
            // short keeps such a coordinate negative: -5 stays -5 and does not become 65531.
            const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
            // A move of 2 pixels both ways still counts as a click; 3 pixels in either direction
            // starts the drag. Small moves are swallowed, so the list box does not change the
            // selection while tracking.
            if (abs(point.x - m_ptPress.x) < kDragThreshold && abs(point.y - m_ptPress.y) < kDragThreshold)
                return 0;
            // Ends tracking and gives up the capture before the drag starts, and lets the list box
            // leave its own press state as well.
            SendMessage(WM_CANCELMODE);
            StartCommandDrag();
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    {
        EndTracking();
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // Sent at each release while the list has entries, even if the selection stayed the same,
        // so the parent's handler must bear repeated calls.
        if (GetCount() > 0 && GetParent() != NULL)
            GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), (LPARAM)m_hWnd);
        return result;
    }
    case WM_CANCELMODE:
        EndTracking();
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. Losing it to another window means the button
        // release may not arrive here, so tracking is cancelled.
        if (m_bTracking && (HWND)lParam != m_hWnd)
            SendMessage(WM_CANCELMODE);
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Tool-bar check list

CWnd* CExtCustomizeToolbarsListBox::GetBar(int index)
{
    if (index < 0 || index >= GetCount())
        return NULL;
    // The item data is the pointer AddBar stored. The list does not own the bar.
    return (CWnd*)GetItemData(index);
}

int CExtCustomizeToolbarsListBox::FindBar(CWnd* bar)
{
    for (int i = 0; i < GetCount(); i++)
        if (GetBar(i) == bar)
            return i;
    return -1;
}

// Asks the command whose id equals the bar's control id, after the frame has updated it; checked
// or radio counts as shown. Without such a command the bar's WS_VISIBLE bit decides, which stays
// set even while a parent is hidden.
bool CExtCustomizeToolbarsListBox::IsBarShown(CWnd* bar)
{
    const UINT id = (UINT)bar->GetDlgCtrlID();
    CWnd* frame = bar->GetParentFrame();
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(g_CmdManagerHolder->GetProfileNameForWnd(bar->m_hWnd));
    CExtCmdItem* item = profile != NULL ? profile->GetCommand(id) : NULL;
    if (item != NULL && frame != NULL && item->UpdateFromTarget(frame))
        return item->IsChecked() || item->IsRadio();
    return (bar->GetStyle() & WS_VISIBLE) != 0;
}

// Carries the state from the bar to the check; ApplyBarCheck goes the other way.
void CExtCustomizeToolbarsListBox::SyncBarCheck(int index)
{
    CWnd* bar = GetBar(index);
    if (bar == NULL || !::IsWindow(bar->m_hWnd))
        return;
    const int check = (bar->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0;
    if (GetCheck(index) != check)
        SetCheck(index, check);
}

void CExtCustomizeToolbarsListBox::ApplyBarCheck(int index)
{
    CWnd* bar = GetBar(index);
    if (bar == NULL || !::IsWindow(bar->m_hWnd))
        return;
    // The command sent below carries the bar's id but not the wanted state, so it may go out only
    // when bar and check disagree.
    if (IsBarShown(bar) == (GetCheck(index) != 0))
        return;
    CFrameWnd* frame = bar->GetParentFrame();
    const HWND hWndBar = bar->m_hWnd;
    // A floating bar's parent is its mini frame. The dock site is the frame the bar belongs to, so
    // the command goes there.
    CControlBar* controlBar = DYNAMIC_DOWNCAST(CControlBar, bar);
    if (controlBar != NULL && controlBar->m_pDockSite != NULL)
        frame = controlBar->m_pDockSite;
    if (frame != NULL)
        frame->SendMessage(WM_COMMAND, (WPARAM)bar->GetDlgCtrlID(), 0);
    // The command's handler may have destroyed the bar, so the saved handle is tested before the
    // pointer is used again.
    if (!::IsWindow(hWndBar))
        return;
    bar->SendMessage(WM_CANCELMODE);
    if (controlBar != NULL && controlBar->IsVisible() && controlBar->IsFloating())
    {
        CFrameWnd* mini = controlBar->GetParentFrame();
        if (mini != NULL)
        {
            mini->RecalcLayout();
            mini->SetWindowPos(NULL, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
}

void CExtCustomizeToolbarsListBox::ApplyAllBarChecks()
{
    // Applying a check runs frame commands that may destroy this list. The handle is kept in a
    // local so the loop can stop before touching the list again.
    const HWND hWnd = m_hWnd;
    for (int i = 0; ::IsWindow(hWnd) && i < GetCount(); i++)
        ApplyBarCheck(i);
}

// The entry's name is the given one, else the command's display text, else the window's caption. A
// bar already listed is not added twice: its check is refreshed, its old index returned and the
// new name ignored.
int CExtCustomizeToolbarsListBox::AddBar(CWnd* bar, LPCTSTR name)
{
    if (bar == NULL || m_hWnd == NULL)
        return -1;
    int index = FindBar(bar);
    if (index >= 0)
    {
        SyncBarCheck(index);
        return index;
    }
    CString text = NoAmpersands(name != NULL ? name : _T(""));
    if (text.IsEmpty())
    {
        CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(g_CmdManagerHolder->GetProfileNameForWnd(bar->m_hWnd));
        CExtCmdItem* item = profile != NULL ? profile->GetCommand((UINT)bar->GetDlgCtrlID()) : NULL;
        if (item != NULL)
            text = NoAmpersands(item->GetDisplayText());
    }
    if (text.IsEmpty())
    {
        bar->GetWindowText(text);
        text = NoAmpersands(text);
    }
    index = AddString(text);
    if (index < 0)
        return -1;
    // The index AddString returned is used because a sorted list need not put the string at the
    // end.
    SetItemData(index, (DWORD_PTR)bar);
    SyncBarCheck(index);
    return index;
}

CRect CExtCustomizeToolbarsListBox::GetCheckBoxMargins(int index)
{
    if (index < 0 || index >= GetCount())
        return CRect(0, 0, 0, 0);
    return CRect(2, 1, 2, 1);
}

LRESULT CExtCustomizeToolbarsListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    {
        const HWND hWnd = m_hWnd;
        // The base class changes the check first; only then can the checks be compared with the
        // bars. All entries are gone through, but those that already match send nothing.
        const LRESULT result = CExtCheckListWnd::WindowProc(message, wParam, lParam);
        if (::IsWindow(hWnd))
            ApplyAllBarChecks();
        return result;
    }
    case kMsgSyncChecks:
        for (int i = 0; i < GetCount(); i++)
            SyncBarCheck(i);
        return 0;
    default:
        break;
    }
    return CExtCheckListWnd::WindowProc(message, wParam, lParam);
}
