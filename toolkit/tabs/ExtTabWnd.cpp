// CExtTabWnd: creation, class registration, style words, selection and the
// paint-manager link. Item operations are in ExtTabWndItems.cpp.
#include "ExtTabWnd.h"
#include "ExtTabPaintAnswers.h"

#include "PaintManager.h"
#include "ToolkitLifetime.h"

// Brings a tab strip to life and applies changes to its styles and selection. Construction
// registers the window class and installs the paint answers; the window then arrives either
// through Create or by subclassing a dialog control, and both ways meet in InitAfterCreate. Later
// changes store their new state first and then go through UpdateTabWnd, or EnsureVisible for a
// selection to be scrolled into view. Selection changes also pass OnSelectionChange twice, before
// and after the new index is stored.
IMPLEMENT_DYNCREATE(CExtTabWnd, CWnd)

namespace
{
// Shared by all strips and set only once the class is known to exist, so a failed registration is
// tried again on the next call.
bool g_bTabWndClassRegistered = false;
} // namespace

CExtTabWnd::CExtTabWnd()
    : CExtWndPmBridge(this), m_pLastPaintManagerClass(NULL), m_bMdiTabStrip(false), m_hFont(NULL), m_dwTabWndStyle(0),
      m_dwTabWndStyleEx(0), m_nSelIndex(-1), m_nFirstVisibleIndex(0), m_nLastVisibleIndex(0), m_nHoverSelectIndex(-1),
      m_nHoverTrackCode(-1), m_nVisibleItemCount(0), m_nItemsExtent(0), m_nScrollPos(0), m_nScrollMaxPos(0),
      m_nPendingScrollDistance(0), m_rcStrip(0, 0, 0, 0), m_rcRemainder(0, 0, 0, 0), m_rcBtnPrev(0, 0, 0, 0),
      m_rcBtnNext(0, 0, 0, 0), m_rcBtnHome(0, 0, 0, 0), m_rcBtnEnd(0, 0, 0, 0), m_rcBtnHelp(0, 0, 0, 0),
      m_rcBtnClose(0, 0, 0, 0), m_rcBtnTabList(0, 0, 0, 0), m_bReflectParentSizing(true), m_bCloseButtonLoaded(false),
      m_bCreatedThroughCreate(false), m_bLayoutDirty(true), m_bPushTracking(false), m_bHoverTracking(false),
      m_bTextTruncated(false), m_nPressedButtons(0), m_nPushedCode(-1), m_nPushedMouseButton(-1),
      m_bPressedOnCloseButton(false), m_nHoverPaintCode(-1), m_rcLayoutOverride(0, 0, 0, 0), m_ptPress(-1, -1),
      m_rcDragDeadZone(0, 0, 0, 0), m_bDragging(false), m_nLayoutFontPass(0)
{
    // A dialog template creates its controls by class name, so the class must exist before the
    // dialog does. A failure here is not final: Create and PreCreateWindow register again.
    RegisterTabWndClass();
    ExtInstallTabPaintAnswers();
}

CExtTabWnd::~CExtTabWnd()
{
    // Leave the holder first: a theme change must not reach a half-destroyed strip.
    UnregisterFromPaintManager();
    // Virtual calls made from here reach this class's versions, since any derived part is already
    // destroyed.
    ItemRemoveAll(false);
}

bool CExtTabWnd::RegisterTabWndClass()
{
    if (g_bTabWndClassRegistered)
        return true;
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfo(hInst, ZV_TAB_WND_CLASS, &wc))
    {
        g_bTabWndClassRegistered = true;
        return true;
    }
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    // MFC puts its own window procedure in place when it attaches the window, so the class needs
    // only the default one.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = g_ExtWindowClassCursors.m_hTabWindow != NULL ? g_ExtWindowClassCursors.m_hTabWindow
                                                              : ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = ZV_TAB_WND_CLASS;
    if (!AfxRegisterClass(&wc))
        return false;
    g_bTabWndClassRegistered = true;
    return true;
}

bool CExtTabWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD windowStyle, DWORD tabStyle,
                        CCreateContext* context)
{
    if (!RegisterTabWndClass())
        return false;
    // Must be set before CWnd::Create, which runs PreSubclassWindow on the way. Otherwise that
    // method would replace the tab style with the window style's low word and initialise too
    // early.
    m_bCreatedThroughCreate = true;
    m_dwTabWndStyle = tabStyle;
    if (!CWnd::Create(ZV_TAB_WND_CLASS, NULL, windowStyle, rect, parent, id, context))
        return false;
    // A window that cannot be created answers false, but a failed initialisation throws, so
    // callers must expect both.
    if (!InitAfterCreate())
        AfxThrowMemoryException();
    return true;
}

BOOL CExtTabWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterTabWndClass() || !CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = ZV_TAB_WND_CLASS;
    return TRUE;
}

void CExtTabWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if (m_bCreatedThroughCreate)
        return;
    // A dialog control carries the tab style in the low word of its window style.
    DWORD windowStyle = GetStyle();
    // Window style 0x50000081 gives tab style 0x81, grouped at the bottom, and leaves 0x50000000
    // as the window style. Tab style bits above the low word cannot come from a dialog template
    // this way.
    m_dwTabWndStyle = windowStyle & 0xFFFF;
    ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)(windowStyle & ~0xFFFFu));
    if (!InitAfterCreate())
        AfxThrowMemoryException();
}

bool CExtTabWnd::InitAfterCreate()
{
    EnableToolTips(TRUE);
    if (AreToolTipsEnabled())
    {
        // The handle test keeps a repeated call from creating the tip control twice.
        if (m_wndToolTip.GetSafeHwnd() == NULL && !m_wndToolTip.Create(this))
            return false;
        m_wndToolTip.Activate(TRUE);
    }
    UpdateTabWnd(false);
    return true;
}

DWORD CExtTabWnd::ModifyTabWndStyle(DWORD remove, DWORD add, bool update)
{
    DWORD oldStyle = m_dwTabWndStyle;
    // Removal comes first, so a bit named in both arguments ends up set.
    m_dwTabWndStyle = (oldStyle & ~remove) | add;
    if (m_dwTabWndStyle & __ETWS_EQUAL_WIDTHS)
        m_nScrollPos = 0;
    UpdateTabWnd(update);
    return oldStyle;
}

DWORD CExtTabWnd::ModifyTabWndStyleEx(DWORD remove, DWORD add, bool update)
{
    DWORD oldStyle = m_dwTabWndStyleEx;
    m_dwTabWndStyleEx = (oldStyle & ~remove) | add;
    UpdateTabWnd(update);
    return oldStyle;
}

int CExtTabWnd::SetOrientation(int orientation, bool update)
{
    int oldOrientation = GetOrientation();
    // The orientation is a two-bit number, not separate flags, so the whole field is cleared
    // first. Going from right (3) to bottom (1) by adding alone would leave 3.
    ModifyTabWndStyle(__ETWS_ORIENT_MASK, (DWORD)(orientation & 3), false);
    UpdateTabWnd(update);
    return oldOrientation;
}

bool CExtTabWnd::IsBoldSelection() const
{
    DWORD style = GetTabWndStyle();
    // Grouped mode overrides the bold bit without clearing it: style 0xC0 answers false, and bold
    // returns when grouping is turned off.
    return (style & __ETWS_BOLD_SELECTION) != 0 && (style & __ETWS_GROUPED) == 0;
}

void CExtTabWnd::SetBoldSelection(bool on, bool update)
{
    if (on)
        ModifyTabWndStyle(0, __ETWS_BOLD_SELECTION, update);
    else
        ModifyTabWndStyle(__ETWS_BOLD_SELECTION, 0, update);
}

void CExtTabWnd::UpdateTabWnd(bool update)
{
    // Marked before the visibility test, so changes to a hidden or not yet created strip are still
    // laid out later.
    m_bLayoutDirty = true;
    if (!update || m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsWindowVisible())
        return;
    if (!RecalcLayout())
        return;
    Invalidate();
    UpdateWindow();
}

CExtTabWnd::TAB_ITEM_INFO* CExtTabWnd::GetSelectedItem() const
{
    return ItemGet(m_nSelIndex);
}

int CExtTabWnd::SetSelection(int index, bool ensureVisible, bool update)
{
    int oldIndex = m_nSelIndex;
    // An index past the last item would be kept as a selection that has no
    // item; refuse it like any other refused change.
    if (index >= GetItemCount())
        return oldIndex;
    // The first call can veto while nothing has changed yet. It receives the index as given, while
    // the second call gets any negative index as -1.
    if (!OnSelectionChange(oldIndex, index, true))
        return oldIndex;
    m_nSelIndex = index < 0 ? -1 : index;
    // The old item loses its mark before the new one gains it, so selecting the current item again
    // leaves it marked.
    if (TAB_ITEM_INFO* oldItem = ItemGet(oldIndex))
        oldItem->ModifyItemStyle(__ETWI_SELECTED, 0);
    if (TAB_ITEM_INFO* newItem = ItemGet(m_nSelIndex))
        newItem->ModifyItemStyle(0, __ETWI_SELECTED);
    // False at this stage does not undo the selection; it skips the scrolling and layout update
    // and returns the new index instead of the old.
    if (!OnSelectionChange(oldIndex, m_nSelIndex, false))
        return m_nSelIndex;
    if (ensureVisible && m_nSelIndex >= 0 && GetItemCount() > 0)
        EnsureVisible(m_nSelIndex, update);
    else
        UpdateTabWnd(update);
    return oldIndex;
}

bool CExtTabWnd::OnSelectionChange(int /*oldIndex*/, int newIndex, bool before)
{
    // Only a disabled item is refused; clearing the selection with a negative index passes. An
    // override that drops this check lets disabled items be selected.
    if (before && newIndex >= 0 && !IsItemEnabled(newIndex))
        return false;
    return true;
}

void CExtTabWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (CExtCmdIcon* icon = ItemGet(i)->GetIconPtr())
            icon->ClearStateImages();
    }
    CExtWndPmBridge::OnPaintManagerChanged(pm);
}
