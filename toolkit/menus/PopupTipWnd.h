// Tip windows: the shared tool tip of menus and controls
// (CExtPopupMenuTipWnd) in six shapes, and the key tip that labels an item
// with its access key (CExtPopupKeyTipWnd). A tip shows near a target
// rectangle after a delay and hides when the mouse leaves the target, a
// mouse button or Alt goes down, the application deactivates, or on Hide.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExplicitGlobal.h"

#include "PopupBaseWnd.h"
#include "paint/ExtCmdIcon.h"
#include "toolbars/ExtCustomizeTips.h"

class CExtPopupMenuTipWnd : public CExtPopupBaseWnd
{
    DECLARE_DYNCREATE(CExtPopupMenuTipWnd)
public:
    enum
    {
        kTypeNone = 0,
        kTypeBalloonIcon = 1,
        kTypeBalloon = 2,
        kTypeRectIconCursor = 3,
        kTypeRectCursor = 4,
        kTypeRectIconAbove = 5,
        kTypeRectAbove = 6,
        kLeaveTimer = 671,
        kPeriodWatch = 200,
        kNoCentre = -32767
    };

    CExtPopupMenuTipWnd();
    virtual ~CExtPopupMenuTipWnd();

    virtual CString GetText() const { return m_strText; }
    virtual void SetText(LPCTSTR text);
    virtual int GetTipType() const { return m_nTipType; }
    virtual void SetTipType(int type) { m_nTipType = type; }
    int GetShadowSize() const override { return m_nShadowSize; }
    virtual void SetShadowSize(int size);
    virtual bool Show(CWnd* parent, const RECT* target, bool bNoDelay = false, HDWP* pDefer = NULL);
    virtual void Hide();
    virtual int GetEffectiveShadowSize() const;
    // The window region (caller's) and size for the current text and type.
    virtual HRGN CalcRegion(CDC* dc, SIZE* size);

    // False when the window refused its alpha; a tip without one needs none.
    bool ApplyLayeredAlpha();
    static bool ApplyLayeredAlphaToAll(CRuntimeClass* filter = NULL);

    void OnAnimationFinished() override;
    void DoPaint(CDC* pDC, bool bClientDC) override;

    // Every live tip, in creation order.
    static CExtExplicitGlobal<CList<CExtPopupMenuTipWnd*, CExtPopupMenuTipWnd*>> g_listAllTips;

    RECT m_rcAnchor;
    int m_nDelayQuick, m_nDelayNormal;
    CExtCmdIcon m_icon;
    SIZE m_sizeIcon;
    int m_nMarginX, m_nMarginY;
    int m_nBalloonCornerX, m_nBalloonCornerY;
    int m_nTailWidth, m_nTailHeight;
    int m_nIconGap;
    int m_nBalloonAnchorOffset;
    int m_nCursorGap;
    int m_nShadowSize;
    CString m_strText;
    BYTE m_nFlipBits; // bit 0: left / tail on the left; bit 1: below / tail on top
    int m_nTipType;
    CExtWndShadow m_shadowTip;
    BYTE m_nKeyTipBits; // bit 0: key tip; bit 1: layered alpha
    POINT m_ptFixedCentre;
    BYTE m_nAlpha;

protected:
    bool CreateTipWindow(CWnd* parent);
    bool NeedsLayering() const;
    void GetLimitArea(const RECT& rc, RECT& limit) const;
    // The limit area around the parent window, or the exclude area without one.
    void GetParentLimitArea(RECT& limit) const;
    void PlaceRectangular(HRGN rgn, SIZE size);
    void PlaceBalloon(HRGN rgn, SIZE size);
    void ShowKeyTipNow(HDWP* pDefer);
    bool HasIcon() const;
    // The region and size around a measured content rectangle at (0, 0).
    HRGN CalcRegionForContent(CRect r, const RECT& limit, SIZE* size);
    void CreateShadowWindow();
    // One tip at a time: hides this thread's other tips (key tips aside).
    void HideOtherTips();
    bool ShouldHideOnInput() const;
    HFONT TipFont() const;
    CRect TextRectOf(const CRect& client) const;
    // The shape, background and shadow; the rectangle left for the content.
    CRect PaintFrame(CDC* pDC, CExtPaintManager* pm);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    DECLARE_MESSAGE_MAP()
};

class CExtPopupKeyTipWnd : public CExtPopupMenuTipWnd
{
    DECLARE_DYNCREATE(CExtPopupKeyTipWnd)
public:
    CExtPopupKeyTipWnd();
    bool ShowKeyTip(CWnd* parent, int x, int y, LPCTSTR text, bool bEnabled, HDWP* pDefer = NULL);
};

// A rich command tip (caption, text, pictures); fades in.
class CExtPopupScreenTipWnd : public CExtPopupMenuTipWnd
{
    DECLARE_DYNCREATE(CExtPopupScreenTipWnd)
public:
    CExtPopupScreenTipWnd();
    HRGN CalcRegion(CDC* dc, SIZE* size) override;
    void DoPaint(CDC* pDC, bool bClientDC) override;

    CExtCustomizeCmdScreenTip m_cmdScreenTip;
};
