/*
 * Draws and drives push buttons, check boxes and radio buttons whose windows are all owner-drawn,
 * while the object holds the real type, the check value and the hover, pushed and tracking bits.
 * Mouse and key messages change those bits and end in OnClick, which toggles a check, opens the
 * drop-down menu or sends BN_CLICKED to the parent. Painting turns the same bits into a record for
 * the paint manager. Changes of look are wrapped in a capture before and an animation start after.
 * A command may destroy the button, so code that goes on after one first checks that the object is
 * still there.
 */
#include "ExtButton.h"

#include "ExtControlHelpers.h"

#include <afxext.h>

#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupSeams.h"
#include "ExtCmdManager.h"
#include "ExtPopupSeam.h"
#include "ExtToolBarTip.h"
#include "PaintManager.h"

namespace
{
// The type is the low four bits of the style. The BS_ values there are numbers, not flags, so they
// are compared for equality and never masked against each other.
bool IsCheckType(int type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// A type that is in neither this list nor the one above, such as a group box, gets no reaction
// from OnClick.
bool IsPushType(int type)
{
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW;
}

// Tells whether a window is a default push button. A toolkit button carries BS_OWNERDRAW in its
// style bits, so the object must be asked; for any other window the style is the answer.
bool IsDefaultButtonWindow(HWND h)
{
    if (CExtButton* b = DYNAMIC_DOWNCAST(CExtButton, CWnd::FromHandlePermanent(h)))
        return b->GetButtonType() == BS_DEFPUSHBUTTON;
    return (::GetWindowLong(h, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
}
} // namespace

IMPLEMENT_DYNCREATE(CExtButton, CButton)

CExtButton* CExtButton::g_pBtnPaintedAsChildBackground = NULL;
// Set by PaintIntoPopupMenu around its PaintButton call and cleared right after it.
CExtButton* CExtButton::g_pBtnPaintedForMenu = NULL;

// COLORREF(-1) stands for "no colour of its own", and icon alignment -1 lets GetIconAlignment
// decide from the text. Behaviour 3 switches on both bits: 0x01 enables the mnemonic, 0x02 sends a
// mnemonic click to the arrow part. The low four bits of the menu track flags hold the alignment
// that a docked bar may replace.
CExtButton::CExtButton()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL), m_nMenuOptions(0), m_nMenuTrackFlags(4), m_nPopupMenuOption(0),
      m_nTipStyle(4), m_nBehaviour(3), m_nIconAlignment(-1), m_rcIconMargins(3, 3, 3, 3), m_rcTextMargins(3, 3, 3, 3),
      m_nCommandOptions(0), m_nFocusSpacing(0), m_nButtonType(0), m_nCheck(0),
      m_nStateFlags(STATE_FOCUS_RECT | STATE_FLAT_BORDER), m_nPressedPart(PART_NONE), m_hCursor(NULL),
      m_clrBackground(COLORREF(-1)), m_clrTextDisabled(COLORREF(-1)), m_clrTextNormal(COLORREF(-1)),
      m_clrTextHover(COLORREF(-1)), m_clrTextPressed(COLORREF(-1)), m_bToolTipEnabled(false)
{
}

CExtButton::~CExtButton()
{
    // The button owns this cursor: SetCursorResource stores either a privately loaded one or a
    // copy, never a shared system handle.
    if (m_hCursor != NULL)
        ::DestroyCursor(m_hCursor);
}

bool CExtButton::IsEffectivelyEnabled() const
{
    // No OLE control can be in design mode here: the window's state counts.
    return m_hWnd != NULL && ::IsWindowEnabled(m_hWnd);
}

void CExtButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The style is read before it is overwritten below, because afterwards the type bits say only
    // BS_OWNERDRAW.
    DWORD style = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    m_nButtonType = (int)(style & 0x0F);
    // MFC calls this method before it installs its own window procedure, so the current procedure
    // is still the native one and can report the check it holds. From then on WindowProc answers
    // BM_GETCHECK out of m_nCheck.
    m_nCheck = (int)::CallWindowProc((WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC), m_hWnd, BM_GETCHECK, 0, 0);
    if (!IsCheckType(m_nButtonType))
        m_nCheck = 0;
    // The control becomes owner-drawn; the object keeps its type.
    ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)((style & ~0x0Fu) | BS_OWNERDRAW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    ::PostMessage(m_hWnd, WM_ENABLE, IsEffectivelyEnabled(), 0);
    ResetAnimationClient();
}

// ---------------------------------------------------------------------------
// Animation

void CExtButton::ResetAnimationClient()
{
    ResetToWindow(this);
}

const CExtAnimationParameters* CExtButton::GetAnimationParameters(int type) const
{
    CExtButton* self = const_cast<CExtButton*>(this);
    // The pointer is converted to the client base before it becomes an LPARAM. With several base
    // classes that address can differ from the button's own, so a receiver has to cast back to the
    // same base type.
    return g_PaintManagerHolder->GetAnimationParameters(type, self, (LPARAM) static_cast<CExtAnimationClient*>(self),
                                                        0);
}

// Animation frames come from the ordinary painter and show whatever the state bits say at that
// moment. The bits therefore have to change between the two captures, or both frames look alike.
void CExtButton::OnPaintAnimationFrame(CDC& dc, const RECT&, bool, int)
{
    PaintButton(dc, false, false);
}

void CExtButton::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // The icon's state images are dropped before the base class handles the new paint manager.
    m_icon.ClearStateImages();
    CExtAnimationSingleton::OnPaintManagerChanged(pm);
}

// First half of a look change: call this, change the state bits, then pass the result to
// AnimationStartAfter with the same type. It answers false without a visible window, while an
// animation runs, when the type has no steps or when the client area is empty; the change then
// simply happens at once.
bool CExtButton::AnimationCaptureBefore(int type)
{
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || IsAnimationRunning() || GetStepCountFor(type) <= 0)
        return false;
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return false;
    SetRect(rc);
    StartAnimationInSite(false, type); // the current look becomes the from-frame below
    // Success is judged by the picture itself, so a capture that produced none leaves the second
    // half with nothing to do.
    return !m_bmpTo.IsEmpty();
}

void CExtButton::AnimationStartAfter(bool captured, int type)
{
    if (captured && GetSafeHwnd() != NULL)
        StartAnimationInSite(true, type);
}

// Works before the window exists too: the value is kept and the first paint uses it.
void CExtButton::StoreAndInvalidate(COLORREF& field, COLORREF value)
{
    field = value;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtButton::SetDrawFocusRect(bool on)
{
    m_nStateFlags = on ? (m_nStateFlags | STATE_FOCUS_RECT) : (m_nStateFlags & ~STATE_FOCUS_RECT);
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

// An id of -1 removes the button's own cursor, and WM_SETCURSOR then goes to the base class again.
void CExtButton::SetCursorResource(UINT id)
{
    if (m_hCursor != NULL)
        ::DestroyCursor(m_hCursor);
    m_hCursor = NULL;
    if (id == (UINT)-1)
        return;
    m_hCursor = (HCURSOR)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_CURSOR, 0, 0, 0);
    // An id missing from the resources is tried as a system cursor. LoadCursor returns a shared
    // handle that must not be destroyed, so a copy is kept, which the destructor can release like
    // a loaded one.
    if (m_hCursor == NULL)
        m_hCursor = (HCURSOR)::CopyIcon(::LoadCursor(NULL, MAKEINTRESOURCE(id)));
}

// An id of 0 means that there is no icon for that state. Negative sizes become 0, and LoadImage
// then uses the size stored in the resource. The loaded handles pass to LoadIconsFromHandles,
// which destroys them.
void CExtButton::LoadIcons(UINT idHover, UINT idNormal, UINT idDisabled, UINT idPressed, int cx, int cy)
{
    cx = cx < 0 ? 0 : cx;
    cy = cy < 0 ? 0 : cy;
    auto load = [&](UINT id)
    {
        return id == 0 ? (HICON)NULL
                       : (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, cx, cy, 0);
    };
    LoadIconsFromHandles(load(idHover), load(idNormal), load(idDisabled), load(idPressed));
}

// Takes over the four handles: they are destroyed before it returns, whether or not they were
// used. The caller must not touch them afterwards, nor pass the same handle for two states.
void CExtButton::LoadIconsFromHandles(HICON hover, HICON normal, HICON disabled, HICON pressed)
{
    m_icon.Empty();
    // Without a normal icon the hover icon becomes the base picture.
    if (HICON first = normal != NULL ? normal : hover)
        m_icon.AssignFromHICON(first, true);
    // Hover is listed as an extra only beside a normal icon. Given hover alone, it already serves
    // as the base picture and its explicit flag stays off.
    struct Extra
    {
        HICON icon;
        CExtBitmap& image;
        DWORD flag;
    } extras[] = {
        {hover != NULL && normal != NULL ? hover : NULL, m_icon.m_bmpHover, CExtCmdIcon::eFlagHoverExplicit},
        {disabled, m_icon.m_bmpDisabled, CExtCmdIcon::eFlagDisabledExplicit},
        {pressed, m_icon.m_bmpPressed, CExtCmdIcon::eFlagPressedExplicit},
    };
    // The explicit flag is set only after the picture was really taken over, so a failed
    // conversion leaves the state unmarked.
    for (Extra& e : extras)
        if (e.icon != NULL && e.image.AssignFromHICON(e.icon))
            m_icon.m_dwFlags |= e.flag;
    for (HICON h : {hover, normal, disabled, pressed})
        if (h != NULL)
            ::DestroyIcon(h);
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

// ---------------------------------------------------------------------------
// Parts

void CExtButton::GetPartRects(CRect& main, CRect& arrow) const
{
    // An unsplit button is all main part with an empty arrow. In a split one the arrow takes the
    // rightmost 11 pixels: with a client width of 80, main runs from 0 to 69 and the arrow from 69
    // to 80.
    GetClientRect(&main);
    arrow.SetRectEmpty();
    if (!(m_nStateFlags & STATE_SPLIT))
        return;
    arrow = main;
    arrow.left = main.right - (5 + 6);
    main.right = arrow.left;
}

// PtInRect leaves out the right and bottom edges, so the shared border column belongs to the arrow
// alone. In the example above, x = 68 is main and x = 69 is arrow.
int CExtButton::GetPartAtPoint(CPoint client) const
{
    CRect main, arrow;
    GetPartRects(main, arrow);
    if (main.PtInRect(client))
        return PART_MAIN;
    if (arrow.PtInRect(client))
        return PART_ARROW;
    return PART_NONE;
}

int CExtButton::GetPartUnderCursor() const
{
    POINT pt;
    // The real cursor position is used, not the message's. While the mouse is captured, moves
    // arrive from anywhere, and WindowFromPoint is what reveals that the pointer is outside or
    // over a window covering the button.
    if (!::GetCursorPos(&pt) || ::WindowFromPoint(pt) != m_hWnd)
        return PART_NONE;
    if (!(m_nStateFlags & STATE_SPLIT))
        return PART_MAIN;
    ScreenToClient(&pt);
    return GetPartAtPoint(pt);
}

// ---------------------------------------------------------------------------
// Clicks

bool CExtButton::IsClickStillAlive(HWND self) const
{
    // IsWindow alone is not enough, since a handle can be reused for a new window; the permanent
    // map must still lead to this object. No member is read here, and the caller has to save the
    // handle before it sends the command.
    return ::IsWindow(self) && CWnd::FromHandlePermanent(self) == this;
}

// Returns false when the button did not survive its own command; the caller must then leave
// without touching a member. The id is read at the time of sending, so a command just taken from
// the menu goes out under its new number.
bool CExtButton::SendCommand()
{
    // The parent may close the dialog and destroy (even delete) this button.
    HWND self = m_hWnd;
    HWND parent = ::GetParent(self);
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(self), BN_CLICKED), (LPARAM)self);
    return IsClickStillAlive(self);
}

// The plain two-state change. CExtCheckBox adds the third state, and CExtRadioButton also clears
// its group.
void CExtButton::ToggleCheck()
{
    m_nCheck = m_nCheck == 0 ? 1 : 0;
}

// Common end of mouse, space, Return and mnemonic clicks. selectAny is passed through to the menu;
// arrowPart says that the click was meant for the arrow of a split button.
void CExtButton::OnClick(bool selectAny, bool arrowPart)
{
    if (GetSafeHwnd() == NULL || ::GetParent(m_hWnd) == NULL)
        return;
    if (IsCheckType(m_nButtonType))
    {
        // Toggled before the command goes out, so that a handler asking for the check sees the new
        // state.
        ToggleCheck();
        if (SendCommand())
            Invalidate();
        return;
    }
    if (!IsPushType(m_nButtonType))
        return;
    // An unsplit button opens its menu from anywhere, a split one only from the arrow. A click on
    // the main part of a split button skips this and sends the command.
    if (!(m_nStateFlags & STATE_SPLIT) || arrowPart)
    {
        // A button with a menu sends no plain click from here, even if the menu did not open.
        // After tracking the button may be gone, so nothing follows but the return.
        if (TrackDropDownMenu(selectAny) || HasDropDownMenu())
            return;
    }
    if (SendCommand())
        Invalidate();
}

// Finds the window that should own the drop-down menu and returns the alignment that the dock side
// asks for, or 0 to keep the button's own. The walk goes on past the bar, because a floating bar
// sits in a mini frame higher up.
UINT CExtButton::FindMenuOwner(HWND& owner) const
{
    UINT align = 0;
    owner = ::GetParent(m_hWnd);
    for (CWnd* w = GetParent(); w != NULL; w = w->GetParent())
    {
        if (w->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        {
            // The mini frame of a floating bar is passed over: its parent frame becomes the owner,
            // and the direct parent stays when there is none.
            CWnd* frame = w->GetParentFrame();
            owner = frame != NULL ? frame->GetSafeHwnd() : owner;
            break;
        }
        // The nearest docked bar decides; once an alignment is found, outer bars are ignored and
        // only the search for a mini frame continues.
        if (align != 0 || !w->IsKindOf(RUNTIME_CLASS(CControlBar)))
            continue;
        // A bar's button opens its menu away from the dock side.
        switch (::GetDlgCtrlID(::GetParent(w->m_hWnd)))
        {
        case AFX_IDW_DOCKBAR_LEFT:
            align = 1;
            break;
        case AFX_IDW_DOCKBAR_RIGHT:
            align = 3;
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            align = 6;
            break;
        case AFX_IDW_DOCKBAR_TOP:
        case AFX_IDW_DOCKBAR_FLOAT:
            align = 4;
            break;
        default:
            break;
        }
    }
    // A button without a parent owns its menu itself.
    if (owner == NULL)
        owner = m_hWnd;
    return align;
}

// Returns true once tracking was attempted, whatever was chosen, and false only without a menu.
// When it returns true the button may already be destroyed.
bool CExtButton::TrackDropDownMenu(bool selectAny)
{
    if (!HasDropDownMenu())
        return false;
    HMENU menu = m_menu.GetSafeHmenu();
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
    // Loads the menu's commands into the profile before it opens; TakeMenuCommand later looks up
    // the text and icon of the chosen command in that same profile.
    g_CmdManagerHolder->LoadCommandsFromMenu(profile, menu, false, true, true);
    ExtDropDownTrack_t track = {};
    track.menu = menu;
    track.noProfileUpdate = (m_nMenuOptions & 0x01) != 0;
    UINT align = FindMenuOwner(track.owner);
    track.flags = m_nMenuTrackFlags;
    // Only the low four bits are the alignment, the others stay. With the default flags 4 and a
    // bar docked on the left, (4 & ~0x0F) | 1 gives 1.
    if (align != 0)
        track.flags = (track.flags & ~0x0Fu) | align;
    track.flags |= selectAny ? 0x40 : 0;
    GetWindowRect(&track.exclude);
    track.pt = CRect(track.exclude).CenterPoint();
    // The cookie comes back as the first argument of PaintIntoPopupMenu, which casts it to a
    // button again.
    track.cookie = this;
    track.paint = &CExtButton::PaintIntoPopupMenu;
    SetFocus();
    // Without this state bit no command is asked back, and the button keeps its id. Nothing of the
    // object is used after the call.
    if (!(m_nStateFlags & STATE_MENU_COMMAND))
    {
        track.flags |= 0x20;
        ExtTrackDropDown(track, NULL);
        return true;
    }
    track.flags |= 0x2A0;
    // Saved before tracking, so the check after it does not have to read the handle from an object
    // that may be gone. The test for life comes last in the condition, directly ahead of
    // TakeMenuCommand.
    HWND self = m_hWnd;
    UINT cmd = 0;
    if (ExtTrackDropDown(track, &cmd) && cmd != 0 && IsClickStillAlive(self))
        TakeMenuCommand(cmd);
    return true;
}

void CExtButton::PaintIntoPopupMenu(LPVOID cookie, CDC& dc, CExtPopupMenuWnd&, const RECT& area, int)
{
    CExtButton* button = static_cast<CExtButton*>(cookie);
    if (button == NULL || ::IsRectEmpty(&area) || button->GetSafeHwnd() == NULL)
        return;
    // The area is the button's window rectangle in the menu's coordinates.
    CPoint old = dc.OffsetViewportOrg(area.left, area.top);
    g_pBtnPaintedForMenu = button;
    // The background is left as the menu painted it, and right-to-left drawing is allowed, which
    // the other callers of PaintButton in this class switch off.
    button->PaintButton(dc, true, true);
    g_pBtnPaintedForMenu = NULL;
    dc.SetViewportOrg(old);
}

// Adds the button's menu to another menu as a submenu, labelled with the command's menu text, else
// its tool-bar text, else the button's own text.
bool CExtButton::PutToPopupMenu(CExtPopupMenuWnd* target)
{
    if (!HasDropDownMenu() || target == NULL)
        return false;
    HWND owner = target->m_hWndCmdReceiver;
    // Owned here until InsertPopup succeeds; both failure paths before that delete it.
    CExtPopupMenuWnd* sub = new CExtPopupMenuWnd;
    if (!sub->CreatePopupMenu(owner) || !sub->UpdateFromMenu(owner, &m_menu, true, false, (m_nMenuOptions & 0x01) != 0))
    {
        delete sub;
        return false;
    }
    CString text;
    if (CExtCmdItem* item =
            g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd), (UINT)GetDlgCtrlID()))
        text = !item->m_sMenuText.IsEmpty() ? item->m_sMenuText : item->m_sToolbarText;
    if (text.IsEmpty())
        GetButtonText(text);
    if (!target->InsertPopup(sub, -1, text, m_icon))
    {
        delete sub;
        return false;
    }
    return true;
}

// Follows a choice from the menu: takes the id, perhaps the look as well, then sends the click
// under the new id. The window must still exist when this is called.
void CExtButton::TakeMenuCommand(UINT cmd)
{
    // The chosen command becomes the button's own.
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, (LONG_PTR)cmd);
    // Option bit 0x01 makes the button show the chosen command too. An empty text or icon does not
    // replace the present one.
    if (m_nCommandOptions & 0x01)
    {
        LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
        if (CExtCmdItem* item = g_CmdManagerHolder->GetCommand(profile, cmd))
        {
            CString text = !item->m_sMenuText.IsEmpty() ? item->m_sMenuText : item->m_sToolbarText;
            if (!text.IsEmpty())
                SetWindowText(text);
        }
        CExtCmdIcon* icon = g_CmdManagerHolder->GetCommandIcon(profile, cmd);
        if (icon != NULL && !icon->IsEmpty())
            m_icon = *icon;
    }
    if (SendCommand())
        Invalidate();
}

// A press on a button of a background document brings that document to
// the front first, as a click on its caption would.
void CExtButton::ActivateOwnMdiChild()
{
    if (!IsWindowEnabled())
        return;
    // Outside an MDI child the cast gives NULL and nothing happens. A child that is already active
    // is left alone.
    CMDIChildWnd* child = DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame());
    CMDIFrameWnd* frame = child != NULL ? child->GetMDIFrame() : NULL;
    if (frame != NULL && frame->m_hWndMDIClient != NULL && frame->MDIGetActive() != child)
        child->MDIActivate();
}

void CExtButton::StartPressTracking()
{
    // The pressed part is remembered because the release counts as a click only over the same
    // part; a press on the arrow released on the main part does nothing.
    m_nPressedPart = GetPartUnderCursor();
    m_nStateFlags |= STATE_HOVER | STATE_PUSHED | STATE_TRACKING;
    // Capture brings the button-up message here even if the mouse is released outside the window.
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    Invalidate();
}

// Click by mnemonic. The pushed look is shown for one forced paint: the bit is set, UpdateWindow
// paints at once, the bit is cleared, and the final Invalidate restores the normal look. During an
// animation this is skipped, since the animation frame would be painted instead.
bool CExtButton::OnKeyboardClick()
{
    HWND self = m_hWnd;
    if (!IsAnimationRunning())
    {
        m_nStateFlags |= STATE_PUSHED;
        Invalidate();
        UpdateWindow();
        m_nStateFlags &= ~STATE_PUSHED;
    }
    // Behaviour bit 0x02 aims the click at the arrow, so a split button opens its menu from the
    // keyboard.
    OnClick(true, (m_nBehaviour & 0x02) != 0);
    if (IsClickStillAlive(self))
        Invalidate();
    return true;
}

// Compares a key with the character after the first ampersand in the text. Letter and digit key
// codes equal their upper-case characters, so for "&Save" the character S matches the key code of
// S. An ampersand at the end of the text has no key.
bool CExtButton::IsMnemonicKey(UINT virtualKey) const
{
    if (!(m_nBehaviour & 0x01) || GetSafeHwnd() == NULL)
        return false;
    // With Shift or Ctrl down the key belongs to some other shortcut.
    if ((::GetKeyState(VK_SHIFT) & 0x8000) || (::GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    CString text;
    GetButtonText(text);
    int amp = text.Find(_T('&'));
    if (amp < 0 || amp + 1 >= text.GetLength())
        return false;
    CString next = text.Mid(amp + 1, 1);
    next.MakeUpper();
    return next[0] == (TCHAR)virtualKey;
}

// ---------------------------------------------------------------------------
// Mouse, keys, messages

void CExtButton::OnMouseMoveMsg()
{
    // While the space bar holds the button down, the mouse must not disturb its state.
    if (m_nStateFlags & STATE_SPACE)
        return;
    int part = GetPartUnderCursor();
    bool tracking = (m_nStateFlags & STATE_TRACKING) != 0;
    // No hover look in a window the user is not working in, nor while a menu is open.
    bool hot = ((!tracking && part != PART_NONE) || (tracking && part == m_nPressedPart && part != PART_NONE)) &&
               !ExtGetPopupSeam().isMenuTracking() &&
               CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, true);
    if (hot)
    {
        // Capture is taken for mere hovering as well: without it no further move would arrive
        // after the pointer leaves, and the hover look would stay.
        if (::GetCapture() != m_hWnd)
            CExtMouseCaptureSink::SetCapture(m_hWnd);
        // Further moves inside the same part change nothing and end here.
        if (m_nStateFlags & STATE_HOVER)
            return;
        bool captured = AnimationCaptureBefore(0);
        m_nStateFlags |= STATE_HOVER;
        bool down = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0 || (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
        // Dragging off the button clears PUSHED but keeps TRACKING. Coming back with the mouse
        // button still down therefore shows it pressed again, while plain hovering does not.
        if (down && tracking)
            m_nStateFlags |= STATE_PUSHED;
        else
            m_nStateFlags &= ~STATE_PUSHED;
        AnimationStartAfter(captured, 0);
    }
    else
    {
        // The old look is captured before ReleaseCapture, because WM_CAPTURECHANGED arrives inside
        // that call and leads through WM_CANCELMODE to the clearing of these bits. During a press
        // the capture is kept.
        bool captured = (m_nStateFlags & (STATE_HOVER | STATE_PUSHED)) != 0 && AnimationCaptureBefore(1);
        if (!tracking && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED);
        AnimationStartAfter(captured, 1);
    }
    Invalidate();
    // Other tip styles use the popup tip shown here; style 0 uses the tooltip control that
    // PreTranslateMessage feeds.
    if (m_nTipStyle != 0 && m_bToolTipEnabled && !m_strToolTip.IsEmpty() && !ExtGetPopupSeam().isMenuTracking())
    {
        CRect rc;
        GetWindowRect(&rc);
        ShowTipWindow(GetTipWindow(), rc);
    }
}

void CExtButton::OnLButtonUpMsg()
{
    if (m_nStateFlags & STATE_SPACE)
        return;
    int part = GetPartUnderCursor();
    // Both bits are required. After a press that was dragged away PUSHED is off, and after a
    // cancel both are, so neither ends in a click.
    bool click =
        (m_nStateFlags & (STATE_PUSHED | STATE_TRACKING)) == (STATE_PUSHED | STATE_TRACKING) && part == m_nPressedPart;
    // Copied before the reset below, since the click still needs to know which part was pressed.
    int pressed = m_nPressedPart;
    m_nPressedPart = PART_NONE;
    // Cleared before the capture is released, so the cancel that the release sets off finds no
    // look left to animate.
    m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED | STATE_TRACKING);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate();
    // Comes last, because the click may destroy the button.
    if (click && IsEffectivelyEnabled() && IsWindowVisible())
        OnClick(false, (m_nStateFlags & STATE_SPLIT) && pressed == PART_ARROW);
}

void CExtButton::OnCancelModeMsg()
{
    // Releasing re-enters this method through WM_CAPTURECHANGED. The inner call no longer owns the
    // capture and clears the bits; the outer one then finds none set and starts no second
    // animation.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const BYTE looks = STATE_HOVER | STATE_PUSHED | STATE_TRACKING | STATE_SPACE;
    bool captured = (m_nStateFlags & looks) != 0 && AnimationCaptureBefore(1);
    // STATE_SPACE and STATE_TRACKING go too, so a later key-up or mouse-up after the cancel does
    // not click.
    m_nStateFlags &= ~looks;
    AnimationStartAfter(captured, 1);
    Invalidate();
}

// Handles Space and Return for the focused button and reports them as handled, which keeps them
// from the dialog manager. Space clicks on release like a mouse button, Return on key-down.
bool CExtButton::OnKeyMsg(const MSG* msg)
{
    bool down = msg->message == WM_KEYDOWN;
    if (!IsEffectivelyEnabled() || !IsWindowVisible())
        return true;
    if (msg->wParam == VK_SPACE)
    {
        // Auto-repeat sends more key-downs while the key is held; TRACKING is already set then and
        // they are ignored. A running mouse press blocks the space bar in the same way.
        if (down && !(m_nStateFlags & STATE_TRACKING))
        {
            m_nStateFlags |= STATE_PUSHED | STATE_TRACKING | STATE_SPACE;
            Invalidate();
        }
        else if (!down && (m_nStateFlags & STATE_SPACE))
        {
            // The bits are cleared first, since the click may delete the object.
            m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED | STATE_TRACKING | STATE_SPACE);
            OnClick(true, false);
        }
        return true;
    }
    if (!down)
        return true;
    // Return: the dialog's default push button answers when this one has the focus.
    HWND parent = ::GetParent(m_hWnd);
    if (::GetFocus() == m_hWnd && parent != NULL)
    {
        // Takes the first default push button among the siblings, which can be this button itself,
        // and sends the click in its name. If none is found, the button answers Return with its
        // own click.
        for (HWND c = ::GetWindow(parent, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
        {
            // GetClassName cuts longer names to 15 characters, which cannot turn them into the
            // six-letter name compared below.
            TCHAR cls[16] = {};
            ::GetClassName(c, cls, 16);
            if (_tcsicmp(cls, _T("BUTTON")) != 0 || !IsDefaultButtonWindow(c))
                continue;
            ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(c), BN_CLICKED), (LPARAM)c);
            return true;
        }
    }
    OnClick(true, false);
    return true;
}

BOOL CExtButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control sees the mouse only through relayed messages. Relaying stops while a
    // menu is tracked, so no tip starts then.
    if (m_nTipStyle == 0 && !ExtGetPopupSeam().isMenuTracking() && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    if (pMsg->hwnd == m_hWnd && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE))
        return OnKeyMsg(pMsg);
    // The key-up below clicks; the dialog manager must not click again on the character.
    if ((pMsg->message == WM_CHAR || pMsg->message == WM_SYSCHAR) && pMsg->hwnd == m_hWnd &&
        IsMnemonicKey((UINT)(WORD)(DWORD_PTR)::CharUpper((LPTSTR)(ULONG_PTR)(WORD)pMsg->wParam)))
        return TRUE;
    if ((pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP) && IsMnemonicKey((UINT)pMsg->wParam))
    {
        // The handle is saved because the click may delete the object. The base class is not
        // called afterwards, as it would work on members.
        HWND self = m_hWnd;
        OnKeyboardClick();
        return ::IsWindow(self);
    }
    return CButton::PreTranslateMessage(pMsg);
}

namespace
{
// The toolkit's registered messages by name: the menus and bars that own
// them sit above the buttons.
UINT NamedMessage(UINT& slot, LPCTSTR name)
{
    // RegisterWindowMessage gives the same number for the same name in every caller, so sender and
    // receiver agree without sharing a variable. A failed registration leaves 0 in the slot, and
    // the next call tries again.
    if (slot == 0)
        slot = ::RegisterWindowMessage(name);
    return slot;
}

bool IsMenuMessageForParent(UINT message)
{
    // Slot and name share an index. A new message needs a new name and a larger count in both
    // arrays and in the loop.
    static UINT s_msgs[7] = {};
    static const LPCTSTR s_names[7] = {
        _T("CExtPopupMenuWnd::g_nMsgPrepareMenu"),      _T("CExtPopupMenuWnd::g_nMsgPopupNext"),
        _T("CExtPopupMenuWnd::g_nMsgPopupPrev"),        _T("CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded"),
        _T("CExtPopupMenuWnd::g_nMsgNotifyMenuClosed"), _T("CExtPopupMenuWnd::g_nMsgPopupDrawItem"),
        _T("CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea")};
    for (int i = 0; i < 7; i++)
        if (message == NamedMessage(s_msgs[i], s_names[i]))
            return true;
    return false;
}
} // namespace

// Central dispatch: registered toolkit messages first, then window messages. State and check
// messages are answered from the object, and cases that let the base class run code of others
// check for survival before they touch a member.
LRESULT CExtButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    static UINT s_nMsgContinueTrack = 0, s_nMsgPutToPopupMenu = 0;
    // Registered messages start at 0xC000, so ordinary messages skip the comparisons by name.
    if (message >= 0xC000)
    {
        if (message == NamedMessage(s_nMsgPutToPopupMenu, _T("CExtControlBar::g_nMsgPutToPopupMenu")))
            return PutToPopupMenu(reinterpret_cast<CExtPopupMenuWnd*>(wParam)) ? 1 : 0;
        if (message == NamedMessage(s_nMsgContinueTrack, _T("CExtToolControlBar::g_nMsgContinueTrackMenu")))
        {
            TrackDropDownMenu(lParam != 0);
            return 1;
        }
        // The menu this button shows talks to the button's parent.
        if (IsMenuMessageForParent(message))
        {
            HWND parent = ::GetParent(m_hWnd);
            return parent != NULL ? ::SendMessage(parent, message, wParam, lParam) : 0;
        }
    }
    switch (message)
    {
    case BM_GETCHECK:
        return m_nCheck;
    case BM_SETCHECK:
        // Kept in the object only; the native control is owner-drawn and is not told.
        m_nCheck = (int)wParam;
        Invalidate();
        return 0;
    case BM_SETSTYLE:
        // Changes only the type held by the object. Passed on, the message would replace
        // BS_OWNERDRAW in the window and the control would begin to draw itself. The dialog
        // manager sends it when the default button changes.
        m_nButtonType = (int)(wParam & 0x0F);
        Invalidate();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON;
    case WM_UPDATEUISTATE:
        return 0;
    case WM_TIMER:
        // Timers that the animation does not claim go on to the base class.
        if (OnAnimationTimer((UINT)wParam))
            return 0;
        break;
    case WM_ERASEBKGND:
        // Claims the erase as done: the painting covers the background itself, and a separate
        // erase would flicker.
        return TRUE;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        PaintBuffered(CDC::FromHandle((HDC)wParam), false, false);
        return 1;
    case WM_MOUSEMOVE:
        // Moving onto a tool-bar button while the bar tracks a menu opens this one.
        if (CExtPopupToolbarTracking::Get().IsMenuTracking() && IsKindOfClassNamed(GetParent(), "CExtToolControlBar"))
        {
            TrackDropDownMenu(false);
            return 0;
        }
        OnMouseMoveMsg();
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
    {
        // The base class gets the change first and its result is returned; the relay follows.
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        RelaySystemChange(message, wParam, lParam);
        return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        if (message == WM_LBUTTONDBLCLK)
            m_nCommandOptions = wParam != 0 ? (m_nCommandOptions | 2) : (m_nCommandOptions & ~2);
        if (m_nStateFlags & STATE_SPACE)
            return 0;
        HWND self = m_hWnd;
        ActivateOwnMdiChild(); // the activation may close this document
        if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this)
            StartPressTracking();
        return 0;
    }
    case WM_LBUTTONUP:
        OnLButtonUpMsg();
        return 0;
    case WM_CANCELMODE:
        OnCancelModeMsg();
        return 0;
    case WM_KILLFOCUS:
        SendMessage(WM_CANCELMODE);
        m_nCommandOptions &= ~2;
        break;
    case WM_CAPTURECHANGED:
        // Cancels only if the capture went to another window, so a notice that arrives while this
        // one holds it does not end the press.
        if (::GetCapture() != m_hWnd)
            SendMessage(WM_CANCELMODE);
        break;
    case WM_ACTIVATEAPP:
        if (!wParam)
            SendMessage(WM_CANCELMODE);
        break;
    case WM_SETCURSOR:
        if (m_hCursor != NULL)
        {
            ::SetCursor(m_hCursor);
            // TRUE stops further handling, which would otherwise set the class cursor again.
            return TRUE;
        }
        break;
    case WM_NOTIFY:
    {
        const NMHDR* hdr = (const NMHDR*)lParam;
        if (hdr != NULL && hdr->code == TTN_SHOW && hdr->hwndFrom == m_wndToolTip.GetSafeHwnd())
            m_wndToolTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        break;
    }
    case WM_ENABLE:
    case WM_SIZE:
    {
        HWND self = m_hWnd;
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        // The animation is tied to the client area and the enabled state, so both changes reset
        // it, provided the button survived the base call.
        if (IsClickStillAlive(self))
        {
            ResetAnimationClient();
            Invalidate();
        }
        return result;
    }
    case BM_SETSTATE:
        m_nCommandOptions = wParam != 0 ? (m_nCommandOptions | 2) : (m_nCommandOptions & ~2);
        [[fallthrough]];
    case WM_SETTEXT:
    case WM_WINDOWPOSCHANGED:
    case BM_CLICK:
    case BM_SETIMAGE:
    {
        // BM_CLICK can run a whole click, command included, inside the base call. The handle is
        // saved for that reason, and the repaint happens only if the button is still there.
        HWND self = m_hWnd;
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        if (IsClickStillAlive(self))
            Invalidate();
        return result;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CExtButton::RelaySystemChange(UINT message, WPARAM wParam, LPARAM lParam)
{
    ExtRelaySystemChange(this, message, wParam, lParam);
}

// The native control asks for painting through here because of BS_OWNERDRAW. The requested action
// is ignored: each request repaints the whole button from the object's state.
void CExtButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    PaintBuffered(CDC::FromHandle(item->hDC), false, false);
}

// ---------------------------------------------------------------------------
// Tooltips

void CExtButton::InitToolTip()
{
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        return;
    // Created on first use and left inactive until SetTooltipText decides.
    m_wndToolTip.Create(this);
    m_wndToolTip.Activate(FALSE);
}

void CExtButton::SetTooltipText(LPCTSTR text, bool activate)
{
    CWnd::CancelToolTips();
    m_strToolTip = text != NULL ? text : _T("");
    // For these styles the text and the flag are only stored; ShowTipWindow reads them on a later
    // mouse move. The tooltip control is not created.
    if (m_nTipStyle != 0)
    {
        m_bToolTipEnabled = activate;
        return;
    }
    if (GetSafeHwnd() == NULL)
        return;
    InitToolTip();
    // The tool with id 1 is registered once; later calls only replace its text.
    if (m_wndToolTip.GetToolCount() == 0)
    {
        CRect rc;
        GetClientRect(&rc);
        m_wndToolTip.AddTool(this, m_strToolTip, &rc, 1);
    }
    m_wndToolTip.UpdateTipText(m_strToolTip, this, 1);
    m_wndToolTip.SetMaxTipWidth(-1);
    // A tooltip control breaks lines only when it has a maximum width, so a text with a carriage
    // return gets one, while a single-line text keeps -1, no limit.
    if (m_strToolTip.Find(_T('\r')) >= 0)
        m_wndToolTip.SetMaxTipWidth(GetTooltipMaxWidth(m_strToolTip));
    m_bToolTipEnabled = activate;
    m_wndToolTip.Activate(activate);
}

INT_PTR CExtButton::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CRect tool;
    // The tool rectangle is wanted in the parent's coordinates, so it goes through screen
    // coordinates first.
    GetWindowRect(&tool);
    if (GetParent() != NULL)
        GetParent()->ScreenToClient(&tool);
    // -1 tells MFC that no tool was hit, once the tool-bar tip has taken over.
    return ExtTakeToolBarTip(this, point, pTI, tool) ? -1 : CButton::OnToolHitTest(point, pTI);
}

CExtPopupMenuTipWnd* CExtButton::GetTipWindow() const
{
    return m_nTipStyle != 0 ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtButton::ShowTipWindow(CExtPopupMenuTipWnd* tip, const RECT& screenArea)
{
    if (tip == NULL || !m_bToolTipEnabled || m_strToolTip.IsEmpty())
        return;
    tip->SetText(m_strToolTip);
    tip->SetTipType(m_nTipStyle);
    tip->Show(this, &screenArea, false);
}

void CExtButton::ActivateTooltip(bool activate)
{
    m_bToolTipEnabled = activate;
    if (m_nTipStyle == 0 && m_wndToolTip.GetSafeHwnd() != NULL && m_wndToolTip.GetToolCount() > 0)
        m_wndToolTip.Activate(activate);
}

// ---------------------------------------------------------------------------
// Painting

void CExtButton::GetTextAlignment(int& horizontal, int& second) const
{
    DWORD style = m_hWnd != NULL ? GetStyle() : 0;
    // Both horizontal bits together mean centred, and so does neither, which is a push button's
    // default.
    DWORD h = style & 0x300;
    // Codes run 8, 9, 10 for left, centre, right in the middle row; minus 4 gives the top row,
    // plus 8 the bottom row. BS_RIGHT with BS_TOP gives 10 - 4 = 6. The second value is fixed
    // before that shift, here 18.
    horizontal = h == BS_LEFT ? 8 : h == BS_RIGHT ? 10 : 9;
    second = horizontal + 8;
    DWORD v = style & 0xC00;
    if (v == BS_TOP)
        horizontal -= 4;
    else if (v == BS_BOTTOM)
        horizontal += 8;
}

int CExtButton::GetIconAlignment() const
{
    if (m_nIconAlignment >= 0)
        return m_nIconAlignment;
    CString text;
    GetButtonText(text);
    // Unless set explicitly, an icon alone is centred and an icon beside text stands at the left.
    return text.IsEmpty() ? 9 : 8;
}

HFONT CExtButton::GetButtonFont() const
{
    HFONT font = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    return font != NULL ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

// Chooses the font for one paint. A custom font from the paint manager wins, even over bold. A
// bold copy lives in the caller's CFont, which must therefore outlast the drawing that uses the
// handle.
HFONT CExtButton::MakePaintFont(CFont& owned, bool bold) const
{
    HFONT font = GetButtonFont();
    HFONT custom = font;
    if (g_PaintManagerHolder->QueryCustomFont(custom, const_cast<CExtButton*>(this)) && custom != NULL)
        return custom;
    if (!bold)
        return font;
    LOGFONT lf = {};
    ::GetObject(font, sizeof(lf), &lf);
    // Raises the weight to bold but never lowers it: 400 becomes 700, 900 stays 900.
    lf.lfWeight = lf.lfWeight < FW_BOLD ? FW_BOLD : lf.lfWeight;
    owned.CreateFontIndirect(&lf);
    return (HFONT)owned.GetSafeHandle();
}

// Tries the button's own colour, then the background inherited from the surroundings, then a solid
// colour from the paint manager. Only the inherited one sets transparent; otherwise the caller's
// value stands.
void CExtButton::PaintBackground(CDC& dc, const CRect& rc, bool& transparent)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (m_clrBackground != COLORREF(-1))
    {
        dc.FillSolidRect(&rc, m_clrBackground);
        return;
    }
    if (pm->IsInheritedBackgroundEnabled(this))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        if (pm->PaintBarAreaBackground(true, dc, this))
        {
            transparent = true;
            return;
        }
    }
    dc.FillSolidRect(&rc, pm->GetColor(1000, this));
}

void CExtButton::PaintBuffered(CDC* dc, bool transparentBk, bool rtl)
{
    CRect rc;
    GetClientRect(&rc);
    CExtMemoryDC mem(dc, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    // A running animation supplies the picture. If it paints no frame, the normal button is drawn
    // instead.
    if (IsAnimationRunning() && PaintAnimationFrame(mem))
        return;
    PaintButton(mem, transparentBk, rtl);
}

void CExtButton::MakeCheckGlyph(CExtCmdIcon& glyph) const
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    COLORREF mark = pm->GetColor(1015, const_cast<CExtButton*>(this));
    bool radio = m_nButtonType == BS_RADIOBUTTON || m_nButtonType == BS_AUTORADIOBUTTON;
    // The unchecked state gets an empty icon of the same 24 by 16 size, so the text does not move
    // when the check changes.
    if (m_nCheck == 0)
        glyph.CreateEmptyIcon(COLORREF(-1), 24, 16);
    else if (radio)
        glyph.CreateRadioDotIcon(pm, mark, COLORREF(-1), 24, 16);
    else
        glyph.CreateCheckMarkIcon(pm, mark, COLORREF(-1), 24, 16);
}

// Gathers state, text, font and alignment into one record and leaves the drawing to the paint
// manager. transparentBk keeps what is already on the device context.
void CExtButton::PaintButton(CDC& dc, bool transparentBk, bool rtl)
{
    CRect rc;
    GetClientRect(&rc);
    CString text;
    GetButtonText(text);
    bool enabled = IsEffectivelyEnabled();
    bool pushed = (m_nStateFlags & STATE_PUSHED) != 0;
    bool hover = (m_nStateFlags & STATE_HOVER) != 0 && !ExtGetPopupSeam().isMenuTracking();
    bool focused = ::GetFocus() == m_hWnd && (m_nStateFlags & STATE_FOCUS_RECT);
    bool flat = (GetStyle() & BS_FLAT) != 0;
    DWORD style = GetStyle();
    CExtCmdIcon glyph;
    CExtCmdIcon* icon = &m_icon;
    if (IsCheckType(m_nButtonType))
    {
        // A push-like check button shows its check as a pressed button and needs no glyph.
        if (style & BS_PUSHLIKE)
            pushed = pushed || m_nCheck != 0;
        else
        {
            flat = true;
            focused = false;
            pushed = pushed || (m_nCheck != 0 && !m_icon.IsEmpty());
            // Without an icon of its own the state shows as a glyph, made anew
            // each paint so that it follows the check and the theme.
            if (m_icon.IsEmpty())
            {
                MakeCheckGlyph(glyph);
                icon = &glyph;
            }
        }
    }
    // Inside a control bar the button is drawn flat and without a focus mark.
    if (DYNAMIC_DOWNCAST(CControlBar, GetParent()) != NULL)
        flat = true, focused = false;
    bool transparent = transparentBk;
    // A push button that is hot or pressed gets no background here; its whole face is left to the
    // paint manager.
    if (!transparentBk && !(IsPushType(m_nButtonType) && (hover || pushed)))
        PaintBackground(dc, rc, transparent);
    // Declared at this level because the record holds only the font handle, which must stay valid
    // until PaintPushButton returns.
    CFont bold;
    HFONT font = MakePaintFont(bold, m_nButtonType == BS_DEFPUSHBUTTON);
    int align = 0, second = 0;
    GetTextAlignment(align, second);
    // The pressed look goes to one part only: with the arrow pressed, the main part is passed as
    // not pushed and the arrow as pushed.
    bool arrowPushed = m_nPressedPart == PART_ARROW && pushed;
    CExtPaintManager::PushButtonPaintRec rec(this, true, rc, text, icon, flat, hover, pushed && !arrowPushed, false,
                                             enabled, (m_nStateFlags & STATE_FLAT_BORDER) != 0, focused,
                                             m_nButtonType == BS_DEFPUSHBUTTON, align, font, HasDropDownMenu(), 0,
                                             transparent);
    rec.iconAlign = GetIconAlignment();
    rec.contentMargins = GetContentPadding();
    rec.iconMargins = GetIconMargins();
    rec.textMargins = GetTextMargins();
    rec.focusMode = m_nFocusSpacing;
    rec.separateDropDown = (m_nStateFlags & STATE_SPLIT) != 0;
    rec.dropDownPushed = arrowPushed;
    rec.checked = IsCheckType(m_nButtonType) && m_nCheck != 0;
    rec.bkColor = m_clrBackground;
    rec.textColorDisabled = m_clrTextDisabled;
    rec.textColorNormal = m_clrTextNormal;
    rec.textColorHover = m_clrTextHover;
    rec.textColorPressed = m_clrTextPressed;
    // Mirrored only if the caller allows it and the window itself has a right-to-left layout.
    rec.forceRightToLeft = rtl && (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    rec.multiLine = (style & BS_MULTILINE) != 0;
    g_PaintManagerHolder->PaintPushButton(dc, rec);
}

// ---------------------------------------------------------------------------
// Check box and radio button

IMPLEMENT_DYNCREATE(CExtCheckBox, CExtButton)

CExtCheckBox::CExtCheckBox()
{
    m_rcTextMargins.SetRect(1, 1, 1, 1);
}

void CExtCheckBox::ToggleCheck()
{
    // Three-state boxes cycle 0, 1, 2 and back to 0.
    if (m_nButtonType == BS_3STATE || m_nButtonType == BS_AUTO3STATE)
        m_nCheck = (m_nCheck + 1) % 3;
    else
        m_nCheck = m_nCheck == 0 ? 1 : 0;
}

void CExtCheckBox::GetTextAlignment(int& horizontal, int& second) const
{
    DWORD style = m_hWnd != NULL ? GetStyle() : 0;
    if (style & BS_PUSHLIKE)
    {
        CExtButton::GetTextAlignment(horizontal, second);
        return;
    }
    DWORD h = style & 0x300;
    // Starts in the bottom row, 16 to 18, and shifts up: minus 12 for the top, minus 8 for the
    // middle, which is the default. Unlike a push button, a box without alignment bits is
    // left-aligned, giving 16 - 8 = 8.
    horizontal = h == BS_RIGHT ? 18 : h == BS_CENTER ? 17 : 16;
    second = horizontal;
    DWORD v = style & 0xC00;
    if (v == BS_TOP)
        horizontal -= 12;
    else if (v != BS_BOTTOM)
        horizontal -= 8;
}

// Packs check and look into one number, check + 3 * look, from 0 to 11. Looks are 0 normal, 1
// pressed, 2 hot, 3 disabled. A checked box under the pointer gives 1 + 3 * 2 = 7, a disabled
// undetermined one 2 + 3 * 3 = 11.
int CExtCheckBox::GlyphState() const
{
    int check = IsRadio() ? (m_nCheck != 0 ? 1 : 0) : (m_nCheck > 2 ? 2 : m_nCheck);
    bool hover = (m_nStateFlags & STATE_HOVER) != 0, tracked = (m_nStateFlags & STATE_TRACKING) != 0;
    int look = 0;
    // Order matters: disabled beats all else. A press with the pointer dragged off the box falls
    // through to the hot look.
    if (!IsEffectivelyEnabled())
        look = 3;
    else if (hover)
        look = tracked ? 1 : 2;
    else if (m_nStateFlags & STATE_SPACE)
        look = 1;
    else if (tracked)
        look = 2;
    return check + 3 * look;
}

void CExtCheckBox::PaintButton(CDC& dc, bool transparentBk, bool rtl)
{
    // With BS_PUSHLIKE the box is painted as a button, where the check appears as the pushed look.
    if (GetStyle() & BS_PUSHLIKE)
    {
        CExtButton::PaintButton(dc, transparentBk, rtl);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    bool transparent = transparentBk;
    if (!transparentBk)
        PaintBackground(dc, rc, transparent);
    CFont bold;
    HFONT font = MakePaintFont(bold, false);
    CString text;
    GetButtonText(text);
    int align = 0, second = 0;
    GetTextAlignment(align, second);
    // Either style puts the text to the left of the box.
    bool leftText = (GetStyle() & BS_LEFTTEXT) || (GetExStyle() & WS_EX_RIGHT);
    CExtPaintManager::CheckRadioPaintRec rec(this, GlyphState(), leftText, (GetStyle() & BS_MULTILINE) != 0, rc, text,
                                             (m_nStateFlags & STATE_HOVER) != 0, m_nCheck != 0, IsEffectivelyEnabled(),
                                             ::GetFocus() == m_hWnd && (m_nStateFlags & STATE_FOCUS_RECT), align, font,
                                             transparent);
    rec.textMargins = GetTextMargins();
    rec.bkColor = m_clrBackground;
    rec.textColorDisabled = m_clrTextDisabled;
    rec.textColorNormal = m_clrTextNormal;
    rec.textColorHover = m_clrTextHover;
    // The pressed text colour serves as the checked one here, since the record has no pressed
    // colour filled in.
    rec.textColorChecked = m_clrTextPressed;
    if (IsRadio())
        g_PaintManagerHolder->PaintRadioButton(dc, rec);
    else
        g_PaintManagerHolder->PaintCheckButton(dc, rec);
    OnAfterPaint(dc, rc, &rec);
    g_PaintManagerHolder->OnPaintSessionComplete(this);
}

IMPLEMENT_DYNCREATE(CExtRadioButton, CExtCheckBox)

void CExtRadioButton::ToggleCheck()
{
    // A click never clears a checked radio button; only choosing another member or a BM_SETCHECK
    // does.
    if (m_nCheck != 0)
        return;
    // The others are cleared first. UncheckGroup leaves out this button, whose own check is set
    // directly afterwards.
    UncheckGroup();
    m_nCheck = 1;
}

// Clears the check of the other controls in the dialog group, walking it in both directions. Each
// walk ends at NULL or when it comes round to this button. A disabled button does not touch its
// group.
void CExtRadioButton::UncheckGroup()
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent == NULL || !IsEffectivelyEnabled())
        return;
    for (BOOL previous : {FALSE, TRUE})
    {
        HWND item = ::GetNextDlgGroupItem(parent, m_hWnd, previous);
        while (item != NULL && item != m_hWnd)
        {
            ::SendMessage(item, BM_SETCHECK, 0, 0);
            item = ::GetNextDlgGroupItem(parent, item, previous);
        }
    }
}

// Moves the choice to the next or previous usable radio button. True means that the key is used
// up; false, when there is no other candidate, lets the base class see it.
bool CExtRadioButton::MoveInGroup(bool forward)
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent == NULL)
        return false;
    HWND item = ::GetNextDlgGroupItem(parent, m_hWnd, !forward);
    while (item != NULL && item != m_hWnd)
    {
        // Skips members that are not radio buttons, are hidden or are disabled; the dialog code
        // tells radio buttons of this class and native ones alike.
        if ((::SendMessage(item, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && ::IsWindowVisible(item) &&
            ::IsWindowEnabled(item))
            break;
        item = ::GetNextDlgGroupItem(parent, item, !forward);
    }
    if (item == NULL || item == m_hWnd)
        return false;
    // A target that is already checked changes nothing, though the key still counts as handled.
    if (::SendMessage(item, BM_GETCHECK, 0, 0) == 0)
    {
        UncheckGroup();
        // UncheckGroup skipped this button, so it is cleared separately. Check and focus move
        // before the parent hears of the click, and the command comes last because it may close
        // the dialog.
        SendMessage(BM_SETCHECK, 0, 0);
        ::SendMessage(item, BM_SETCHECK, 1, 0);
        ::SetFocus(item);
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(item), BN_CLICKED), (LPARAM)item);
    }
    return true;
}

BOOL CExtRadioButton::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && ::GetParent(m_hWnd) != NULL)
    {
        bool forward = pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_DOWN;
        bool backward = pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP;
        // Reporting the arrow key as handled keeps the dialog manager from moving the focus a
        // second time.
        if ((forward || backward) && MoveInGroup(forward))
            return TRUE;
    }
    return CExtCheckBox::PreTranslateMessage(pMsg);
}

LRESULT CExtRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without the radio bit, neither MoveInGroup nor the tab-stop walk below would recognise this
    // control as a member.
    if (message == WM_GETDLGCODE)
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    // For a disabled or hidden button the check is just stored, and the tab stops of the group
    // stay as they are.
    if (message != BM_SETCHECK || !IsEffectivelyEnabled() || !IsWindowVisible())
        return CExtCheckBox::WindowProc(message, wParam, lParam);
    LRESULT result = CExtCheckBox::WindowProc(message, wParam, lParam);
    // The checked button is the group's one tab stop.
    HWND parent = ::GetParent(m_hWnd);
    for (BOOL previous : {FALSE, TRUE})
    {
        HWND item = parent != NULL ? ::GetNextDlgGroupItem(parent, m_hWnd, previous) : NULL;
        while (item != NULL && item != m_hWnd)
        {
            // Only unchecked radio buttons lose the tab stop; other controls in the group keep
            // theirs.
            if ((::SendMessage(item, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                ::SendMessage(item, BM_GETCHECK, 0, 0) == 0)
                CWnd::ModifyStyle(item, WS_TABSTOP, 0, 0);
            item = ::GetNextDlgGroupItem(parent, item, previous);
        }
    }
    // This button gains the tab stop with a nonzero check and gives it up with zero. With the
    // second of three buttons being checked, the first and third lose theirs and Tab lands on the
    // second.
    CWnd::ModifyStyle(m_hWnd, wParam != 0 ? 0 : WS_TABSTOP, wParam != 0 ? WS_TABSTOP : 0, 0);
    return result;
}
