// CExtHookSink: lets toolkit objects watch and alter the messages of windows
// they do not own. The first sink that attaches to a window subclasses it
// with one shared procedure; every message is then offered to the window's
// sinks in order, then to the saved procedure, then to the sinks again with
// the result. The last sink that leaves (or the window's WM_NCDESTROY)
// restores the saved procedure. User-interface thread only.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExplicitGlobal.h"

class CExtHookSink
{
public:
    struct HookChains_t;
    typedef CArray<CExtHookSink*, CExtHookSink*> HookSinkArray_t;
    typedef CMap<HWND, HWND, HookChains_t*, HookChains_t*> HookChainsMap_t;
    typedef CList<HWND, HWND> HookedWndList_t;

    enum
    {
        flagDetailedHooks = 0x01,   // route by message to the typed handlers
        flagSwallowNcDestroy = 0x02 // WM_NCDESTROY reaches neither later sinks nor the window
    };

    // One record per hooked window, made with plain new.
    struct HookChains_t
    {
        BYTE m_nFlags;                  // bit 0: initial swallow state of a WM_NCDESTROY walk
        HookSinkArray_t m_arrHookSinks; // index 0 sees a message first
        HWND m_hWndHooked;
        WNDPROC m_pWNDPROC; // the procedure that was replaced

        // Offers one message to the sinks and the saved procedure.
        LRESULT Dispatch(UINT nMessage, WPARAM& wParam, LPARAM& lParam);
        // Deletes auto-delete sinks, restores the procedure, drops the map
        // entry; with bDelete also frees the record.
        void DestroyChains(bool bDelete);
    };

    // Window -> record; a window has a record exactly while it is
    // subclassed by HookChainsWndProc.
    static CExtExplicitGlobal<HookChainsMap_t> g_mapHookChains;

    explicit CExtHookSink(bool bEnableDetailedWndHooks = true);
    // Leaves every chain it stands in; restores no procedure (a chain left
    // empty keeps the window subclassed until its WM_NCDESTROY).
    virtual ~CExtHookSink();

    virtual bool IsAutoDeleteHookWndSink();
    virtual LRESULT CallOriginalWndProc(WPARAM wParam, LPARAM lParam);
    virtual LRESULT CallOriginalWndProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    virtual LRESULT CallOriginalWndProc();
    virtual bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam);
    virtual void OnPostHookWndMsg(LRESULT lResult, HWND hWndHooked, UINT nMessage, WPARAM wParam, LPARAM lParam);
    virtual bool OnHookCmdMsg(LRESULT& lResult, HWND hWndHooked, WORD wNotifyCode, WORD wID, HWND hWndCtrl);
    virtual bool OnHookNotifyMsg(LRESULT& lResult, HWND hWndHooked, INT nIdCtrl, LPNMHDR lpnmhdr);
    virtual bool OnHookPaintMsg(LRESULT& lResult, HWND hWndHooked, HDC hDC);
    virtual bool OnHookEraseBackgroundMsg(LRESULT& lResult, HWND hWndHooked, HDC hDC);
    virtual bool OnHookPrintMsg(LRESULT& lResult, HWND hWndHooked, HDC hDC);
    virtual bool OnHookNcPaintMsg(LRESULT& lResult, HWND hWndHooked, HRGN hRgnUpdate);
    virtual void OnHookWndNcDestroy();
    virtual void OnHookWndAttach(HWND hWnd);
    virtual void OnHookWndDetach(HWND hWnd);
    // Attaches (bRemove false; false for a null or dead window) or detaches
    // (true even when the sink was not attached; false for a null handle).
    virtual bool HookWindow(HWND hWnd, bool bRemove = false, bool bAddToHead = false);
    virtual void RemoveAllWindowHooks();

    bool IsWindowHooked(HWND hWnd) const;
    void GetHookedWindows(HookedWndList_t& listHookedWindows) const;

    static LRESULT CALLBACK HookChainsWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    // The window's record, null when it has none.
    static HookChains_t* LookupChains(HWND hWnd);

    BYTE m_nHookSinkFlags;

private:
    CExtHookSink(const CExtHookSink&) = delete;
    CExtHookSink& operator=(const CExtHookSink&) = delete;
};
