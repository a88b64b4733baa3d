// Thread and module state, handle maps and temporary wrappers.
#include "zvwin_impl.h"

#include <mutex>
#include <vector>

// Maps Win32 handles to C++ wrapper objects and holds the thread and module state behind the Afx
// accessors. FromHandle looks in the permanent maps, then in the calling thread's temporary maps,
// and makes a temporary wrapper when both miss. The permanent maps are shared by all threads under
// one mutex, while temporaries, guards and frames belong to one thread and need no lock.
// Temporaries are deleted in bulk, on request or at the thread's end, so a pointer to one must not
// be kept.
BOOL AFXAPI AfxIsNullObject(const void* p)
{
    return p == NULL;
}

namespace zvwin
{

const wchar_t kSuperProcProp[] = L"ZvWin.SuperProc";

namespace
{

struct PermanentMaps
{
    std::mutex lock;
    std::unordered_map<void*, CObject*> maps[hkCount];
};

PermanentMaps& Permanent()
{
    static PermanentMaps* p = new PermanentMaps; // outlives static destructors
    return *p;
}

// Per-thread: temporary wrappers, live guards of nested loops, frames.
// Kept in fiber-local storage, whose callback frees it when the thread
// ends: C++ thread_local objects with destructors are not reliable in
// threads the runtime did not start itself.
struct ThreadData
{
    // Owned by the thread: DeleteTemps deletes the wrappers but leaves their handles open.
    std::unordered_map<void*, CObject*> temps[hkCount];
    // Head of a linked list that is not owned here; each guard links and unlinks itself.
    LiveGuard* pGuards = nullptr;
    std::vector<CFrameWnd*> frames;
    _AFX_THREAD_STATE state;

    ThreadData() { ZeroMemory(&state, sizeof(state)); }
    ~ThreadData()
    {
        for (int k = 0; k < hkCount; k++)
            DeleteTemps(k);
    }
    void DeleteTemps(int kind);
};

void WINAPI FreeThreadData(void* p)
{
    delete (ThreadData*)p;
}

ThreadData& Data()
{
    // One slot index serves the whole process. A thread's block is made the first time that thread
    // asks for it.
    static DWORD s_index = ::FlsAlloc(&FreeThreadData);
    ThreadData* p = (ThreadData*)::FlsGetValue(s_index);
    if (p == nullptr)
    {
        p = new ThreadData;
        ::FlsSetValue(s_index, p);
    }
    return *p;
}

// Reads like a variable, but each use calls Data() and looks up the calling thread's slot again.
#define t_data Data()

CObject* NewWrapper(HandleKind kind, void* h)
{
    switch (kind)
    {
    case hkWnd:
    {
        CWnd* p = new CWnd;
        p->m_hWnd = (HWND)h;
        return p;
    }
    case hkGdi:
    {
        CGdiObject* p;
        // The handle's real type picks the class, so the wrapper's dynamic type fits the object.
        // Other types get a plain CGdiObject.
        switch (::GetObjectType((HGDIOBJ)h))
        {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            p = new CPen;
            break;
        case OBJ_BRUSH:
            p = new CBrush;
            break;
        case OBJ_FONT:
            p = new CFont;
            break;
        case OBJ_BITMAP:
            p = new CBitmap;
            break;
        case OBJ_REGION:
            p = new CRgn;
            break;
        case OBJ_PAL:
            p = new CPalette;
            break;
        default:
            p = new CGdiObject;
            break;
        }
        p->m_hObject = (HGDIOBJ)h;
        return p;
    }
    case hkDC:
    {
        CDC* p = new CDC;
        p->m_hDC = p->m_hAttribDC = (HDC)h;
        return p;
    }
    case hkMenu:
    {
        CMenu* p = new CMenu;
        p->m_hMenu = (HMENU)h;
        return p;
    }
    case hkImageList:
    {
        CImageList* p = new CImageList;
        p->m_hImageList = (HIMAGELIST)h;
        return p;
    }
    default:
        return NULL;
    }
}

// Empties the wrapper so its destructor does not release the handle.
void ClearWrapper(HandleKind kind, CObject* p)
{
    switch (kind)
    {
    case hkWnd:
        ((CWnd*)p)->m_hWnd = NULL;
        break;
    case hkGdi:
        ((CGdiObject*)p)->m_hObject = NULL;
        break;
    case hkDC:
        ((CDC*)p)->m_hDC = ((CDC*)p)->m_hAttribDC = NULL;
        break;
    case hkMenu:
        ((CMenu*)p)->m_hMenu = NULL;
        break;
    case hkImageList:
        ((CImageList*)p)->m_hImageList = NULL;
        break;
    default:
        break;
    }
}

void ThreadData::DeleteTemps(int kind)
{
    // Swap first: a destructor may make new temporaries.
    std::unordered_map<void*, CObject*> old;
    old.swap(temps[kind]);
    // Wrappers made during this loop land in the emptied live map, so they neither disturb the
    // iteration nor get deleted by it.
    for (auto& e : old)
    {
        ClearWrapper((HandleKind)kind, e.second);
        delete e.second;
    }
}

} // namespace

CObject* LookupPermanent(HandleKind kind, void* h)
{
    if (h == NULL)
        return NULL;
    PermanentMaps& m = Permanent();
    // The lock covers the lookup only. It does not keep the returned object alive afterwards.
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.maps[kind].find(h);
    return it == m.maps[kind].end() ? NULL : it->second;
}

void SetPermanent(HandleKind kind, void* h, CObject* p)
{
    PermanentMaps& m = Permanent();
    std::lock_guard<std::mutex> g(m.lock);
    // Replaces any earlier entry for the same handle.
    m.maps[kind][h] = p;
}

void RemovePermanent(HandleKind kind, void* h, CObject* p)
{
    PermanentMaps& m = Permanent();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.maps[kind].find(h);
    // With p given, the entry goes only if it still points to p, so an object cannot remove
    // another that has since taken over the handle. NULL removes whatever is there.
    if (it != m.maps[kind].end() && (p == NULL || it->second == p))
        m.maps[kind].erase(it);
}

CObject* LookupTemporary(HandleKind kind, void* h)
{
    auto& t = t_data.temps[kind];
    auto it = t.find(h);
    return it == t.end() ? NULL : it->second;
}

CObject* FromHandle(HandleKind kind, void* h)
{
    if (h == NULL)
        return NULL;
    // Permanent objects come first, so a handle attached later gives its real object even if a
    // temporary for it is still in the map.
    if (CObject* p = LookupPermanent(kind, h))
        return p;
    if (CObject* p = LookupTemporary(kind, h))
        return p;
    CObject* p = NewWrapper(kind, h);
    t_data.temps[kind][h] = p;
    return p;
}

void DeleteTemporaries(HandleKind kind)
{
    t_data.DeleteTemps(kind);
}

void DeleteAllTemporaries()
{
    for (int k = 0; k < hkCount; k++)
        t_data.DeleteTemps(k);
}

LiveGuard::LiveGuard(CWnd* p) : pWnd(p), bDeleted(false), pNext(t_data.pGuards)
{
    t_data.pGuards = this;
}

LiveGuard::~LiveGuard()
{
    // Walking by the address of each link removes the head and a middle entry in the same way, so
    // guards need not end in reverse order.
    for (LiveGuard** pp = &t_data.pGuards; *pp != nullptr; pp = &(*pp)->pNext)
    {
        if (*pp == this)
        {
            *pp = pNext;
            break;
        }
    }
}

// Nested guards may watch the same window, so the walk does not stop at the first match. Only
// guards of the calling thread are reached.
void MarkDeleted(CWnd* pWnd)
{
    for (LiveGuard* g = t_data.pGuards; g != nullptr; g = g->pNext)
        if (g->pWnd == pWnd)
            g->bDeleted = true;
}

std::vector<CFrameWnd*>& ThreadFrames()
{
    return t_data.frames;
}

MSG& CurrentMessage()
{
    return t_data.state.m_msgCur;
}

CString LoadResString(UINT nID)
{
    CString s;
    // Ids 0 and -1 skip the lookup and give an empty string.
    if (nID != 0 && nID != (UINT)-1)
        s.LoadString(nID);
    return s;
}

// Tries the current resource module, then the executable if that is a different module. The
// resource must be loaded from the module returned; NULL means neither has it.
HINSTANCE FindResourceModule(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE h = AfxGetResourceHandle();
    if (::FindResource(h, lpszName, lpszType) != NULL)
        return h;
    HINSTANCE hExe = ::GetModuleHandle(NULL);
    if (hExe != h && ::FindResource(hExe, lpszName, lpszType) != NULL)
        return hExe;
    return NULL;
}

} // namespace zvwin

_AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
    return &zvwin::Data().state;
}

// The single module state of the process: all three accessors below return its address.
static AFX_MODULE_STATE g_moduleState = {NULL, NULL, NULL, NULL, FALSE, NULL};

AFX_MODULE_STATE* AFXAPI AfxGetModuleState()
{
    return &g_moduleState;
}

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState()
{
    return &g_moduleState;
}

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState()
{
    return &g_moduleState;
}

void AFXAPI AfxLockTempMaps()
{
    AfxGetThreadState()->m_nTempMapLock++;
}

BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    _AFX_THREAD_STATE* s = AfxGetThreadState();
    // The test for 0 keeps an unmatched unlock from taking the count below zero. After two locks,
    // the first unlock goes from 2 to 1 and returns TRUE; the second reaches 0, may delete the
    // temporaries and returns FALSE.
    if (s->m_nTempMapLock != 0 && --s->m_nTempMapLock == 0)
    {
        if (bDeleteTemps)
            zvwin::DeleteAllTemporaries();
    }
    return s->m_nTempMapLock != 0;
}
