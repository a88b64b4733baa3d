// The gallery popup (a gallery above the menu items, or beside them in the
// file menu) and the file button with its menu's footer buttons.
#include "ExtRibbonGallery.h"

#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "paint/PaintManager.h"
#include "toolbars/ExtCustomizeDlgToolbarName.h"

#include <algorithm>

// Places a gallery inside a popup menu and lets the ribbon's file button open such a popup as the
// file menu. GetMenuMargins reserves the gallery's room, GetControlRect moves the gallery into it
// and GetLevelWindowSize makes the window large enough; the three share m_sizeControl, so that
// size must be set before the menu is measured. Creating the window registers the hook spy and
// marks the button as open, and ReleaseButton undoes both. A release on a footer button goes as a
// message to the ribbon bar. For footer actions the file button is asked first and the page
// supplies the default.
IMPLEMENT_DYNCREATE(CExtRibbonGalleryPopupMenuWnd, CExtPopupControlMenuWnd)
IMPLEMENT_DYNCREATE(CExtRibbonButtonFile, CExtRibbonButtonGallery)

namespace
{
const DWORD kPopupGalleryStyle = 0x56000000;
const UINT kIdsFile = 30519;
const UINT kIdsExit = 30520;
const UINT kIdsOptions = 30521;
const UINT kBitmapExit = 30520;
const UINT kBitmapOptions = 30521;
const int kOffCaption = CExtRibbonBar::kPointDropped;

void PaintPush(CExtPaintManager& pm, CDC& dc, const RECT& rect, LPCTSTR text, CExtCmdIcon* icon, bool flat, bool hover,
               bool pushed, bool enabled)
{
    CExtPaintManager::PushButtonPaintRec rec(NULL, true, rect, text, icon, flat, hover, pushed, false, enabled, true,
                                             false, false, 1, NULL, false, 0, true);
    pm.PaintPushButton(dc, rec);
}

// The footer icon: the bitmap with its magenta pixels see-through.
void LoadFooterIcon(UINT id, CExtCmdIcon& icon)
{
    CExtBitmap bitmap;
    // A failed load leaves the icon as it was passed in, so QueryFileMenuFooterButton can still
    // succeed with a text and an empty icon.
    if (!bitmap.LoadFromResource(MAKEINTRESOURCE(id), RT_BITMAP, NULL, true) || bitmap.IsEmpty())
        return;
    bitmap.SetAlphaForColorRange(RGB(255, 0, 255), RGB(0, 0, 0), 0);
    icon.m_bmpNormal = bitmap;
}
} // namespace

// ---------------------------------------------------------------------------
// Gallery popup

CExtRibbonGalleryPopupMenuWnd::CExtRibbonGalleryPopupMenuWnd(HWND owner, CExtRibbonButtonGallery* button)
    : CExtHookSpy(false), m_hWndOwner(owner), m_nFlags(flagKeyboardInGallery), m_pButton(button), m_nButtonIndex(-1)
{
    // The index recorded here is what IsButtonStillOwned later compares against. The page's
    // tracked button is a first value, and the index of an explicit button replaces it.
    if (CExtRibbonPage* page = GetOwnerPage())
        m_nButtonIndex = page->GetMenuTrackingButton();
    if (button != NULL && button->GetBar() != NULL)
        m_nButtonIndex = button->GetBar()->FindButtonIndex(button);
}

// A popup deleted before its window existed gets no WM_DESTROY, so the release is repeated here.
// After a normal WM_DESTROY the button pointer is already NULL and SetPopupOpen is not called
// twice.
CExtRibbonGalleryPopupMenuWnd::~CExtRibbonGalleryPopupMenuWnd()
{
    ReleaseButton();
}

// The button is told first, while the pointer can still be checked, and then both the popup and
// its gallery forget it. If the button has left its bar in the meantime, the pointer is dropped
// without being followed.
void CExtRibbonGalleryPopupMenuWnd::ReleaseButton()
{
    CExtHookSpy::Unregister(this);
    if (IsButtonStillOwned())
        m_pButton->SetPopupOpen(false);
    m_pButton = NULL;
    m_wndGallery.SetOwnerButton(NULL);
}

// The permanent handle map gives only windows that already have an MFC object, so a foreign or
// destroyed owner yields NULL. The page found is then asked for its own owner page, so the result
// can differ from the page behind m_hWndOwner.
CExtRibbonPage* CExtRibbonGalleryPopupMenuWnd::GetOwnerPage() const
{
    if (m_hWndOwner == NULL || !::IsWindow(m_hWndOwner))
        return NULL;
    CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonPage, CWnd::FromHandlePermanent(m_hWndOwner));
    return page != NULL ? page->GetOwnerRibbonPage() : NULL;
}

// Compares addresses and does not follow m_pButton, because the bar may have deleted the button
// while the menu was open. A button that moved to another index also counts as gone: if it was at
// 4 and one was inserted before it, slot 4 holds a different pointer.
bool CExtRibbonGalleryPopupMenuWnd::IsButtonStillOwned() const
{
    if (m_pButton == NULL || m_hWndOwner == NULL || !::IsWindow(m_hWndOwner))
        return false;
    CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, CWnd::FromHandlePermanent(m_hWndOwner));
    return bar != NULL && m_nButtonIndex >= 0 && m_nButtonIndex < bar->GetButtonsCount() &&
           bar->GetButton(m_nButtonIndex) == m_pButton;
}

// A null node leaves the current sizes unchanged.
void CExtRibbonGalleryPopupMenuWnd::TakeNodeSizes(const CExtRibbonNodeGallery* node)
{
    if (node == NULL)
        return;
    m_sizeControl = node->m_sizeControl;
    m_sizeControlMin = node->m_sizeMin;
    m_sizeControlMax = node->m_sizeMax;
}

HWND CExtRibbonGalleryPopupMenuWnd::OnCreateChildControl(const RECT& rect)
{
    // Set before Create, so the gallery already knows its button while its window is being made.
    m_wndGallery.SetOwnerButton(m_pButton);
    if (!m_wndGallery.Create(this, rect, kGalleryId, kPopupGalleryStyle, CExtRibbonGalleryWnd::kToolBoxStyle))
        return NULL;
    // Commands go to the parent of the owner page. Without a page or a parent, the receiver set
    // before creation stays.
    if (CExtRibbonPage* page = GetOwnerPage())
        m_hWndCmdReceiver = page->GetParent() != NULL ? page->GetParent()->GetSafeHwnd() : m_hWndCmdReceiver;
    // One listener hears about the new gallery: the button if there is one, else the owner page.
    if (m_pButton != NULL)
        m_pButton->OnGalleryCreated(&m_wndGallery, this);
    else if (IExtRibbonGalleryEvents* events = GetOwnerPage())
        events->OnGalleryCreated(&m_wndGallery, this);
    return m_wndGallery.GetSafeHwnd();
}

RECT& CExtRibbonGalleryPopupMenuWnd::GetControlRect(RECT& rect)
{
    CExtPopupControlMenuWnd::GetControlRect(rect);
    if ((m_nFlags & flagFileMenuLayout) == 0)
    {
        // The gallery sits above the menu items, in the room the margins keep.
        ::OffsetRect(&rect, 0, -m_sizeControl.cy);
        return rect;
    }
    RECT content, border;
    GetContentRect(&content);
    // The base class margins are asked for by name. The override adds the gallery's width to the
    // right margin, which would push the gallery left by its whole width. With content ending at
    // 500 and a border of 3, the gallery's right edge lands on 497.
    CExtPopupMenuWnd::GetMenuMargins(border);
    ::OffsetRect(&rect, (content.right - border.right) - rect.right, 0);
    return rect;
}

RECT& CExtRibbonGalleryPopupMenuWnd::GetMenuMargins(RECT& margins) const
{
    CExtPopupMenuWnd::GetMenuMargins(margins);
    if ((m_nFlags & flagFileMenuLayout) != 0)
    {
        margins.right += m_sizeControl.cx;
        // The footer strip is a minimum, not an addition: a bottom margin that is already higher
        // stays as it is.
        margins.bottom = std::max((int)margins.bottom, kFileMenuFooterHeight);
    }
    else
        margins.top += m_sizeControl.cy;
    return margins;
}

SIZE& CExtRibbonGalleryPopupMenuWnd::GetLevelWindowSize(SIZE& size)
{
    CExtPopupMenuWnd::GetLevelWindowSize(size);
    RECT m;
    GetMenuMargins(m);
    const int shadow = GetShadowSize();
    const int border = (int)(m.left + m.right) + shadow + GetLeftAreaWidth();
    if ((m_nFlags & flagFileMenuLayout) == 0)
    {
        // The wider of menu and gallery wins. With a border of 10, a 260 wide menu and a 200 wide
        // gallery stay at 260 and the gallery grows to 250; a 150 wide menu grows to 210 and the
        // gallery keeps 200. So m_sizeControl.cx can grow here but not shrink, and a repeated call
        // gives the same result.
        size.cx = std::max((int)size.cx, (int)m_sizeControl.cx + border);
        // The gallery spans the whole menu width.
        m_sizeControl.cx = size.cx - border;
    }
    else
        size.cy = std::max((int)size.cy, (int)(m_sizeControl.cy + m.top + m.bottom) + shadow);
    return size;
}

void CExtRibbonGalleryPopupMenuWnd::RecalcLayout()
{
    CExtPopupControlMenuWnd::RecalcLayout();
    // The gallery has no window until OnCreateChildControl has run.
    if (m_wndGallery.GetSafeHwnd() != NULL)
        m_wndGallery.RecalcLayout(false);
}

bool CExtRibbonGalleryPopupMenuWnd::TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    if (GetSafeHwnd() == NULL)
        return false;
    m_nFlags &= ~flagKeyInProgress;
    POINT screen = {x, y};
    ClientToScreen(&screen);
    if (IsControlUnderInput(screen))
    {
        // A press or release over the gallery is the gallery's.
        bPassOn = true;
        return false;
    }
    // The hit is taken before the base class handles the click, since the menu may not exist
    // afterwards. A press on a footer button gets no special treatment; the release is what
    // chooses it.
    const POINT pt = {x, y};
    const int hit = HitTest(pt);
    const bool footer =
        (hit == kHitRibbonOptions || hit == kHitRibbonExit) && (nMessage == WM_LBUTTONUP || nMessage == WM_NCLBUTTONUP);
    // Everything needed after the base call is copied into locals here, because that call can
    // destroy the window and this object with it. An owner that is not a ribbon bar leaves hBar
    // NULL, and then no footer message is sent.
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, CWnd::FromHandlePermanent(m_hWndOwner));
    const HWND hBar = bar != NULL ? bar->GetSafeHwnd() : NULL;
    const HWND self = m_hWnd;
    const bool result = CExtPopupMenuWnd::TranslateMouseClickEvent(nMessage, x, y, bPassOn);
    // A busy menu may have ignored the release: a chosen footer button always closes it.
    if (footer && ::IsWindow(self) && CWnd::FromHandlePermanent(self) == this)
        DestroyWindow();
    // The menu may be gone by now: only the saved values are used.
    if (footer && hBar != NULL && ::IsWindow(hBar))
        ::SendMessage(
            hBar, CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation,
            hit == kHitRibbonOptions ? CExtRibbonButtonFile::kFooterOptions : CExtRibbonButtonFile::kFooterExit, 0);
    return result;
}

bool CExtRibbonGalleryPopupMenuWnd::TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn)
{
    // Galleries refuse the wheel, so it goes on to the menu.
    return CExtPopupMenuWnd::TranslateMouseWheelEvent(nMessage, data, bPassOn);
}

LRESULT CExtRibbonGalleryPopupMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        // Paired with the Unregister in ReleaseButton, which WM_DESTROY reaches before the base
        // class sees that message.
        CExtHookSpy::Register(this);
        if (IsButtonStillOwned())
            m_pButton->SetPopupOpen(true);
        break;
    case WM_DESTROY:
        ReleaseButton();
        break;
    default:
        break;
    }
    return CExtPopupControlMenuWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Footer buttons of the file menu

bool CExtRibbonPage::QueryFileMenuFooterButton(DWORD code, CExtCmdIcon& icon, CString& text, bool* byFileButton)
{
    // Written before the code is checked, so the caller gets a defined value for an unknown code
    // too.
    if (byFileButton != NULL)
        *byFileButton = false;
    const bool options = code == CExtRibbonButtonFile::kFooterOptions;
    if (!options && code != CExtRibbonButtonFile::kFooterExit)
        return false;
    // Icon and text are filled only where the caller passed them empty, so a caller can bring its
    // own.
    if (icon.IsEmpty())
        LoadFooterIcon(options ? kBitmapOptions : kBitmapExit, icon);
    if (text.IsEmpty())
        text = options ? ExtCustomizeText(kIdsOptions, _T("Options")) : ExtCustomizeText(kIdsExit, _T("Exit"));
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, this);
    if (CExtRibbonButtonFile* file = bar != NULL ? bar->GetFileButton() : NULL)
    {
        // The file button is asked after the defaults are in place and may replace them. Its
        // refusal does not fail the query; byFileButton just reports who answered.
        const bool answered = file->QueryFooterButton(code, icon, text);
        if (byFileButton != NULL)
            *byFileButton = answered;
    }
    return true;
}

void CExtRibbonPage::OnFileMenuFooterButton(DWORD code)
{
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, this);
    if (bar == NULL)
        return;
    CExtRibbonButtonFile* file = bar->GetFileButton();
    // A true answer from the file button suppresses the default action below.
    if (file != NULL && file->OnFooterButton(code))
        return;
    if (code == CExtRibbonButtonFile::kFooterOptions)
        bar->ShowOptionsDialog(0);
    else if (code == CExtRibbonButtonFile::kFooterExit)
        CloseRibbonFrame();
}

void CExtRibbonPage::CloseRibbonFrame()
{
    // A docked bar's parent is its dock bar: the frame is the one to close.
    CWnd* parent = GetParentFrame();
    if (parent == NULL)
        parent = GetParent();
    // Only a window without WS_CHILD is closed, so a ribbon hosted in a child window closes
    // nothing. SC_CLOSE takes the frame's usual close path, where it can still refuse. The frame
    // and this page may be gone when the call returns, so nothing may use members after it.
    if (parent != NULL && (parent->GetStyle() & WS_CHILD) == 0)
        parent->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---------------------------------------------------------------------------
// File button

CExtRibbonButtonFile::CExtRibbonButtonFile(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtRibbonButtonGallery(bar, cmdId, style), m_nFileState(0)
{
    ModifyStyle(0, kStyleSeparator);
    m_wndGallery.SetInRibbon(false);
}

CString CExtRibbonButtonFile::GetText() const
{
    return ExtCustomizeText(kIdsFile, _T("File"));
}

// The node is looked up on each call: the first file node directly under the ribbon root. Without
// a ribbon page or root the result is NULL.
CExtCustomizeCmdTreeNode* CExtRibbonButtonFile::GetCmdNode(bool bInitial) const
{
    (void)bInitial;
    CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonPage, GetBar());
    CExtRibbonNode* root = page != NULL ? page->GetRibbonRoot() : NULL;
    for (int i = 0; root != NULL && i < root->GetNodeCount(); ++i)
        if (CExtRibbonNodeFile* file = DYNAMIC_DOWNCAST(CExtRibbonNodeFile, root->GetNodeAt(i)))
            return file;
    return NULL;
}

CSize CExtRibbonButtonFile::MeasureRibbonButton(CDC& dc, int mode)
{
    (void)mode;
    CExtToolControlBar* bar = GetBar();
    CFont* font = bar != NULL ? bar->GetFont() : NULL;
    // The DC belongs to the caller, so the old font is put back after measuring. A text of 24 by
    // 13 gives a button of 40 by 21.
    CFont* old = font != NULL ? dc.SelectObject(font) : NULL;
    CRect r(0, 0, 0, 0);
    dc.DrawText(GetText(), &r, DT_CALCRECT | DT_SINGLELINE);
    if (old != NULL)
        dc.SelectObject(old);
    return CSize(r.Width() + 16, r.Height() + 8);
}

CSize CExtRibbonButtonFile::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    (void)sizePreCalc, (void)bHorz;
    // In the caption the button keeps the size it already has instead of being measured from its
    // text.
    if ((m_nFileState & stateInCaption) != 0)
        return Size();
    SetSize(MeasureRibbonButton(dc, 1));
    return Size();
}

// The target and the missing-handler flag are ignored, so the button's state does not depend on
// whether a command handler exists.
void CExtRibbonButtonFile::OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex)
{
    (void)pTarget, (void)bDisableIfNoHandler, (void)nIndex;
    ModifyStyle(0, kStyleDisabled);
}

void CExtRibbonButtonFile::Paint(CDC& dc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm == NULL || !IsVisible())
        return;
    const CString text = GetText();
    PaintPush(*pm, dc, Rect(), text, NULL, false, IsHover(), IsPressed(), !IsDisabled());
}

// Gives the button's centre in screen coordinates; without a bar window the point stays in bar
// coordinates.
CPoint CExtRibbonButtonFile::KeyTipGetGuideLines() const
{
    CPoint centre = Rect().CenterPoint();
    if (CExtToolControlBar* bar = GetBar())
        if (bar->GetSafeHwnd() != NULL)
            bar->ClientToScreen(&centre);
    return centre;
}

CExtRibbonGalleryPopupMenuWnd* CExtRibbonButtonFile::NewGalleryPopup()
{
    CExtRibbonGalleryPopupMenuWnd* popup = new CExtRibbonGalleryPopupMenuWnd(GetBar()->GetSafeHwnd(), this);
    // The constructor starts with the keyboard in the gallery; the file menu trades that for the
    // side-by-side layout.
    popup->ModifyGalleryFlags(CExtRibbonGalleryPopupMenuWnd::flagFileMenuLayout,
                              CExtRibbonGalleryPopupMenuWnd::flagKeyboardInGallery);
    return popup;
}

bool CExtRibbonButtonFile::PreparePopup(CExtRibbonGalleryPopupMenuWnd* popup, CPoint& point, UINT& flags,
                                        CRect& exclude, bool& excludeValid)
{
    CExtToolControlBar* bar = GetBar();
    CExtRibbonNodeGallery* node = GetGalleryNode();
    // A menu already being tracked from a button of this bar blocks a second one.
    if (CExtToolControlBar::g_bMenuTracking && bar->GetMenuTrackingButton() >= 0)
        return false;
    CExtRibbonBar* ribbon = DYNAMIC_DOWNCAST(CExtRibbonBar, bar);
    if (ribbon != NULL)
        point = ribbon->TranslateFileButtonPoint(point);
    // One dropped coordinate is enough to refuse the popup.
    if (point.x == kOffCaption || point.y == kOffCaption)
        return false;
    exclude = Rect();
    bar->ClientToScreen(&exclude);
    // The incoming point has only decided whether to open; the menu is anchored at the button's
    // lower left corner. This comes before the overlap is taken off, so with a button bottom of 40
    // and an overlap of 10 the anchor stays at 40 while the excluded area ends at 30.
    point = CPoint(exclude.left, exclude.bottom);
    // Over an integrated caption the menu may reach up into the button.
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (ribbon != NULL && pm != NULL && ribbon->IsCaptionIntegrated())
        exclude.bottom -= pm->GetRibbonCaptionOverlap(ribbon);
    excludeValid = true;
    popup->m_sizeControl = node->m_sizeControl;
    popup->m_hWndCmdReceiver = bar->GetSafeHwnd();
    flags |= CExtPopupMenuWnd::kTrackRibbonFileMenu | CExtPopupMenuWnd::kTrackRibbonOptions |
             CExtPopupMenuWnd::kTrackRibbonExit;
    if (CExtRibbonNodeFile* file = DYNAMIC_DOWNCAST(CExtRibbonNodeFile, node))
    {
        // Slot 0 of the node's key tips belongs to the options button and slot 1 to the exit
        // button.
        popup->m_keyTipOptions.AssignFromOther(file->KeyTips[0]);
        popup->m_keyTipExit.AssignFromOther(file->KeyTips[1]);
    }
    return true;
}
