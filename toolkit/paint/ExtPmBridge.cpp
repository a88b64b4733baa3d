/*
 * Gives bridged windows their default reaction to a theme change and lets a sink copy its state to
 * its connected peers. A bridge reacts only to its own paint manager; its system-change handlers
 * do nothing unless overridden. A sink saves its state once and passes the same stream to its
 * peers in turn, so the stream must be rewound between them.
 */
#include "ExtPmBridge.h"

#include "PaintManager.h"

void CExtPmBridge::OnPaintManagerChanged(CExtPaintManager* pm)
{
    if (pm != GetPaintManager())
        return;
    HWND h = GetBridgedHwnd();
    if (h == NULL || !::IsWindow(h))
        return;
    // Frame changed: the non-client area is recalculated, then all is redrawn.
    ::SetWindowPos(h, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CExtPmBridge::OnSysColorChange(CExtPaintManager*, CWnd*) {}
void CExtPmBridge::OnSettingChange(CExtPaintManager*, CWnd*, UINT, LPCTSTR) {}
void CExtPmBridge::OnDisplayChange(CExtPaintManager*, CWnd*, INT, INT, INT) {}
void CExtPmBridge::OnThemeChanged(CExtPaintManager*, CWnd*, WPARAM, LPARAM) {}

// ---------------------------------------------------------------------------

CExtPmSynchronizeSink::CExtPmSynchronizeSink() : m_bSynchronizing(false), m_dwOwnerThreadId(::GetCurrentThreadId()) {}

CExtPmSynchronizeSink::~CExtPmSynchronizeSink() {}

DWORD CExtPmSynchronizeSink::GetOwnerThreadId() const
{
    return m_dwOwnerThreadId;
}

bool CExtPmSynchronizeSink::IsSynchronizing() const
{
    return m_bSynchronizing;
}

bool CExtPmSynchronizeSink::IsSameSink(const CExtPmSynchronizeSink* other) const
{
    return other == this;
}

// Identity is asked of each peer through the virtual IsSameSink, so a derived sink can define what
// counts as the same.
INT_PTR CExtPmSynchronizeSink::FindSink(const CExtPmSynchronizeSink* peer) const
{
    if (peer == NULL)
        return -1;
    for (INT_PTR i = 0; i < m_arrSinks.GetSize(); ++i)
        if (m_arrSinks[i]->IsSameSink(peer))
            return i;
    return -1;
}

void CExtPmSynchronizeSink::SynchronizeSinks(HGLOBAL hGlobal)
{
    IStream* stream = SaveStateToBlob(hGlobal);
    if (stream == NULL)
        return;
    // A peer may shrink the list while it loads: never read past its end.
    const INT_PTR count = m_arrSinks.GetSize();
    // The count is taken once, so peers added during the loop are not visited.
    for (INT_PTR i = 0; i < count && i < m_arrSinks.GetSize(); ++i)
    {
        m_arrSinks[i]->LoadStateFromBlob(stream);
        // Loading moves the stream position. If rewinding fails the loop ends, since the next peer
        // would start reading in the wrong place.
        LARGE_INTEGER zero = {};
        if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, NULL)))
            break;
    }
    stream->Release();
}
