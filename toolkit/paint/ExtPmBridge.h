// CExtPmBridge: the window side of the paint-manager link. Every themed
// window carries one; it is registered with the holder while its window
// exists and is told when a theme is installed or a system change relayed.
// CExtPmSynchronizeSink: a sink that pushes its state (which theme is
// installed) to connected peer sinks as an in-memory blob; the holder is one.
#pragma once

#include <afxwin.h>
#include <objidl.h>

class CExtPaintManager;

class CExtPmBridge
{
public:
    virtual ~CExtPmBridge() {}
    virtual void RegisterWithPaintManager() = 0;
    virtual void UnregisterFromPaintManager() = 0;
    virtual HWND GetBridgedHwnd() = 0;
    virtual CExtPaintManager* GetPaintManager() = 0;
    // Default: when pm is this bridge's paint manager and the bridge has a
    // window, re-frames it and redraws it with its children.
    virtual void OnPaintManagerChanged(CExtPaintManager* pm);
    virtual void OnSysColorChange(CExtPaintManager* pm, CWnd* wnd);
    virtual void OnSettingChange(CExtPaintManager* pm, CWnd* wnd, UINT flags, LPCTSTR section);
    virtual void OnDisplayChange(CExtPaintManager* pm, CWnd* wnd, INT bitsPerPixel, INT width, INT height);
    virtual void OnThemeChanged(CExtPaintManager* pm, CWnd* wnd, WPARAM wParam, LPARAM lParam);
};

class CExtPmSynchronizeSink
{
public:
    CExtPmSynchronizeSink();
    virtual ~CExtPmSynchronizeSink();

    virtual DWORD GetOwnerThreadId() const;
    virtual bool IsSynchronizing() const;
    virtual bool IsSameSink(const CExtPmSynchronizeSink* other) const;
    // connect false with NULL: forget every peer.
    virtual bool ConnectSink(CExtPmSynchronizeSink* peer, bool connect = true, bool pushStateNow = true) = 0;
    // The caller owns the returned stream's one reference; NULL on failure.
    virtual IStream* SaveStateToBlob(HGLOBAL hGlobal = NULL) = 0;
    // Reads from the stream's current position; the stream stays the caller's.
    virtual void LoadStateFromBlob(IStream* stream) = 0;
    virtual void SynchronizeSinks(HGLOBAL hGlobal = NULL);

    // Index of the first connected peer that is the given sink, or -1.
    INT_PTR FindSink(const CExtPmSynchronizeSink* peer) const;
    INT_PTR GetSinkCount() const { return m_arrSinks.GetSize(); }

protected:
    bool m_bSynchronizing : 1;
    DWORD m_dwOwnerThreadId;
    CTypedPtrArray<CPtrArray, CExtPmSynchronizeSink*> m_arrSinks;
};
