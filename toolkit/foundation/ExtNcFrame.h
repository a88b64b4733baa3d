// The themed non-client frame: CExtNcFrameImpl draws a window's caption and
// borders through the installed theme and answers its hit tests, caption
// buttons, system commands and placement; CExtNCW<T> mixes it into a window
// class T; CExtPmBridgeNC keeps it in line with theme and system changes.
// All geometry and drawing come from the paint manager's frame operations;
// a theme that declines them (the base theme), high contrast and desktop
// composition leave the system frame in place.
// The caption tip window and the in-place OLE query are narrow seams here
// (ExtNcFrameSeams.h) until their own areas exist.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <type_traits>

#include "ExtNcFrameSeams.h"
#include "paint/ExtCmdIcon.h"
#include "paint/ExtPmBridge.h"

class CExtNcFrameImpl;

// The frame's link to the paint-manager holder: registered for the frame
// object's lifetime. Display and theme changes schedule one resynchronisation
// per window after a delay on a one-shot timer instead of sleeping on the
// user-interface thread; further changes before it runs are coalesced.
class CExtPmBridgeNC : public CExtPmBridge
{
public:
    explicit CExtPmBridgeNC(CExtNcFrameImpl* owner = NULL);
    ~CExtPmBridgeNC() override;

    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override;
    CExtPaintManager* GetPaintManager() override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;
    void OnSysColorChange(CExtPaintManager* pm, CWnd* wnd) override;
    void OnSettingChange(CExtPaintManager* pm, CWnd* wnd, UINT flags, LPCTSTR section) override;
    void OnDisplayChange(CExtPaintManager* pm, CWnd* wnd, INT bitsPerPixel, INT width, INT height) override;
    void OnThemeChanged(CExtPaintManager* pm, CWnd* wnd, WPARAM wParam, LPARAM lParam) override;
    // Brings style, region and frame of the host in line with the theme;
    // false without owner or host window.
    virtual bool ResyncNcFrame();

    // Schedules ResyncNcFrame after delayMs (0: at once, synchronously). A
    // pending one is replaced, so a burst of changes resynchronises once.
    void ScheduleResync(UINT delayMs);
    bool IsResyncPending() const { return m_nResyncTimer != 0; }
    void CancelResync();

    CExtNcFrameImpl* m_pOwner;
    // Waits before the resynchronisation after a display or theme change
    // (the system settles its metrics first); only on Vista or later.
    UINT m_nDisplayChangeDelayMs;
    UINT m_nThemeChangeDelayMs;
    // Upper bound of the rounds that flush pending size and position messages.
    int m_nMaxFlushRounds;

private:
    static void CALLBACK OnResyncTimer(HWND, UINT, UINT_PTR id, DWORD);
    UINT_PTR m_nResyncTimer;
};

class CExtNcFrameImpl
{
public:
    // A window lying in the caption area that takes part in painting, hit
    // testing and placement. Nothing in this program installs one; the
    // frame honours the hooks listed here where they are cheap to honour.
    class IExtNcFrameImplBridge
    {
    public:
        virtual ~IExtNcFrameImplBridge() {}
        virtual HWND GetBridgeHwnd() const = 0;
        virtual bool IsCaptionBridged() const = 0;
        virtual void OverPaint(CDC& dc, int wl, int wt, int wr, int wb, int cl, int ct, int cr, int cb) = 0;
        virtual void PaintCaptionText(CDC& dc, LPCTSTR text, const RECT& rect) = 0;
        virtual HRGN GetRegion() = 0;
        virtual HRGN GetSizingRegion() = 0;
        virtual bool GetCaptionButtonRect(UINT sc, RECT* rect) = 0;
        virtual bool GetHitTestRect(RECT& rect, UINT hitCode, bool screen, bool layoutH, bool layoutV, MINMAXINFO* mmi,
                                    const RECT* windowRect) = 0;
        virtual bool GetIconRect(RECT& rect) = 0;
        virtual bool GetTextRect(RECT& rect, UINT& drawTextFlags) = 0;
        virtual void OnBeforePlacementChange(WINDOWPLACEMENT& wp) = 0;
        virtual void OnAfterPlacementChange(WINDOWPLACEMENT& wp) = 0;
    };

    // Registered by the toolkit's start-up (RegisteredMessages.h); also
    // registered by name at static initialisation, so they are never 0.
    static UINT g_nMsgFindExtNcFrameImpl; // wParam CExtNcFrameImpl** out, lParam bridge
    static UINT g_nMsgGetWindowPlacement; // wParam WINDOWPLACEMENT*, lParam bool* out
    static UINT g_nMsgSetWindowPlacement; // wParam const WINDOWPLACEMENT*, lParam bool* out

    enum
    {
        // state flags
        NCST_ACTIVE = 0x01,
        NCST_REGION_APPLIED = 0x02,
        NCST_BORDER_FOR_DBLCLK = 0x04,
        NCST_EMULATE_MINMAX = 0x10,
        // frame flags
        NCFF_NORMAL_RECT_KEPT = 0x01,
        NCFF_HOST_CREATED = 0x02,
        NCFF_MDI_NATIVE_FOR_CMD = 0x04,
        // options
        NCOPT_THEMED = 0x01,
        NCOPT_DWM_ALLOWED = 0x02,
        NCOPT_OWN_SIZING = 0x04,
        NCOPT_OWN_MOVING = 0x08,
    };
    static const LONG kNoRect = -32767;

    CExtNcFrameImpl();
    virtual ~CExtNcFrameImpl();

    virtual bool IsNcLocked() const;
    virtual void AdjustNcLock(bool lock);
    virtual DWORD GetSavedStyle() const;
    virtual DWORD GetSavedExStyle() const;
    virtual HWND GetHostHwnd() const = 0;
    virtual CWnd* GetHostWnd() const;
    // Rectangle of one hit-test area, window coordinates unless screen.
    virtual void GetHitTestRect(RECT& rect, UINT hitCode, bool screen = false, bool layoutH = false,
                                bool layoutV = false, MINMAXINFO* mmi = NULL, const RECT* windowRect = NULL);
    // Caption button of a system command, window coordinates; empty for none.
    virtual void GetCaptionButtonRect(RECT& rect, UINT sc);
    virtual void GetCaptionIcon(CExtCmdIcon& icon);
    virtual void RecalcCaptionLayout();
    // Clears the region-applied state unless in DWM mode; returns DWM mode.
    virtual bool ResetRegionState();
    virtual void UpdateWindowRegion(const WINDOWPOS* pwp = NULL);
    virtual bool AdjustMinMaxInfo(MINMAXINFO* mmi);
    virtual LPCTSTR GetCaptionButtonTip(UINT sc);
    virtual bool IsNcFrameThemed() const;
    virtual bool IsDwmFrameMode() const;
    virtual bool IsDwmCaptionBridged() const;
    virtual bool IsNcHandledBySystem() const;
    virtual void GetDwmExtraBorders(RECT& rect) const;
    virtual bool IsHostActive() const;
    virtual bool PreWindowProc(LRESULT& result, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void PostWindowProc(LRESULT& result, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual bool IsMinMaxEmulated() const;
    virtual bool RecalcFrame();
    virtual void AttachToHostWindow();
    virtual void DetachFromHostWindow();
    virtual bool IsSysCommandAvailable(UINT sc) const;
    virtual void UpdateNcCursor(POINT point, UINT hitCode, bool checkWindowFromPoint);
    virtual CExtPaintManager* GetPaintManager() const;
    virtual void PaintNcArea(CDC& dc, bool outerCall);
    virtual void SetupDwmAttributes();
    virtual bool GetWindowPlacement(WINDOWPLACEMENT& wp) const;
    virtual bool SetWindowPlacement(const WINDOWPLACEMENT& wp);
    virtual void AdjustWindowRect(RECT* rect, UINT adjustType);

    bool AreDwmExtraBordersEmpty() const;
    void ClearHitTestRectCache();
    IExtNcFrameImplBridge* GetBridge() const { return m_pBridge; }
    CExtPmBridgeNC& GetPmBridge() { return m_bridge; }
    IExtNcCaptionTip* GetCaptionTip() const { return m_pCaptionTip; }
    UINT GetHoveredButton() const { return m_nHoveredButton; }
    UINT GetPressedButton() const { return m_nPressedButton; }
    int GetLastHitCode() const { return m_nLastHitCode; }
    // The hot (hovered) caption button as a bridge drawing the caption sees
    // it: its rectangle in the bridge window's client coordinates and its hit
    // code; (-1, -1, -1, -1) and -1 when there is none.
    const RECT& GetHotCaptionButtonRect() const { return m_rcBridgeDirty; }
    int GetHotCaptionButtonCode() const { return m_nLastHitCode; }
    // Forgets the hot button: its rectangle is repainted in the bridge and a
    // hovered button that is not pressed loses its hover.
    void ClearHotCaptionButton();
    // Re-evaluates the hovered caption button at a screen point; a bridge
    // calls it for the mouse moves it passes on, since the host then has no
    // capture that would track the pointer leaving the button.
    void RetrackCaptionButtons(POINT screenPoint);

    // Placement of any window: a themed one answers with its remembered
    // normal rectangle and emulates a maximize. False for no window.
    static bool QueryWindowPlacement(HWND hwnd, WINDOWPLACEMENT& wp);
    static bool ApplyWindowPlacement(HWND hwnd, const WINDOWPLACEMENT& wp);
    // Shows the host with a show command; a themed frame then applies the
    // placement anew when the show state or visibility changed (which
    // emulates a maximize). False without a host window.
    bool ShowHostWindow(int nCmdShow);
    // "left,top,right,bottom,showCmd,flags" in the application profile.
    static bool LoadWindowPlacementFromProfile(HWND hwnd, LPCTSTR section, LPCTSTR entry, bool forceHidden = false);
    static bool SaveWindowPlacementToProfile(HWND hwnd, LPCTSTR section, LPCTSTR entry);
    static CExtNcFrameImpl* FindNcFrameImpl(HWND hwnd, IExtNcFrameImplBridge* bridge = NULL);
    // Tip text of a caption button from the host's system menu ("&" removed,
    // accelerator cut), or the English default; a non-empty text is kept.
    static void LoadCaptionButtonTip(CWnd* host, UINT sc, CString& text);

    // Holds the frame lock for a scope; Release ends it early, once.
    class NcLockGuard
    {
    public:
        explicit NcLockGuard(CExtNcFrameImpl& impl) : m_impl(impl), m_held(true) { m_impl.AdjustNcLock(true); }
        ~NcLockGuard() { Release(); }
        void Release()
        {
            if (m_held)
                m_impl.AdjustNcLock(false);
            m_held = false;
        }

    private:
        CExtNcFrameImpl& m_impl;
        bool m_held;
    };

protected:
    friend class CExtPmBridgeNC;

    // The maximized rectangle: the work area of the host's monitor as
    // WM_GETMINMAXINFO adjusts it. mmi gets the prepared structure; the
    // return of WM_GETMINMAXINFO (non-zero: the host declined) in *declined.
    void PrepareMinMaxInfo(MINMAXINFO& mmi, bool* declined = NULL) const;
    RECT GetMaximizedRect() const;
    void ApplyThemedStyle();
    void RemoveRegion(BOOL redraw);
    // Caption buttons and hit testing (ExtNcFrameHitTest.cpp).
    POINT CursorInWindow() const;
    UINT ButtonAtPoint(POINT ptWnd);
    void ShowButtonTip(UINT sc);
    void HideButtonTip();
    void InvalidateBridgeDirtyRect();
    // Makes the button of a system command (0: none) the hot one.
    void SetHotCaptionButton(UINT sc);
    bool OnNcHitTest(LRESULT& result);
    bool OnNcMouseMove(LRESULT& result, WPARAM wParam, LPARAM lParam);
    bool OnMouseMove(LRESULT& result);
    bool OnNcLButtonDown(LRESULT& result, WPARAM wParam, LPARAM lParam);
    bool OnLButtonDown(LRESULT& result);
    bool OnLButtonUp(LRESULT& result);
    bool OnNcLButtonDblClk(LRESULT& result, WPARAM wParam, LPARAM lParam);
    // System commands (ExtNcFramePlacement.cpp).
    bool OnSysCommand(LRESULT& result, WPARAM wParam, LPARAM lParam);
    void AfterSysCommand();
    // Own moving and sizing loops (options 3 and 2; off unless a window
    // sets them): modal until a button, key or activation message arrives.
    bool RunMoveLoop(bool sizing, UINT hitCode);
    RECT TrackedRect(bool sizing, UINT hitCode, const RECT& start, POINT from, POINT to) const;
    bool OnNcCalcSize(LRESULT& result, WPARAM wParam, LPARAM lParam);
    void PaintOnWindowDC();
    void PostPrint(UINT msg, WPARAM wParam, LPARAM lParam);

    CMap<UINT, UINT, RECT, const RECT&> m_mapHtRects;
    bool m_bInHitTest;
    CExtPmBridgeNC m_bridge;
    BYTE m_nState;
    DWORD m_dwSavedStyle;
    DWORD m_dwSavedExStyle;
    int m_nLock;
    int m_nSavedShowCmd;
    UINT m_nCursorHit;
    POINT m_ptCursor;
    mutable CExtCmdIcon m_icon;
    RECT m_rcNormal;
    BYTE m_nFrameFlags;
    int m_nLastHitCode;
    RECT m_rcBridgeDirty;
    IExtNcFrameImplBridge* m_pBridge;
    BYTE m_nOptions;
    RECT m_rcIcon, m_rcText, m_rcHelp, m_rcClose, m_rcMaximize, m_rcMinimize;
    UINT m_nHoveredButton;
    UINT m_nPressedButton;
    IExtNcCaptionTip* m_pCaptionTip;
    CString m_strTipMinimize, m_strTipMaximize, m_strTipRestore, m_strTipClose;

    void ResetCursorCache();
};

// True when hwnd is still a window and its permanent object is still wnd:
// the step after a call that may have destroyed (and deleted) the host.
bool ExtNcHostSurvived(HWND hwnd, const CWnd* wnd);

// The host obligations shared by every instance of CExtNCW<T>.
template <class T> class CExtNcwHost : public T, public CExtNcFrameImpl
{
public:
    using T::T;
    CExtNcwHost() {}

    HWND GetHostHwnd() const override { return this->m_hWnd; }

protected:
    void PreSubclassWindow() override
    {
        T::PreSubclassWindow();
        AttachToHostWindow();
    }
    void PostNcDestroy() override
    {
        DetachFromHostWindow();
        T::PostNcDestroy(); // a frame deletes itself here
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (!IsNcFrameThemed())
            return T::WindowProc(msg, wParam, lParam);
        LRESULT result = 0;
        if (PreWindowProc(result, msg, wParam, lParam))
            return result;
        const HWND hwnd = this->m_hWnd; // the object may be gone after the call
        result = T::WindowProc(msg, wParam, lParam);
        if (ExtNcHostSurvived(hwnd, this))
            PostWindowProc(result, msg, wParam, lParam);
        return result;
    }
    void CalcWindowRect(LPRECT rect, UINT adjustType = CWnd::adjustBorder) override
    {
        CExtNcFrameImpl::AdjustWindowRect(rect, adjustType);
    }
};

// Frame windows also repaint the caption on title and menu changes and
// activate through placement (so a maximize is emulated).
template <class T, bool isFrame = std::is_base_of<CFrameWnd, T>::value> class CExtNcwLayer : public CExtNcwHost<T>
{
public:
    using CExtNcwHost<T>::CExtNcwHost;
    CExtNcwLayer() {}
};

void ExtNcActivateFrame(CFrameWnd* frame, CExtNcFrameImpl* impl, int nCmdShow, void (*bringToTop)(CFrameWnd*, int));

template <class T> class CExtNcwLayer<T, true> : public CExtNcwHost<T>
{
public:
    using CExtNcwHost<T>::CExtNcwHost;
    CExtNcwLayer() {}

    void OnUpdateFrameTitle(BOOL bAddToTitle) override
    {
        T::OnUpdateFrameTitle(bAddToTitle);
        if (this->GetSafeHwnd() != NULL && ::IsWindow(this->m_hWnd))
            this->SendMessage(WM_NCPAINT);
    }
    void OnUpdateFrameMenu(HMENU hMenuAlt) override
    {
        T::OnUpdateFrameMenu(hMenuAlt);
        if (this->GetSafeHwnd() != NULL && ::IsWindow(this->m_hWnd))
            this->SendMessage(WM_NCPAINT);
    }
    void ActivateFrame(int nCmdShow = -1) override { ExtNcActivateFrame(this, this, nCmdShow, &CallBringToTop); }

private:
    // Virtual, so a frame that overrides BringToTop is honoured.
    static void CallBringToTop(CFrameWnd* frame, int nCmdShow)
    {
        static_cast<CExtNcwLayer*>(frame)->BringToTop(nCmdShow);
    }
};

// A window class T with the themed caption and borders.
template <class T> class CExtNCW : public CExtNcwLayer<T>
{
public:
    using CExtNcwLayer<T>::CExtNcwLayer;
    CExtNCW() {}
};
