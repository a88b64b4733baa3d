// Internal helpers of the window layer shared by its source files.
#pragma once

#include <afxwin.h>
#include <afxpriv.h>
#include <afxcmn.h>

#include <unordered_map>
#include <vector>

namespace zvwin
{

// Kinds of handles that have wrapper maps.
enum HandleKind
{
    hkWnd,
    hkGdi,
    hkDC,
    hkMenu,
    hkImageList,
    hkCount
};

// Permanent wrappers are process-wide (a window may be looked up from any
// thread); temporary wrappers belong to the thread that made them and are
// deleted at its idle time.
CObject* LookupPermanent(HandleKind kind, void* h);
void SetPermanent(HandleKind kind, void* h, CObject* p);
void RemovePermanent(HandleKind kind, void* h, CObject* p);
CObject* LookupTemporary(HandleKind kind, void* h);
// Returns the permanent wrapper, else a temporary one (made on demand).
CObject* FromHandle(HandleKind kind, void* h);
void DeleteTemporaries(HandleKind kind);
void DeleteAllTemporaries();

// A window object that runs a nested loop registers a guard; the object's
// destructor marks it, so the loop never touches a deleted object.
struct LiveGuard
{
    CWnd* pWnd;
    bool bDeleted;
    LiveGuard* pNext;
    explicit LiveGuard(CWnd* p);
    ~LiveGuard();
};
void MarkDeleted(CWnd* pWnd);

// The modal loops of dialogs and property sheets. The loop's flags: shown
// when idle, with idle messages unless the window's style says no.
DWORD ModalLoopFlags(CWnd* pWnd);
// Hides a window that outlived its loop, activating nothing.
void HideAfterModal(CWnd* pWnd, const LiveGuard& guard);
// After the loop: the parent enabled again when the loop disabled it, and
// active again when the window was. True when the object was deleted inside
// its loop, its window then destroyed.
bool EndModal(HWND hWnd, HWND hWndParent, BOOL bEnableParent, const LiveGuard& guard);
// A command a dialog or sheet does not handle goes to the thread object
// (the application for the main thread).
BOOL RouteCmdToThread(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

// Name of the window property that keeps the procedure a window had before
// it was subclassed, so messages still reach it when the object is gone.
extern const wchar_t kSuperProcProp[];

// Frames of this thread, newest last.
std::vector<CFrameWnd*>& ThreadFrames();

// Last message pumped on this thread (for IsIdleMessage and CCmdUI).
MSG& CurrentMessage();

// Text of a string resource, empty when missing.
CString LoadResString(UINT nID);

// Loads a resource's bytes from the resource module (then the exe).
HINSTANCE FindResourceModule(LPCTSTR lpszName, LPCTSTR lpszType);

} // namespace zvwin
