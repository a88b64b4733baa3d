// CExtPopupBaseWnd: the base of every toolkit popup (menus, tips). It shows
// a popup with one of eleven reveal effects composed off screen, carries the
// popup's soft-shadow painters and its layered shadow window, answers
// WM_PRINT with the popup's own painting and never takes activation from a
// click (except for an embedded child control). It creates no window itself.
#pragma once

#include <afxwin.h>

#include <time.h>

#include "WndShadow.h"
#include "paint/ExtPmBridge.h"

class CExtPopupBaseWnd : public CWnd, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtPopupBaseWnd)
public:
    enum AnimationType
    {
        atNone = 0,
        atRandom = 1,
        atRoll = 2,
        atSlide = 3,
        atFade = 4,
        atRollAndStretch = 5,
        atSlideAndStretch = 6,
        atNoise = 7,
        atBoxes = 8,
        atCircles = 9,
        atHoles = 10,
        atLastSelectable = 10,
        atInstant = -1, // the prepared picture at once, through the animation machinery
        atExpand = -2   // a menu grows by its newly shown items
    };
    enum
    {
        kAnimationTimer = 666,
        kShowTimer = 669,
        kRepaintTimer = 672,
        kTipKeepTimer = 673,
        kAnimationPeriod = 30,
        kAnimationFirstName = 30358 // string ids of the names of 0..10
    };

    // One visible item of a menu that expands: its rectangle in client
    // coordinates, and whether the expansion revealed it.
    struct ExpandItem
    {
        RECT rcItem;
        bool bRevealed;
    };
    // Where the expand effect copies one item from and to.
    struct ExpandEffectRects_t
    {
        RECT rcSrc, rcDst;
    };

    CExtPopupBaseWnd();
    virtual ~CExtPopupBaseWnd();

    // Display name of a selectable type (0..10): the string table's text in
    // the current language, else the English text; empty for other values.
    static CString GetAnimationName(int type);
    // The class library's context-help cursor (the system's help cursor
    // when the resource is missing).
    static HCURSOR GetContextHelpCursor();

    // Registered messages the menus send to their command receiver.
    static UINT g_nMsgTranslateKeyboardEvent;
    static UINT g_nMsgTranslateMouseClickEvent;
    static UINT g_nMsgTranslateMouseMoveEvent;
    static UINT g_nMsgTranslateMouseWheelEvent;

    // Scales this subsystem's timer periods; 1.0 in the product, tests shorten it.
    static double g_dTimeScale;
    static UINT ScaledPeriod(UINT ms);
    // The animation's clock; tests replace it to control elapsed periods.
    static clock_t (*g_pfnClock)();

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return m_hWnd; }
    CExtPaintManager* GetPaintManager() override;

    BOOL DestroyWindow() override;

    virtual bool IsFadeOutEnabled() const { return false; }
    virtual bool IsRightToLeft() const;
    virtual void* GetCallbackCookie() const { return m_bCallbackEnabled ? m_pCallbackCookie : NULL; }
    virtual bool IsOwnItemPaintCallback() const;
    virtual bool IsCustomizeMode() const { return false; }
    virtual void InitAnimation();
    virtual void StartAnimation();
    virtual void AdjustAnimationType(int& type) { (void)type; }
    virtual void OnAnimationFinished() { FreeAnimationBitmaps(); }
    virtual bool IsShadowEnabled() const;
    virtual bool IsShadowWindowEnabled() const;
    virtual void PaintAnimationFrame(CDC& dc);
    virtual int GetShadowSize() const;
    virtual void DoPaint(CDC* pDC, bool bClientDC) { (void)pDC, (void)bClientDC; }
    virtual void PostDelayedRepaint();
    virtual void GetContentRect(RECT* rect) const;
    virtual bool IsContextHelpMode() const { return false; }

    // Moves r into limit: right edge first, then left, bottom, top.
    static void PushRectInto(CRect& r, const RECT& limit);
    void FreeAnimationBitmaps();
    // The desktop image: the screen under the window, taken before it shows.
    void TakeDesktopImage();
    // The desktop image from the program's own windows beneath, read from
    // their device contexts: no read of the screen, which costs a round
    // trip to the X server per call under Wine.
    void TakeImageOfOwnWindows();
    // Gives a shadow painter its background from the desktop image, if any.
    void ShadowBackgroundFromDesktop(CExtWndShadow& shadow, const RECT& rcWindow, int nSize);

    // The screen rectangle of the owner element; valid with the exclude bit.
    RECT m_rcExcludeArea;
    POINT m_ptRequested;
    bool m_bExcludeAreaValid : 1; // an area was given: m_rcExcludeArea holds it
    bool m_bMenuPlacement : 1;    // the menu is joined to that area
    bool m_bCallbackEnabled : 1;
    bool m_bAnimationDone : 1;
    bool m_bPrinting : 1;
    void* m_pCallbackCookie;
    void* m_pfnItemPaintCallback; // set by menus; compared with the toolkit's own
    int m_nAnimationType;
    int m_nFinishSound;
    DWORD *m_pBitsBefore, *m_pBitsAfter, *m_pBitsFrame;
    int m_nProgress, m_nProgressPrev;
    SIZE m_sizeContent;
    int m_nExcludeSide; // 0 none, 1 below, 2 above, 3 left of, 4 right of the exclude area
    CExtWndShadow m_shadow, m_shadowExclude;
    CExtShadowCtrl m_wndShadow;
    CBitmap m_bmpBefore, m_bmpDesktop, m_bmpAfter, m_bmpFrame;
    HFONT m_hFont;

    // Time of the last animation frame, shared by all popups.
    static clock_t g_tLastFrame;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // One tick of timer 666.
    virtual void OnAnimationTick();
    // Sound kinds are played through the process's sound player.
    static void PlaySoundKind(int kind);

    bool PrepareFirstFrame(CDC& dc, CDC& dcMem, int cx, int cy);
    void PaintPixelEffect(CDC& dc, int cx, int cy);
    void PaintRollOrSlide(CDC& dc, CDC& dcMem);
    void PaintExpand(CDC& dc, CDC& dcMem);
    void ShowExcludeAreaAtOnce(CDC& dc, CDC& dcMem, bool widen);
    bool NeedsPixelImages() const;
    // The menu's visible items for the expand effect, top to bottom; false
    // stops the frame. The base has none (the content is stretched).
    virtual bool GetExpandItems(CArray<ExpandItem, ExpandItem&>& items);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
