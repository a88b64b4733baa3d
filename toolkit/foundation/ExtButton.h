// CExtButton, CExtCheckBox and CExtRadioButton: button controls drawn by the
// paint manager. Subclassing makes the control owner-drawn and keeps its
// type and check state in the object. The press state machine, split
// buttons with a drop-down menu (tracked through the popup seam), Return
// and space keys, access keys, radio groups and the standard tooltip live
// here. The button is its own animation site and client: hover changes
// cross-fade when the theme gives the button animation steps.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxcmn.h>

#include "ExtAnimationSite.h"
#include "ExtCmdIcon.h"
#include "MemoryDC.h"

class CExtPopupMenuWnd;
class CExtPopupMenuTipWnd;

class CExtButton : public CButton, public CExtMouseCaptureSink, public CExtAnimationSingleton
{
    DECLARE_DYNCREATE(CExtButton)
public:
    enum StateBits
    {
        STATE_FOCUS_RECT = 0x01,
        STATE_FLAT_BORDER = 0x02,
        STATE_HOVER = 0x04,
        STATE_PUSHED = 0x08,
        STATE_TRACKING = 0x10,
        STATE_SPACE = 0x20,
        STATE_SPLIT = 0x40,
        STATE_MENU_COMMAND = 0x80,
    };
    enum Part
    {
        PART_NONE = 0,
        PART_MAIN = 1,
        PART_ARROW = 2,
    };

    CExtButton();
    ~CExtButton() override;

    // The button painting itself as the background of one of its child
    // windows, NULL otherwise; set and cleared around that synchronous paint.
    static CExtButton* g_pBtnPaintedAsChildBackground;
    // The button painting itself beneath its open drop-down menu, NULL otherwise.
    static CExtButton* g_pBtnPaintedForMenu;

    virtual bool IsEffectivelyEnabled() const;
    virtual void OnClick(bool selectAny, bool arrowPart);
    virtual bool TrackDropDownMenu(bool selectAny);
    virtual bool HasDropDownMenu() const { return m_menu.GetSafeHmenu() != NULL; }
    // Appends the button's menu to target as a submenu named after the
    // button's command; false without a menu.
    virtual bool PutToPopupMenu(CExtPopupMenuWnd* target);
    virtual bool OnKeyboardClick();
    virtual bool IsMnemonicKey(UINT virtualKey) const;
    virtual void StartPressTracking();
    void ActivateOwnMdiChild();
    virtual void PaintBuffered(CDC* dc, bool transparentBk, bool rtl);
    virtual void PaintButton(CDC& dc, bool transparentBk, bool rtl);
    virtual int GetTooltipMaxWidth(LPCTSTR) const { return 250; }
    virtual void GetButtonText(CString& text) const { GetWindowText(text); }
    virtual HFONT GetButtonFont() const;
    virtual CRect GetContentPadding() const { return CRect(1, 1, 1, 1); }
    virtual void GetTextAlignment(int& horizontal, int& second) const;
    virtual int GetIconAlignment() const;
    virtual CRect GetTextMargins() const { return m_rcTextMargins; }
    virtual CRect GetIconMargins() const { return m_rcIconMargins; }
    // The shared toolkit tip window, NULL with the standard tooltip (tip style 0).
    virtual CExtPopupMenuTipWnd* GetTipWindow() const;
    virtual void ShowTipWindow(CExtPopupMenuTipWnd* tip, const RECT& screenArea);

    // Background callback of the drop-down menu (cookie: the button): paints
    // the button where the menu's area covers it, area in menu coordinates.
    static void PaintIntoPopupMenu(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& area, int side);

    void SetBkColor(COLORREF c) { StoreAndInvalidate(m_clrBackground, c); }
    void SetTextColorDisabled(COLORREF c) { StoreAndInvalidate(m_clrTextDisabled, c); }
    void SetTextColorNormal(COLORREF c) { StoreAndInvalidate(m_clrTextNormal, c); }
    void SetTextColorHover(COLORREF c) { StoreAndInvalidate(m_clrTextHover, c); }
    void SetTextColorPressed(COLORREF c) { StoreAndInvalidate(m_clrTextPressed, c); }
    void SetDrawFocusRect(bool on);
    void SetSplitButton(bool on)
    {
        m_nStateFlags = on ? (m_nStateFlags | STATE_SPLIT) : (m_nStateFlags & ~STATE_SPLIT);
    }
    // The command chosen from the menu becomes the button's command (and,
    // with command-options bit 0, its text and icon).
    void SetMenuCommandMode(bool on)
    {
        m_nStateFlags = on ? (m_nStateFlags | STATE_MENU_COMMAND) : (m_nStateFlags & ~STATE_MENU_COMMAND);
    }
    void SetCursorResource(UINT id);
    // Icons of the resource module (negative sizes count as 0); 0 ids are skipped.
    void LoadIcons(UINT idHover, UINT idNormal, UINT idDisabled, UINT idPressed, int cx, int cy);
    // Normal: the normal icon, else the hover one; the hover image only when
    // both are given. Takes and destroys every handle.
    void LoadIconsFromHandles(HICON hover, HICON normal, HICON disabled, HICON pressed);
    void SetTooltipText(LPCTSTR text, bool activate = true);
    void ActivateTooltip(bool activate);

    // Client rectangles of the main and the arrow part (empty without split).
    void GetPartRects(CRect& main, CRect& arrow) const;
    int GetPartAtPoint(CPoint client) const;
    int GetPartUnderCursor() const;
    int GetButtonType() const { return m_nButtonType; }
    int GetCheckState() const { return m_nCheck; }
    BYTE GetStateFlags() const { return m_nStateFlags; }

    // Animation site and client (types: 0 hover on, 1 hover off).
    HWND GetSiteWindow() const override { return m_hWnd; }
    const CExtAnimationParameters* GetAnimationParameters(int type) const override;
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;
    bool IsAnimationRunning() const { return GetClientTimer(this) != 0; }

    CMenu m_menu;
    BYTE m_nMenuOptions;
    UINT m_nMenuTrackFlags;
    int m_nPopupMenuOption;
    int m_nTipStyle;
    BYTE m_nBehaviour;
    int m_nIconAlignment;
    CRect m_rcIconMargins;
    CRect m_rcTextMargins;
    BYTE m_nCommandOptions;
    int m_nFocusSpacing;
    int m_nButtonType;
    int m_nCheck;
    BYTE m_nStateFlags;
    int m_nPressedPart;
    HCURSOR m_hCursor;
    CToolTipCtrl m_wndToolTip;
    CExtCmdIcon m_icon;
    COLORREF m_clrBackground, m_clrTextDisabled, m_clrTextNormal, m_clrTextHover, m_clrTextPressed;
    CString m_strToolTip;
    bool m_bToolTipEnabled : 1;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // Sends WM_COMMAND to the parent; false when the click destroyed the
    // button (its handle no longer names this object).
    bool SendCommand();
    // The dock-side alignment of a button on a bar (0: keep the stored one)
    // and the menu's owner: the parent, or the frame above a floating bar.
    UINT FindMenuOwner(HWND& owner) const;
    void TakeMenuCommand(UINT cmd);
    // A system change reaching the button goes on to the theme and command holders.
    void RelaySystemChange(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsClickStillAlive(HWND self) const;
    virtual void ToggleCheck();
    void StoreAndInvalidate(COLORREF& field, COLORREF value);
    // Registers the client with its site over the client rectangle, frames empty.
    void ResetAnimationClient();
    // Captures the look before a state change; false while a fade runs or
    // the theme gives no steps (the look then changes at once).
    bool AnimationCaptureBefore(int type);
    void AnimationStartAfter(bool captured, int type);
    void InitToolTip();
    void OnMouseMoveMsg();
    void OnLButtonUpMsg();
    void OnCancelModeMsg();
    bool OnKeyMsg(const MSG* msg);
    void PaintBackground(CDC& dc, const CRect& rc, bool& transparent);
    HFONT MakePaintFont(CFont& owned, bool bold) const;
    // A 24 x 16 check mark, radio dot or blank image for the check state.
    void MakeCheckGlyph(CExtCmdIcon& glyph) const;
};

class CExtCheckBox : public CExtButton
{
    DECLARE_DYNCREATE(CExtCheckBox)
public:
    CExtCheckBox();
    void GetTextAlignment(int& horizontal, int& second) const override;
    void PaintButton(CDC& dc, bool transparentBk, bool rtl) override;
    virtual bool OnAfterPaint(CDC&, const RECT&, void*) { return false; }

protected:
    void ToggleCheck() override;
    virtual bool IsRadio() const { return false; }
    int GlyphState() const;
};

class CExtRadioButton : public CExtCheckBox
{
    DECLARE_DYNCREATE(CExtRadioButton)
public:
    CExtRadioButton() {}
    void UncheckGroup();
    bool MoveInGroup(bool forward);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ToggleCheck() override;
    bool IsRadio() const override { return true; }
};

// The wrappers that SubclassChildControls puts on plain buttons: they live
// exactly as long as their control window.
class CExtButtonDynamic : public CExtSelfDeleting<CExtButton>
{
};
class CExtCheckBoxDynamic : public CExtSelfDeleting<CExtCheckBox>
{
};
class CExtRadioButtonDynamic : public CExtSelfDeleting<CExtRadioButton>
{
};
