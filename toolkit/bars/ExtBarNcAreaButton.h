// Caption buttons of a control bar: the base button (placement, hit test,
// drawing through the theme, tooltips) and the Close, Auto Hide and Menu
// kinds. Every operation is first offered to a hook of the bar, so a bar
// subclass may take single buttons over. The bar owns its buttons.
#pragma once

#include "ExtControlBar.h"

class CExtPopupMenuWnd;

class CExtBarNcAreaButton : public CObject
{
    DECLARE_DYNCREATE(CExtBarNcAreaButton)
public:
    explicit CExtBarNcAreaButton(CExtControlBar* pBar = NULL);
    ~CExtBarNcAreaButton() override {}

    // Bits of m_nButtonFlags.
    enum : BYTE
    {
        kHot = 0x01,
        kPressed = 0x02,
        kDisabled = 0x04,
        // Drawn as open: only while its menu paints the button.
        kOpen = 0x08
    };

    CExtControlBar* GetBar() const { return m_pBar; }
    const CRect& GetRect() const { return m_rcButton; }
    bool IsHover() const { return (m_nButtonFlags & kHot) != 0; }
    bool IsPushed() const { return (m_nButtonFlags & kPressed) != 0; }
    bool IsDisabled() const { return (m_nButtonFlags & kDisabled) != 0; }
    bool IsOpen() const { return (m_nButtonFlags & kOpen) != 0; }
    void SetHoverPushed(bool bHover, bool bPushed)
    {
        m_nButtonFlags = (BYTE)((m_nButtonFlags & ~(kHot | kPressed)) | (bHover ? kHot : 0) | (bPushed ? kPressed : 0));
    }
    // The bar lets each button go this way (it deletes itself).
    virtual void OnNcDestroy() { delete this; }

    // Caption rectangle and caption window rectangle (screen) of the bar.
    bool GetBarNcAreaInfo(CRect* pRcCaption, CRect* pRcWnd = NULL, bool* pbHorz = NULL,
                          bool* pbTextOnCaption = NULL) const;
    bool IsBarFloated() const;
    bool IsBarFixedMode() const { return m_pBar->IsFixedMode(); }

    virtual bool OnQueryVisibility() const;
    virtual void OnNcAreaReposition(CExtBarNcAreaButton* pPrevBtn);
    virtual UINT OnNcAreaHitTest(CPoint point);
    virtual HCURSOR OnNcAreaQueryCursor(CPoint point);
    virtual void OnNcAreaDraw(CDC& dc);
    virtual bool OnNcAreaClicked(CPoint point);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI);
    // Index of the caption glyph in the theme's glyph table; -1: the
    // base button draws nothing.
    virtual int GetGlyph() const { return -1; }
    // Whether the auto-hide slider slides out before this button's click.
    virtual bool IsSlideOutBeforeClick() const { return true; }

protected:
    // The bar's hook first; else fills pTI with the button rectangle, the
    // bar's id and a heap copy of the text (freed by the tip's user); -1
    // when the copy fails.
    INT_PTR DoDefaultToolHitTest(CPoint point, TOOLINFO* pTI, UINT nStringId, LPCTSTR strFallback);
    // A click goes to the bar's hook first; then only one inside counts
    // (clearing hot and pressed).
    enum ClickStart
    {
        kClickByHook,
        kClickOutside,
        kClickInside
    };
    ClickStart StartClick(CPoint point);
    bool IsInside(CPoint point) const { return m_rcButton.PtInRect(point) != FALSE; }
    // The three kinds answer HTMINBUTTON inside, tracking hot and pressed.
    UINT HitTestAsButton(CPoint point);

    CExtControlBar* m_pBar;
    CRect m_rcButton; // caption window coordinates
    BYTE m_nButtonFlags;
};

class CExtBarNcAreaButtonClose : public CExtBarNcAreaButton
{
    DECLARE_DYNCREATE(CExtBarNcAreaButtonClose)
public:
    explicit CExtBarNcAreaButtonClose(CExtControlBar* pBar = NULL) : CExtBarNcAreaButton(pBar) {}
    bool OnQueryVisibility() const override;
    bool OnNcAreaClicked(CPoint point) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    UINT OnNcAreaHitTest(CPoint point) override { return HitTestAsButton(point); }
    int GetGlyph() const override { return 1; }
};

class CExtBarNcAreaButtonAutoHide : public CExtBarNcAreaButton
{
    DECLARE_DYNCREATE(CExtBarNcAreaButtonAutoHide)
public:
    explicit CExtBarNcAreaButtonAutoHide(CExtControlBar* pBar = NULL) : CExtBarNcAreaButton(pBar) {}
    bool OnQueryVisibility() const override;
    // A docked bar's button forgets the hover and press it had in the slider.
    void OnNcAreaReposition(CExtBarNcAreaButton* pPrevBtn) override;
    bool OnNcAreaClicked(CPoint point) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    UINT OnNcAreaHitTest(CPoint point) override { return HitTestAsButton(point); }
    // The pinned look while the bar is shown in the auto-hide slider.
    int GetGlyph() const override;
};

class CExtBarNcAreaButtonMenu : public CExtBarNcAreaButton
{
    DECLARE_DYNCREATE(CExtBarNcAreaButtonMenu)
public:
    explicit CExtBarNcAreaButtonMenu(CExtControlBar* pBar = NULL) : CExtBarNcAreaButton(pBar) {}
    bool OnQueryVisibility() const override;
    bool OnNcAreaClicked(CPoint point) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    UINT OnNcAreaHitTest(CPoint point) override { return HitTestAsButton(point); }
    int GetGlyph() const override { return 3; }
    // The button's menu: the panels submenu and "Add or Remove Buttons",
    // after the frame's pre-notification; false when it stays empty.
    bool BuildMenu(CExtPopupMenuWnd* pMenu, CFrameWnd* pFrame);
    // Paints the button open where its menu covers it (the cookie is the button).
    static void PaintOpenInMenu(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea, int side);
};
