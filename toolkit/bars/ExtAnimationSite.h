// Cross-fade animation of themed items. A client is one visual item with a
// from-frame and a to-frame; a site is the window that owns clients and runs
// one window timer per distinct step time (ids 8700..9699) to advance them;
// a singleton is a window that is its own site and its only client. The
// step count and time of an animation type come from the installed theme,
// else from the client's own values.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "HookSink.h"
#include "paint/ExtBitmap.h"
#include "paint/ExtPmBridge.h"

class CExtAnimationParameters;
class CExtAnimationSite;

class CExtAnimationClient
{
public:
    CExtAnimationClient(CExtAnimationSite* site = NULL, bool enabled = true, bool ncArea = false, int step = 0,
                        int stepCount = 5, int stepTime = 40, const RECT* rect = NULL);
    virtual ~CExtAnimationClient();

    virtual void AnimationLock() { ++m_nLockCount; }
    virtual void AnimationUnlock() { --m_nLockCount; }
    virtual bool IsAnimationLocked() const { return !IsEnabled() || m_nLockCount != 0; }
    virtual CExtAnimationSite* GetSite() const { return m_pSite; }
    virtual void SetSite(CExtAnimationSite* site) { m_pSite = site; }
    virtual CExtBitmap& GetFrameBitmap(bool to) { return to ? m_bmpTo : m_bmpFrom; }
    virtual bool AreFramesEmpty() const { return m_bmpFrom.IsEmpty() && m_bmpTo.IsEmpty(); }
    virtual void ResetFrames();
    virtual int GetStep() const { return m_nStep; }
    virtual void SetStep(int step) { m_nStep = step; }
    virtual int GetStepCount() const { return m_nStepCount; }
    virtual void SetStepCount(int count) { m_nStepCount = count; }
    virtual int GetStepTime() const { return m_nStepTime; }
    virtual void SetStepTime(int ms) { m_nStepTime = ms; }
    virtual bool IsNcArea() const { return m_bNcArea; }
    virtual void SetNcArea(bool ncArea) { m_bNcArea = ncArea; }
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool CanStartAnimation(int type) const;
    virtual const RECT& GetRect() const { return m_rcItem; }
    virtual void SetRect(const RECT& rect) { m_rcItem = rect; }
    virtual bool StartAnimationFromDC(CDC& dc, const RECT& rect, bool start, int type);
    // The owner paints the item's new appearance here.
    virtual void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type)
    {
        (void)dc, (void)rect, (void)start, (void)type;
    }
    virtual void OnFrameCaptured(CExtBitmap& bitmap) { (void)bitmap; }
    virtual void OnAnimationStep();
    // Paints the blended frame; false: the owner paints the item normally.
    virtual bool PaintAnimationFrame(CDC& dc);
    virtual void OnAnimationStarted(int type) { (void)type, m_nStep = 0; }
    virtual void OnAnimationStopped(int type) { m_nStep = GetStepCountFor(type); }
    virtual int GetStepCountFor(int type) const;
    virtual int GetStepTimeFor(int type) const;
    virtual const CExtAnimationParameters* GetAnimationParameters(int type) const;
    virtual int GetAnimationType() const { return m_nAnimationType; }
    virtual void SetAnimationType(int type) { m_nAnimationType = type; }

    // Captures the new appearance through the site window and starts (or stops) the fade.
    void StartAnimationInSite(bool start, int type);
    // Alpha of the to-frame at a step: (step + 1) / count of 255, at most 255.
    static BYTE StepAlpha(int step, int count);

    CExtAnimationSite* m_pSite;
    CExtBitmap m_bmpFrom, m_bmpTo;
    int m_nStep, m_nStepCount, m_nStepTime;
    bool m_bEnabled : 1, m_bNcArea : 1;
    RECT m_rcItem;
    int m_nLockCount;
    int m_nAnimationType;
};

class CExtAnimationSite : public CExtPmBridge
{
public:
    class AnimationHookSink : public CExtHookSink
    {
    public:
        explicit AnimationHookSink(CExtAnimationSite* site) : CExtHookSink(false), m_pSite(site), m_bInstalled(false) {}
        bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;
        CExtAnimationSite* m_pSite;
        bool m_bInstalled;
    };

    explicit CExtAnimationSite(bool enabled = true);
    virtual ~CExtAnimationSite();

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSiteWindow(); }
    CExtPaintManager* GetPaintManager() override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    virtual bool IsAnimationEnabled() const { return m_bAnimationEnabled; }
    virtual void SetAnimationEnabled(bool enabled) { m_bAnimationEnabled = enabled; }
    virtual bool CanAnimate() const { return IsAnimationEnabled() && GetSiteWindow() != NULL; }
    virtual INT_PTR GetClientCount() const { return m_arrClients.GetSize(); }
    virtual CExtAnimationClient* GetClientAt(INT_PTR index) const;
    virtual void InsertClient(INT_PTR index, CExtAnimationClient* client);
    virtual INT_PTR FindClient(const CExtAnimationClient* client) const;
    virtual INT_PTR RemoveClients(INT_PTR index = 0, INT_PTR count = -1, bool bDelete = false);
    virtual HWND GetSiteWindow() const { return NULL; }
    virtual UINT GetFirstTimerId() const { return 8700; }
    virtual UINT GetLastTimerId() const { return 9699; }
    virtual bool StartClientAnimation(CExtAnimationClient* client, int type);
    virtual void StopClientAnimation(CExtAnimationClient* client);
    virtual bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam);
    virtual bool OnAnimationTimer(UINT nTimerId);
    virtual void OnHookInstalled() {}
    virtual void OnHookRemoved() {}
    virtual void InstallHook(bool bAddToHead = false);
    virtual void RemoveHook();
    virtual bool StartClientAnimationLater(CExtAnimationClient* client, int type)
    {
        return StartClientAnimation(client, type);
    }
    virtual void PumpAnimationMessages();
    virtual void OnTimerReleased(UINT nTimerId) { (void)nTimerId; }

    void AddClient(CExtAnimationClient* client) { InsertClient(GetClientCount(), client); }
    bool RemoveClient(CExtAnimationClient* client, bool bDelete = false);
    // The timer the client's running animation uses, 0 when it runs none.
    UINT GetClientTimer(const CExtAnimationClient* client) const;
    bool IsTimerInUse(UINT nTimerId) const;

    CArray<CExtAnimationClient*, CExtAnimationClient*> m_arrClients;
    CMap<CExtAnimationClient*, CExtAnimationClient*, WORD, WORD> m_mapClientTimer;
    CMap<WORD, WORD, WORD, WORD> m_mapPeriodTimer;
    bool m_bAnimationEnabled;
    AnimationHookSink m_hookSink;
};

// A window that is its own animation site and its single client.
class CExtAnimationSingleton : public CExtAnimationSite, public CExtAnimationClient
{
public:
    CExtAnimationSingleton(bool enabled = true, int step = 0, int stepCount = 5, int stepTime = 40,
                           const RECT* rect = NULL);
    virtual ~CExtAnimationSingleton();

    // Stops the animation and starts over on the window's client area (the
    // window of a control that is its own site and client).
    void ResetToWindow(const CWnd* wnd);
};
