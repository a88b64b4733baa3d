// The tool box's records (links, styles, removal, fading), item insertion and
// removal, window lifetime and the default answers of its overridables.
#include "ExtToolBoxWnd.h"

#include <algorithm>

#include "controls/ExtControlHelpers.h"
#include "menus/PopupMenuWnd.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"

// Keeps a tool box's groups and items as a tree of heap records under one hidden root, and runs
// the window that shows them. Records hold links, style bits and measured sizes, but ask the
// owning box for text, icon, font and painting, so a derived box can replace those answers.
// Insertions, removals and style changes go through UpdateToolBoxWnd, which marks the layout as
// pending and, for a visible window on request, recalculates and invalidates at once. The box also
// holds plain pointers to the active, previous, hovered and pressed records, which Remove has to
// clear before it frees one. The window is set up either by Create or by subclassing a dialog
// control, and both end in OnCreateToolBox.
IMPLEMENT_DYNCREATE(CExtToolBoxWnd, CExtScrollWnd)

int CExtToolBoxWnd::g_nGroupSwitchStepTime = 10;
LPCTSTR CExtToolBoxWnd::g_strClassName = _T("Calvadi-ToolBoxWnd");

namespace
{
bool g_classRegistered = false;
} // namespace

// ---------------------------------------------------------------------------
// Records

CExtToolBoxWnd::TOOLBOX_ITEM_DATA::TOOLBOX_ITEM_DATA(CExtToolBoxWnd* box)
    : CExtAnimationClient(box, true, false, 0, 5, 40), m_pToolBox(box), m_pParent(NULL), m_pFirstChild(NULL),
      m_pNext(NULL), m_pPrev(NULL), m_lParam(0), m_dwStyle(kDefaultStyle), m_nWidth(0), m_nHeight(0), m_nX(0), m_nY(0)
{
}

CExtToolBoxWnd::TOOLBOX_ITEM_DATA::~TOOLBOX_ITEM_DATA()
{
    // The site holds a pointer to this record as a client, so the record has to leave it before
    // its memory goes.
    if (m_pSite != NULL)
        m_pSite->RemoveClient(this, false);
}

// A group is a direct child of the root: it has a parent, and that parent has none. The root
// itself and anything deeper give false.
bool CExtToolBoxWnd::TOOLBOX_ITEM_DATA::IsGroup() const
{
    return m_pParent != NULL && m_pParent->m_pParent == NULL;
}

RECT CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetAnimationRect() const
{
    return m_pToolBox != NULL ? m_pToolBox->GetItemRect(const_cast<TOOLBOX_ITEM_DATA*>(this)) : CRect(0, 0, 0, 0);
}

bool CExtToolBoxWnd::TOOLBOX_ITEM_DATA::StartAnimationFromDC(CDC& dc, const RECT& rect, bool start, int type)
{
    // A frame is the box as it looks under the record, background included.
    if (m_pToolBox != NULL && m_pToolBox->GetSafeHwnd() != NULL)
        m_pToolBox->PaintContent(dc);
    return CExtAnimationClient::StartAnimationFromDC(dc, rect, start, type);
}

const CExtAnimationParameters* CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetAnimationParameters(int type) const
{
    return g_PaintManagerHolder->GetAnimationParameters(type, m_pToolBox, (LPARAM)this, 0);
}

// The box answers first, so an override of OnQueryItemIcon may return an icon other than m_icon.
// SetIcon still writes m_icon only.
CExtCmdIcon& CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetIcon()
{
    return m_pToolBox != NULL ? m_pToolBox->OnQueryItemIcon(this) : m_icon;
}

void CExtToolBoxWnd::TOOLBOX_ITEM_DATA::SetIcon(const CExtCmdIcon& icon)
{
    m_icon = icon;
}

// Clears the cached state images of this record, then recurses through its visible children. A
// hidden child is skipped together with everything below it.
void CExtToolBoxWnd::TOOLBOX_ITEM_DATA::ResetIconStateImages()
{
    GetIcon().ClearStateImages();
    for (TOOLBOX_ITEM_DATA* child = m_pFirstChild; child != NULL; child = child->m_pNext)
        if (child->Is(kVisible))
            child->ResetIconStateImages();
}

// The default answer points into m_strText's own buffer, so the pointer must not be kept across a
// change of text.
LPCTSTR CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetText()
{
    return m_pToolBox != NULL ? m_pToolBox->OnQueryItemText(this) : (LPCTSTR)m_strText;
}

// m_strText goes to the box by reference, which leaves an override free to decide what is stored.
// A NULL text is stored as an empty string by default.
void CExtToolBoxWnd::TOOLBOX_ITEM_DATA::SetText(LPCTSTR text)
{
    if (m_pToolBox != NULL)
        m_pToolBox->OnSetItemText(this, m_strText, text);
    else
        m_strText = text != NULL ? text : _T("");
}

// Counts the records before this one, so the index starts at zero. With one visible and one hidden
// record ahead, the result is 2, or 1 when only visible ones count.
int CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetSiblingIndex(bool visibleOnly)
{
    int index = 0;
    for (TOOLBOX_ITEM_DATA* r = m_pPrev; r != NULL; r = r->m_pPrev)
        index += (!visibleOnly || r->Is(kVisible)) ? 1 : 0;
    return index;
}

int CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetChildCount(bool visibleOnly)
{
    int count = 0;
    for (TOOLBOX_ITEM_DATA* r = m_pFirstChild; r != NULL; r = r->m_pNext)
        count += (!visibleOnly || r->Is(kVisible)) ? 1 : 0;
    return count;
}

// Counts the parent's children, so this record is included when it qualifies. The root has no
// parent and gives 0.
int CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetSiblingCount(bool visibleOnly)
{
    return m_pParent != NULL ? m_pParent->GetChildCount(visibleOnly) : 0;
}

// Looks backwards first, then forwards, and never returns this record. ModifyItemStyle clears just
// the one record found, which relies on at most one sibling carrying the bit.
CExtToolBoxWnd::TOOLBOX_ITEM_DATA* CExtToolBoxWnd::TOOLBOX_ITEM_DATA::FindSiblingWith(DWORD bit)
{
    for (TOOLBOX_ITEM_DATA* r = m_pPrev; r != NULL; r = r->m_pPrev)
        if (r->Is(bit))
            return r;
    for (TOOLBOX_ITEM_DATA* r = m_pNext; r != NULL; r = r->m_pNext)
        if (r->Is(bit))
            return r;
    return NULL;
}

// Changes style bits and keeps the box in step: selection and active state stay exclusive among
// siblings, hover is exclusive in the whole box, and the box is notified. The return value is the
// style before the change.
DWORD CExtToolBoxWnd::TOOLBOX_ITEM_DATA::ModifyItemStyle(DWORD add, DWORD remove)
{
    const DWORD old = m_dwStyle;
    // The added bits are applied last, so a bit given in both arguments ends up set.
    const DWORD style = add | (old & ~remove);
    const DWORD changed = old ^ style;
    CExtToolBoxWnd* box = m_pToolBox;
    const bool animate = box != NULL && (changed & (kHover | kSelected | kPressed)) != 0 && !IsAnimationLocked();
    // The type follows the new style: 0 when the record ends up hovered, selected or active, 1
    // otherwise. Losing hover while still selected therefore gives 0.
    const int type = (style & (kHover | kSelected | kActive)) != 0 ? 0 : 1;
    if (animate)
    {
        // The lock stops a nested style change on this record, made from one of the notifications
        // below, from starting a second animation. The first frame must be taken here, while
        // m_dwStyle still holds the old look.
        AnimationLock();
        ResetFrames();
        m_rcItem = GetAnimationRect();
        StartAnimationInSite(false, type);
    }
    m_dwStyle = style;
    if (box != NULL)
    {
        if ((changed & kSelected) != 0)
        {
            // The former holder's bit is cleared directly rather than through ModifyItemStyle, so
            // the box gets one notification naming both records instead of two.
            TOOLBOX_ITEM_DATA* other = Is(kSelected) ? FindSiblingWith(kSelected) : NULL;
            if (other != NULL)
                other->m_dwStyle &= ~kSelected;
            // The arguments are the record that lost the selection and the one that gained it.
            // Either may be NULL: the first when no sibling was selected, the second when this
            // record was just deselected.
            if (Is(kSelected))
                box->OnSelectionChanged(other, this);
            else
                box->OnSelectionChanged(this, NULL);
        }
        if ((changed & kActive) != 0)
        {
            TOOLBOX_ITEM_DATA* other = Is(kActive) ? FindSiblingWith(kActive) : NULL;
            if (other != NULL)
                other->m_dwStyle &= ~kActive;
            if (Is(kActive))
                box->OnActiveGroupChanged(other, this);
            else
                box->OnActiveGroupChanged(this, NULL);
        }
        if ((changed & kHover) != 0 && Is(kHover) && box->m_pHoverItem != this)
        {
            TOOLBOX_ITEM_DATA* former = box->m_pHoverItem;
            if (former != NULL)
                former->m_dwStyle &= ~kHover;
            // The pointer moves before the notification, so OnHoverItemChanged already finds the
            // new record in m_pHoverItem. Losing hover only clears the pointer and sends no
            // notification.
            box->m_pHoverItem = this;
            box->OnHoverItemChanged(former, this);
        }
        else if ((changed & kHover) != 0 && !Is(kHover) && box->m_pHoverItem == this)
            box->m_pHoverItem = NULL;
    }
    if (animate)
    {
        // The rectangle is read again because the notifications may have moved the record. The
        // second frame shows the new style.
        m_rcItem = GetAnimationRect();
        StartAnimationInSite(true, type);
        AnimationUnlock();
    }
    return old;
}

// Each pass removes the head of the list, and Remove moves m_pFirstChild on to the next record, so
// the loop ends with an empty list. That is why no further unlinking is needed here.
void CExtToolBoxWnd::TOOLBOX_ITEM_DATA::RemoveAllChildren()
{
    while (m_pFirstChild != NULL)
        m_pFirstChild->Remove(false);
}

// Frees the record and its whole subtree, children first. Pass false for unlink only when the
// record is the first child, since otherwise its neighbours keep pointing at it.
void CExtToolBoxWnd::TOOLBOX_ITEM_DATA::Remove(bool unlink)
{
    RemoveAllChildren();
    CExtToolBoxWnd* box = m_pToolBox;
    if (box != NULL)
    {
        // The record is still linked to its parent and siblings at this point, so an override can
        // look at its place in the tree, though its children are already gone.
        box->OnItemRemoved(this);
        // The editor would write into the freed record.
        CWnd* editor = CWnd::FromHandlePermanent(box->m_hWndEditor);
        if (editor != NULL && dynamic_cast<CItemTextEditWnd*>(editor)->m_pItem == this)
            box->DestroyEditor(box->m_hWndEditor);
    }
    // Taking out the head is done whatever unlink says, because RemoveAllChildren depends on it to
    // make progress.
    if (m_pParent != NULL && m_pParent->m_pFirstChild == this)
    {
        m_pParent->m_pFirstChild = m_pNext;
        if (m_pNext != NULL)
            m_pNext->m_pPrev = NULL;
    }
    if (box != NULL)
    {
        // These pointers do not own their records, so any that names this one must be cleared
        // before the delete below.
        if (box->m_pActiveGroup == this)
            box->m_pActiveGroup = NULL;
        if (box->m_pPreviousGroup == this)
            box->m_pPreviousGroup = NULL;
        if (box->m_pHoverItem == this)
            box->m_pHoverItem = NULL;
        if (box->m_pPressedItem == this)
        {
            box->m_pPressedItem = NULL;
            // Posted rather than sent, so the cancel is handled by the message loop later and not
            // in the middle of this removal.
            if (box->GetSafeHwnd() != NULL)
                box->PostMessage(WM_CANCELMODE);
        }
        box->m_nState |= kStateLayoutPending;
    }
    if (unlink)
    {
        if (m_pPrev != NULL)
            m_pPrev->m_pNext = m_pNext;
        if (m_pNext != NULL)
            m_pNext->m_pPrev = m_pPrev;
    }
    // Records must come from new, and the caller must not touch the pointer after this call.
    delete this;
}

// Stores the wanted size as well as returning it. IsTruncated compares the stored width with the
// laid-out one, and GetScrollStep uses the stored height.
SIZE CExtToolBoxWnd::TOOLBOX_ITEM_DATA::Measure(CDC& dc)
{
    const CSize size = m_pToolBox != NULL ? m_pToolBox->OnMeasureItem(this, dc) : CSize(0, 0);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    return size;
}

void CExtToolBoxWnd::TOOLBOX_ITEM_DATA::Paint(CDC& dc, const RECT& rect)
{
    if (m_pToolBox != NULL)
        m_pToolBox->OnPaintItem(this, rect, dc);
}

CFont* CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetFont()
{
    return m_pToolBox != NULL ? m_pToolBox->OnQueryItemFont(this) : NULL;
}

// Returns 0 for the active group, -1 for a group after it and 1 for any other. With B active among
// A, B and C, A gives 1 and C gives -1; with no active group at all, each gives 1.
int CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetGroupPosition()
{
    if (Is(kActive))
        return 0;
    for (TOOLBOX_ITEM_DATA* r = m_pPrev; r != NULL; r = r->m_pPrev)
        if (r->Is(kActive))
            return -1;
    return 1;
}

// The swap leaves the new value in the member and the former one in the parameter, which is
// returned. SetX works the same way.
int CExtToolBoxWnd::TOOLBOX_ITEM_DATA::SetY(int y)
{
    std::swap(m_nY, y);
    return y;
}

int CExtToolBoxWnd::TOOLBOX_ITEM_DATA::SetX(int x)
{
    std::swap(m_nX, x);
    return x;
}

// A selected child that is hidden does not count, so the result can be NULL although some child
// carries kSelected.
CExtToolBoxWnd::TOOLBOX_ITEM_DATA* CExtToolBoxWnd::TOOLBOX_ITEM_DATA::GetSelectedChild()
{
    for (TOOLBOX_ITEM_DATA* r = m_pFirstChild; r != NULL; r = r->m_pNext)
        if (r->Is(kVisible) && r->Is(kSelected))
            return r;
    return NULL;
}

// Compares the width given by the layout with the one from the last Measure. A record that wants
// 120 and gets 100 is truncated; one that gets exactly 120 is not.
bool CExtToolBoxWnd::TOOLBOX_ITEM_DATA::IsTruncated()
{
    const CRect rect(m_pToolBox != NULL ? m_pToolBox->GetItemRect(this) : CRect());
    return rect.Width() < m_nWidth;
}

bool CExtToolBoxWnd::TOOLBOX_ITEM_DATA::NeedsFullSizePopup()
{
    if (m_pToolBox == NULL || !IsVisibleInTree())
        return false;
    const DWORD style = m_pToolBox->m_dwStyle;
    if (IsGroup())
        return (style & kPopupGroup) != 0 && IsTruncated();
    // m_pParent can be used without a check because IsVisibleInTree above has already refused a
    // record without a parent.
    return m_pParent->Is(kList) && (style & kPopupListItem) != 0 && IsTruncated();
}

// Groups and list items get a tip only when their text is cut off. Items whose parent is not in
// list style get one whenever kTipGridItem is set, whether or not they fit.
bool CExtToolBoxWnd::TOOLBOX_ITEM_DATA::NeedsToolTip()
{
    LPCTSTR text = GetText();
    if (m_pToolBox == NULL || text == NULL || *text == 0 || m_pParent == NULL)
        return false;
    const DWORD style = m_pToolBox->m_dwStyle;
    if (IsGroup())
        return (style & kTipGroup) != 0 && IsTruncated();
    if (m_pParent->Is(kList))
        return (style & kTipListItem) != 0 && IsTruncated();
    return (style & kTipGridItem) != 0;
}

// Looks at this record and its parent, no higher. The root lacks kVisible by design, so children
// of the root are let through by comparing the parent with it.
bool CExtToolBoxWnd::TOOLBOX_ITEM_DATA::IsVisibleInTree()
{
    if (m_pParent == NULL || !Is(kVisible))
        return false;
    return (m_pToolBox != NULL && m_pParent == m_pToolBox->GetRootItem()) || m_pParent->Is(kVisible);
}

// ---------------------------------------------------------------------------
// Lifetime

CExtToolBoxWnd::CExtToolBoxWnd()
    : CExtAnimationSite(true), m_clrBackground1(COLORREF(-1)), m_clrBackground2(COLORREF(-1)), m_nGradientDirection(0),
      m_pPopup(new CExtContentExpandWnd), m_nState(kStateLayoutPending), m_dwStyle(kDefaultStyle), m_pRoot(NULL),
      m_pActiveGroup(NULL), m_pPreviousGroup(NULL), m_pPressedItem(NULL), m_pHoverItem(NULL), m_nTopAreaHeight(0),
      m_nBottomAreaHeight(0), m_nRunningHeight(0), m_nContentHeight(0), m_nPreviousContentHeight(0), m_nWidest(0),
      m_nRepeatCount(0), m_nScrollPos(0), m_nPreviousScrollPos(0), m_nScrollLimit(0), m_nPreviousScrollLimit(0),
      m_nAreaHeight(0), m_nLayoutWidth(0), m_rcContent(), m_rcPreviousContent(), m_rcUp(), m_rcPreviousUp(), m_rcDown(),
      m_rcPreviousDown(), m_nAnimationPercent(-1), m_hWndEditor(NULL), m_ptPress{-1, -1}, m_nIconMarginX(6),
      m_nIconMarginY(5)
{
    RegisterToolBoxClass();
    m_pRoot = new TOOLBOX_ITEM_DATA(this);
    // The root is only an anchor for the groups. Clearing the bit directly avoids ModifyItemStyle
    // and its notifications during construction.
    m_pRoot->m_dwStyle &= ~TOOLBOX_ITEM_DATA::kVisible;
}

CExtToolBoxWnd::~CExtToolBoxWnd()
{
    // The window has to go first, because PostNcDestroy still uses m_pPopup. Animations are
    // stopped next, while the records they refer to still exist.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    StopAllItemAnimations();
    ItemRemoveAll(false);
    // ItemRemoveAll frees only the root's descendants, so the root is deleted separately.
    delete m_pRoot;
    m_pRoot = NULL;
    delete m_pPopup;
}

// Registers the window class once for all boxes. A failed attempt leaves the flag false, so the
// next call tries again.
bool CExtToolBoxWnd::RegisterToolBoxClass()
{
    if (!g_classRegistered)
        g_classRegistered =
            ExtRegisterControlClass(g_strClassName, CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    return g_classRegistered;
}

// Returns false when the class or the window cannot be made, but throws a memory exception when
// the tool tip or scroll bar fails.
bool CExtToolBoxWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD windowStyle, DWORD toolBoxStyle,
                            CCreateContext* context)
{
    if (!RegisterToolBoxClass())
        return false;
    // Must be set before CWnd::Create, which calls PreSubclassWindow along the way. Without the
    // bit, that method would take the style from the window's low word and run OnCreateToolBox a
    // second time.
    m_nState |= kStateCreated;
    m_dwStyle = toolBoxStyle;
    if (!CWnd::Create(g_strClassName, NULL, windowStyle, rect, parent, id, context))
        return false;
    if (!OnCreateToolBox())
        AfxThrowMemoryException();
    return true;
}

// Shared by both creation paths. The final update only marks the layout as pending, since its
// first argument is false.
bool CExtToolBoxWnd::OnCreateToolBox()
{
    EnableToolTips(TRUE);
    if (!m_wndToolTip.Create(this, 0))
        return false;
    m_wndToolTip.SendMessage(TTM_ACTIVATE, TRUE);
    if (!CreateScrollBar())
        return false;
    UpdateToolBoxWnd(false, false);
    return true;
}

bool CExtToolBoxWnd::CreateScrollBar()
{
    m_wndScrollBar.m_nAlignment = 3;
    // Hidden until the tree mode needs it; the layout shows it.
    return m_wndScrollBar.Create(WS_CHILD | SBS_VERT | SBS_RIGHTALIGN, CRect(0, 0, 0, 0), this, 1) != FALSE;
}

BOOL CExtToolBoxWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterToolBoxClass() || !CExtScrollWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base class has run, so the base cannot replace the class name.
    cs.lpszClass = g_strClassName;
    return TRUE;
}

void CExtToolBoxWnd::PreSubclassWindow()
{
    CExtScrollWnd::PreSubclassWindow();
    if ((m_nState & kStateCreated) != 0)
        return;
    // A dialog template carries the tool box's own bits in the low word.
    const DWORD windowStyle = GetStyle();
    // The low word becomes the tool box style and is then stripped from the window style. For
    // example, 0x50010203 splits into 0x0203 for the box and 0x50010000 for the window.
    m_dwStyle = windowStyle & 0xFFFF;
    ::SetWindowLong(m_hWnd, GWL_STYLE, windowStyle & ~0xFFFFu);
    if (!OnCreateToolBox())
        AfxThrowMemoryException();
}

// Takes down the editor and the popup window but does not delete the object, so whoever created
// the box still has to free it.
void CExtToolBoxWnd::PostNcDestroy()
{
    DestroyEditor(m_hWndEditor);
    m_pPopup->DestroyExpandWnd();
}

void CExtToolBoxWnd::RegisterWithPaintManager()
{
    CExtAnimationSite::RegisterWithPaintManager();
}

void CExtToolBoxWnd::UnregisterFromPaintManager()
{
    CExtAnimationSite::UnregisterFromPaintManager();
}

CExtPaintManager* CExtToolBoxWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

void CExtToolBoxWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // The root can be NULL early in construction and late in destruction. Cached icon images go
    // first, before both bases react to the new paint manager.
    if (m_pRoot != NULL)
        m_pRoot->ResetIconStateImages();
    CExtAnimationSite::OnPaintManagerChanged(pm);
    CExtScrollWnd::OnPaintManagerChanged(pm);
}

void CExtToolBoxWnd::StopAllItemAnimations()
{
    for (INT_PTR i = 0; i < GetClientCount(); ++i)
    {
        CExtAnimationClient* client = GetClientAt(i);
        StopClientAnimation(client);
        client->ResetFrames();
    }
}

// Whichever timer was released, the layout is marked as pending without an immediate repaint.
void CExtToolBoxWnd::OnTimerReleased(UINT)
{
    UpdateToolBoxWnd(false, false);
}

// ---------------------------------------------------------------------------
// Items

CExtToolBoxWnd::Item* CExtToolBoxWnd::ItemInsert(Item* parent, LPCTSTR text, const CExtCmdIcon* icon, int position,
                                                 bool update)
{
    if (parent == NULL)
        parent = m_pRoot;
    Item* item = new Item(this);
    if (icon != NULL && !icon->IsEmpty())
        item->m_icon = *icon;
    // The text is set before the record is linked, so an override of OnSetItemText sees a new
    // record without parent or siblings.
    item->SetText(text);
    item->m_pParent = parent;
    Item* before = parent->m_pFirstChild;
    // Walks to the record that will follow the new one. With children A, B and C, position 1 stops
    // at B and inserts before it, while position 3 runs off the end and appends.
    for (int i = 0; before != NULL && i < position; ++i)
        before = before->m_pNext;
    // A negative position also appends. It needs its own test because the loop does not run for it
    // and leaves the first child in before.
    if (position < 0 || before == NULL)
    {
        Item* last = parent->m_pFirstChild;
        while (last != NULL && last->m_pNext != NULL)
            last = last->m_pNext;
        item->m_pPrev = last;
        if (last != NULL)
            last->m_pNext = item;
        else
            parent->m_pFirstChild = item;
    }
    else
    {
        item->m_pNext = before;
        item->m_pPrev = before->m_pPrev;
        if (before->m_pPrev != NULL)
            before->m_pPrev->m_pNext = item;
        else
            parent->m_pFirstChild = item;
        before->m_pPrev = item;
    }
    // Called once the links are complete, so an override can already navigate from the new record.
    OnItemInserted(item);
    UpdateToolBoxWnd(update, true);
    return item;
}

// The root itself is never removed: passing it without childrenOnly only refreshes the layout.
// Otherwise the item pointer is invalid after a full removal.
void CExtToolBoxWnd::ItemRemove(Item* item, bool childrenOnly, bool update)
{
    if (item == NULL)
        return;
    if (childrenOnly)
        item->RemoveAllChildren();
    else if (item != m_pRoot)
        item->Remove(true);
    UpdateToolBoxWnd(update, true);
}

void CExtToolBoxWnd::ItemRemoveAll(bool update)
{
    // Cleared up front, so the OnItemRemoved calls that follow do not find an active group that is
    // about to be freed.
    m_pActiveGroup = NULL;
    if (m_pRoot != NULL)
        m_pRoot->RemoveAllChildren();
    UpdateToolBoxWnd(update, false);
}

DWORD CExtToolBoxWnd::ModifyToolBoxWndStyle(DWORD add, DWORD remove, bool update)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = add | (old & ~remove);
    UpdateToolBoxWnd(update, false);
    return old;
}

void CExtToolBoxWnd::UpdateToolBoxWnd(bool updateNow, bool bringSelectionIntoView)
{
    // Set before the early return, so a change to a hidden or not yet created window is still
    // recorded.
    m_nState |= kStateLayoutPending;
    if (!updateNow || GetSafeHwnd() == NULL || !IsWindowVisible())
        return;
    if (IsTreeMode() && (m_dwStyle & kTreeScrollBar) != 0)
        UpdateScrollBars();
    RecalcLayout(bringSelectionIntoView, 0);
    Invalidate();
}

void CExtToolBoxWnd::SetScrollPos(int position, bool update)
{
    // Keeps the position between 0 and the limit. With a limit of 80, 100 becomes 80 and -5
    // becomes 0; the outer max also gives 0 should the limit be negative.
    m_nScrollPos = std::max(0, std::min(position, m_nScrollLimit));
    UpdateToolBoxWnd(update, false);
}

bool CExtToolBoxWnd::CanScroll(bool up) const
{
    return up ? m_nScrollPos > 0 : m_nScrollPos < m_nScrollLimit;
}

// The same test as CanScroll, made on the previous position and limit instead of the current ones.
bool CExtToolBoxWnd::CanScrollPrevious(bool up) const
{
    return up ? m_nPreviousScrollPos > 0 : m_nPreviousScrollPos < m_nPreviousScrollLimit;
}

// ---------------------------------------------------------------------------
// Default answers

CExtCmdIcon& CExtToolBoxWnd::OnQueryItemIcon(Item* item)
{
    return item->m_icon;
}

LPCTSTR CExtToolBoxWnd::OnQueryItemText(Item* item)
{
    return item->m_strText;
}

void CExtToolBoxWnd::OnSetItemText(Item*, CString& text, LPCTSTR newText)
{
    text = newText != NULL ? newText : _T("");
}

// The font belongs to the paint manager, so the caller must not delete it. Groups and items have
// separate bold bits.
CFont* CExtToolBoxWnd::OnQueryItemFont(Item* item)
{
    CExtPaintManager* pm = GetPaintManager();
    const bool bold = item->IsGroup() ? (m_dwStyle & kBoldGroups) != 0 : (m_dwStyle & kBoldItems) != 0;
    return bold ? &pm->m_fontNormalBold : &pm->m_fontNormal;
}

// Scrolls by one item plus one unit, negative for up: a first item 20 high gives 21 or -21. A
// height below 1 counts as 16, and without a first item the step is 5.
int CExtToolBoxWnd::GetScrollStep(bool up)
{
    Item* first = m_pActiveGroup != NULL ? m_pActiveGroup->GetItem(Item::kFirstChild, 0, true) : NULL;
    if (first == NULL)
        return up ? -5 : 5;
    const int height = first->m_nHeight < 1 ? 16 : first->m_nHeight;
    return up ? -height - 1 : height + 1;
}

// The small step of 5 used without a first item is paired with a shorter period, 20 instead of 50.
UINT CExtToolBoxWnd::GetScrollTimerPeriod(bool)
{
    Item* first = m_pActiveGroup != NULL ? m_pActiveGroup->GetItem(Item::kFirstChild, 0, true) : NULL;
    return first != NULL ? 50 : 20;
}

// An open text editor turns hovering off; otherwise the popup menu code decides.
bool CExtToolBoxWnd::CanHover()
{
    if (m_hWndEditor != NULL)
        return false;
    return CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, true);
}

bool CExtToolBoxWnd::OnQueryStartItemDrag(Item* item, int startX, int startY, int x, int y, UINT)
{
    const DWORD bit = item->IsGroup() ? kDragGroups : kDragItems;
    // A drag needs the matching style bit and a move of at least 10 along one axis; 9 is not
    // enough, even on both.
    return (m_dwStyle & bit) != 0 && (abs(x - startX) > 9 || abs(y - startY) > 9);
}

void CExtToolBoxWnd::OnStartItemDrag(Item*, int, int, int, int, UINT) {}

void CExtToolBoxWnd::FocusToolBox()
{
    if (GetSafeHwnd() != NULL)
        SetFocus();
}

// Outside tree mode the answer is false even if the record still carries kExpanded.
bool CExtToolBoxWnd::IsGroupExpanded(Item* group) const
{
    return IsTreeMode() && group != NULL && group->m_pParent == m_pRoot && group->Is(Item::kExpanded);
}

// ---------------------------------------------------------------------------
// Scroll window queries

CSize CExtToolBoxWnd::GetTotalSize() const
{
    // Only the tree mode with its bar scrolls through the scroll window.
    return CSize(0, IsTreeMode() && (m_dwStyle & kTreeScrollBar) != 0 ? m_nRunningHeight : 0);
}

CSize CExtToolBoxWnd::GetPageSize(int) const
{
    return CSize(0, m_rcContent.bottom - m_rcContent.top);
}

CSize CExtToolBoxWnd::GetLineSize(int) const
{
    return CSize(0, 16);
}

// Gives NULL for the horizontal bar and until the vertical one has a window. The cast is needed
// because this const method has to hand out a non-const pointer.
CScrollBar* CExtToolBoxWnd::GetScrollBarCtrl(int nBar) const
{
    if (nBar != SB_VERT || m_wndScrollBar.GetSafeHwnd() == NULL)
        return NULL;
    return const_cast<CExtScrollBar*>(&m_wndScrollBar);
}

void CExtToolBoxWnd::PaintContent(CDC& dc)
{
    // The layout is brought up to date before painting, without scrolling to the selection.
    // Animation frames are drawn through here too, so they rely on the same step.
    RecalcLayout(false, 0);
    OnPaintEntire(dc, CExtScrollWnd::GetContentRect());
}
