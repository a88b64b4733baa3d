// The paint manager holder: theme installation, the process-wide facts,
// system-change relays, bridges and the holder state.
#include "PaintManager.h"

#include <afxole.h>

#include <vector>

#include "ExtCmdManager.h"

// The holder kept in this slot owns the one installed paint manager. It creates a default on first
// use, replaces it on request, and deletes it on replacement or at its own end, so code that
// stores a raw manager pointer must not keep it across an installation. Bridges and sinks are only
// pointed to, never owned. The system-change handlers pass a change to the manager first and then
// to the bridges.
CExtExplicitGlobal<CExtPaintManager::CExtPaintManagerAutoPtr> g_PaintManagerHolderSlot;

namespace
{

// A COM stream wrapped for an archive without taking the caller's reference.
class BorrowedStreamFile : public COleStreamFile
{
public:
    explicit BorrowedStreamFile(IStream* stream) : COleStreamFile(stream) {}
    // Detach gives up the pointer without releasing it, so the base destructor finds no stream to
    // close and the caller's reference count stays as it was.
    ~BorrowedStreamFile() override { Detach(); }
};

// Moves the stream back to its first byte, so that whoever receives it next can read from the
// beginning.
HRESULT SeekToStart(IStream* stream)
{
    LARGE_INTEGER zero = {};
    return stream->Seek(zero, STREAM_SEEK_SET, NULL);
}

// These ids equal MFC's standard ids for a frame's status bar and four dock bars, which is why
// GetDlgItem can find the bars by id.
const UINT kStatusBarId = 0xE801;
const UINT kDockBarIds[4] = {0xE81B, 0xE81E, 0xE81C, 0xE81D}; // top, bottom, left, right

// The frame's child window with the id when it is of the named class.
CWnd* FrameChildOfClass(CFrameWnd* frame, UINT id, LPCSTR className)
{
    HWND h = ::GetDlgItem(frame->GetSafeHwnd(), (int)id);
    // The permanent map only returns wrappers the program itself attached. A window without one
    // gives NULL and is treated as not found, and no temporary wrapper is created, which could not
    // carry the wanted class anyway.
    CWnd* child = h != NULL ? CWnd::FromHandlePermanent(h) : NULL;
    return IsKindOfClassNamed(child, className) ? child : NULL;
}

// Looks up one export and stores it in a typed function pointer. A missing export stores NULL, so
// users of the slot must test it first. The slot has to be a plain function pointer, since exactly
// the size of a FARPROC is copied.
template <typename T> void ResolveProc(HMODULE module, const char* name, T& slot)
{
    FARPROC p = ::GetProcAddress(module, name);
    // Copying the bytes avoids a cast between unrelated function pointer types.
    memcpy(&slot, &p, sizeof p);
}

} // namespace

CExtPaintManager::CExtPaintManagerAutoPtr::CExtPaintManagerAutoPtr()
    : m_pPaintManager(NULL), m_mapBridges(10), m_bWheelLinesCached(false), m_nWheelScrollLines(0),
      m_strOsVersion(L"Unknown"), m_bOsWin32s(false), m_bOsWin9x(false), m_bOsWin95(false), m_bOsWin98(false),
      m_bOsWin98Later(false), m_bOsNT(false), m_bOsNT4(false), m_bOsWin2000(false), m_bOsWinXP(false),
      m_bOsNT4Later(false), m_bOsWin2000Later(false), m_bOsWinXPLater(false), m_bOsVista(false), m_bOsVistaLater(false),
      m_nDpiX(96), m_nDpiY(96), m_nDpiAverage(96), m_bDpiScaleX(true), m_bDpiScaleY(true), m_bDpiScaleFont(true),
      m_bTaskbandColorsValid(false), m_nDetectedScheme(0), m_bRelaySystemChanges(true), m_hMsimg32(NULL),
      m_pfnGradientFill(NULL), m_pfnAlphaBlend(NULL), m_pfnAlphaDIBBlend(NULL), m_pfnTransparentBlt(NULL),
      m_pfnTransparentDIBits(NULL), m_hUser32(NULL), m_pfnAnimateWindow(NULL), m_pfnSetLayeredWindowAttributes(NULL),
      m_pfnUpdateLayeredWindow(NULL), m_pfnPrintWindow(NULL), m_bLayeredWindowsAvailable(false),
      m_nForcedDisplayBitsPerPixel(0)
{
    // Zeroed here because the array has no entry in the initialiser list; DetectWindowsTheme may
    // return before it writes any colour.
    memset(m_clrTaskband, 0, sizeof m_clrTaskband);
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    ::GetVersionExW(&info); // a failure leaves the record zeroed: platform 0
    // The order matters from here on: LoadEntryPoints reads the version flags, and
    // UpdateLayeredWindowsAvailable needs both the flags and the resolved entry points.
    SetOsVersionFacts(info);
    DetectWindowsTheme();
    LoadEntryPoints();
    // The process becomes DPI-aware (LoadEntryPoints) before the DPI is measured.
    HDC hdc = ::GetDC(NULL);
    // Without a screen DC the 96 dpi set in the initialiser list stays in force.
    if (hdc != NULL)
    {
        m_nDpiX = ::GetDeviceCaps(hdc, LOGPIXELSX);
        m_nDpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
        ::ReleaseDC(NULL, hdc);
    }
    // Integer mean of both axes: 120 and 144 give 132.
    m_nDpiAverage = (m_nDpiX + m_nDpiY) / 2;
    UpdateLayeredWindowsAvailable();
}

CExtPaintManager::CExtPaintManagerAutoPtr::~CExtPaintManagerAutoPtr()
{
    m_mapBridges.RemoveAll(); // forgotten without being told
    // Each FreeLibrary balances a LoadLibraryW in LoadEntryPoints. The resolved function pointers
    // must not be called after this.
    if (m_hMsimg32 != NULL)
        ::FreeLibrary(m_hMsimg32);
    if (m_hUser32 != NULL)
        ::FreeLibrary(m_hUser32);
    delete m_pPaintManager;
    m_pPaintManager = NULL;
}

// Resolves at run time the functions that some Windows versions lack, so that the program still
// starts there. The module handles are kept until the destructor, because the pointers are valid
// only while the modules stay loaded.
void CExtPaintManager::CExtPaintManagerAutoPtr::LoadEntryPoints()
{
    // On older systems the library is not even tried, and all five drawing pointers stay NULL.
    if (m_bOsWin2000Later)
    {
        m_hMsimg32 = ::LoadLibraryW(L"msimg32.dll");
        if (m_hMsimg32 != NULL)
        {
            ResolveProc(m_hMsimg32, "GradientFill", m_pfnGradientFill);
            ResolveProc(m_hMsimg32, "AlphaBlend", m_pfnAlphaBlend);
            ResolveProc(m_hMsimg32, "AlphaDIBBlend", m_pfnAlphaDIBBlend);
            ResolveProc(m_hMsimg32, "TransparentBlt", m_pfnTransparentBlt);
            ResolveProc(m_hMsimg32, "TransparentDIBits", m_pfnTransparentDIBits);
        }
    }
    m_hUser32 = ::LoadLibraryW(L"user32.dll");
    if (m_hUser32 != NULL)
    {
        ResolveProc(m_hUser32, "AnimateWindow", m_pfnAnimateWindow);
        ResolveProc(m_hUser32, "SetLayeredWindowAttributes", m_pfnSetLayeredWindowAttributes);
        ResolveProc(m_hUser32, "UpdateLayeredWindow", m_pfnUpdateLayeredWindow);
        ResolveProc(m_hUser32, "PrintWindow", m_pfnPrintWindow);
        // Held in a local because it is called once, right here. On systems before Vista the
        // export is missing and the call is skipped.
        BOOL(WINAPI * setDpiAware)() = NULL;
        ResolveProc(m_hUser32, "SetProcessDPIAware", setDpiAware);
        if (setDpiAware != NULL)
            setDpiAware();
    }
}

// Turns a version record into the flags and the display string. The record is a parameter, so the
// facts follow from what is passed in and not from a fresh query.
void CExtPaintManager::CExtPaintManagerAutoPtr::SetOsVersionFacts(const OSVERSIONINFOW& info)
{
    m_osVersionInfo = info;
    // Every flag is cleared first, because the switch below only adds those that apply and a
    // second call must not keep flags from the first.
    m_bOsWin32s = m_bOsWin9x = m_bOsWin95 = m_bOsWin98 = m_bOsWin98Later = m_bOsNT = m_bOsNT4 = false;
    m_bOsWin2000 = m_bOsWinXP = m_bOsNT4Later = m_bOsWin2000Later = m_bOsWinXPLater = false;
    m_bOsVista = m_bOsVistaLater = false;
    const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    CString name;
    switch (info.dwPlatformId)
    {
    // Platform 0 is Win32s, and also what a failed version query leaves behind.
    case 0:
        m_bOsWin32s = true;
        name = L"Win32s";
        break;
    case 1:
        m_bOsWin9x = true;
        // Windows 98 reports 4.10 and Me 4.90, so both take this branch, while 4.0 falls through
        // to Windows 95.
        if (major == 4 && minor > 0)
            m_bOsWin98Later = m_bOsWin98 = true, name = L"Windows 98";
        else if (major > 4)
            m_bOsWin98Later = true, name = L"Windows 98 or later";
        else
            m_bOsWin95 = major == 4, name = L"Windows 95";
        break;
    case 2:
        m_bOsNT = true;
        if (major >= 6)
        {
            // Any 6.x sets m_bOsVista, so 6.1 counts as well. A 10.0 record sets just the "later"
            // flags and is named Windows NT.
            m_bOsVista = major == 6;
            m_bOsNT4Later = m_bOsWin2000Later = m_bOsWinXPLater = m_bOsVistaLater = true;
            name = major == 6 ? L"Windows Vista" : L"Windows NT";
        }
        else if (major == 5)
        {
            m_bOsNT4Later = m_bOsWin2000Later = true;
            // 5.0 is Windows 2000 and 5.1 is XP. 5.2 sets neither exact flag but still counts as
            // XP or later.
            m_bOsWin2000 = minor == 0;
            m_bOsWinXP = minor == 1;
            m_bOsWinXPLater = minor >= 1;
            name = minor == 0 ? L"Windows 2000" : minor == 1 ? L"Windows XP" : L"";
        }
        else
        {
            // Only major version 4 sets the NT4 flags; 3.51 is left with m_bOsNT alone.
            m_bOsNT4 = m_bOsNT4Later = major == 4;
            name = L"Windows NT";
        }
        break;
    default:
        break;
    }
    // For 5.1 build 2600 with its third service pack this yields "Windows XP v.5.1 (build 2600)
    // Service Pack 3".
    m_strOsVersion.Format(L"%s v.%lu.%lu (build %lu) %s", name.GetString(), major, minor, info.dwBuildNumber,
                          info.szCSDVersion);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::UpdateLayeredWindowsAvailable()
{
    // Only ever switched on: a later display change may make layered windows possible.
    if (m_bOsWin2000Later && CExtPaintManager::GetDisplayBitsPerPixel() >= 15 && m_pfnUpdateLayeredWindow != NULL)
        m_bLayeredWindowsAvailable = true;
}

// Finds out which stock visual style is active and reads seven task band colours from it. Both
// results are reset first, so an unthemed session ends with scheme 0 and the colours marked
// invalid.
void CExtPaintManager::CExtPaintManagerAutoPtr::DetectWindowsTheme()
{
    m_bTaskbandColorsValid = false;
    m_nDetectedScheme = 0;
    if (!m_themeApi.IsAppThemed())
        return;
    WCHAR file[260] = {}, color[260] = {};
    if (m_themeApi.GetCurrentThemeName(file, 260, color, 260, NULL, 0) == S_OK)
    {
        CString fileName(file), colorName(color);
        // Both names are lowered because the comparisons below are case-sensitive and written in
        // lower case.
        fileName.MakeLower();
        colorName.MakeLower();
        // Schemes 1 to 3 are the three Luna colour variants and 4 is Royale's normal one. Any
        // other style keeps 0, but its task band colours are still read below.
        if (fileName.Find(L"luna.msstyles") >= 0)
        {
            if (colorName == L"normalcolor")
                m_nDetectedScheme = 1;
            else if (colorName == L"homestead")
                m_nDetectedScheme = 2;
            else if (colorName == L"metallic")
                m_nDetectedScheme = 3;
        }
        else if (fileName.Find(L"royale.msstyles") >= 0 && colorName == L"normalcolor")
            m_nDetectedScheme = 4;
    }
    // The theme wrapper keeps the opened handle itself, which is why the colour calls below pass
    // none and why CloseThemeData must follow once the opening has succeeded.
    if (m_themeApi.OpenThemeData(::GetDesktopWindow(), L"TASKBAND") == NULL)
        return;
    static const int kProps[7] = {3804, 3805, 3806, 3807, 3808, 3821, 3823};
    int read = 0;
    // Stops at the first colour that cannot be read. The array may then hold a partial set, so it
    // counts as valid only when all seven arrived.
    while (read < 7 && m_themeApi.GetThemeColor(2, 0, kProps[read], &m_clrTaskband[read]) == S_OK)
        ++read;
    m_bTaskbandColorsValid = read == 7;
    m_themeApi.CloseThemeData();
}

// ---------------------------------------------------------------------------
// Installation

CExtPaintManager* CExtPaintManager::CExtPaintManagerAutoPtr::operator->()
{
    // The first access installs the default manager, with all the notifications that brings. Code
    // that must not trigger this has to look at m_pPaintManager itself.
    EnsureInstalled();
    return m_pPaintManager;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::EnsureInstalled()
{
    return m_pPaintManager != NULL || InstallPaintManager(NULL);
}

// Takes ownership of pm and makes it current. NULL replaces whatever is installed with a new XP
// manager, while passing the current manager again does nothing and notifies nobody.
bool CExtPaintManager::CExtPaintManagerAutoPtr::InstallPaintManager(CExtPaintManager* pm)
{
    if (m_pPaintManager != NULL)
    {
        if (m_pPaintManager == pm)
            return true;
        // The old manager dies before the new one is set up, so nothing below can consult it.
        delete m_pPaintManager;
        m_pPaintManager = NULL;
    }
    if (pm == NULL)
    {
        pm = new CExtPaintManagerXP;
        if (!pm->IsKindOf(RUNTIME_CLASS(CExtPaintManager)))
        {
            delete pm;
            return false;
        }
    }
    // Set before the initialisation calls, so that code which reaches operator-> from within them
    // gets pm instead of installing a default.
    m_pPaintManager = pm;
    pm->InitFonts();
    pm->InitTranslatedColors();
    pm->SyncSysColors();
    // Listeners are told only after fonts and colours are ready. The sinks come last and thus
    // receive the finished state.
    g_CmdManagerHolder.NotifyPaintManagerChanged();
    ForEachBridge([pm](CExtPmBridge* b) { b->OnPaintManagerChanged(pm); });
    SynchronizeSinks(NULL);
    return true;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::InstallPaintManagerByClass(CRuntimeClass* runtimeClass)
{
    // Unlike InstallPaintManager(NULL), a NULL class keeps a manager that is already installed.
    if (runtimeClass == NULL)
        return EnsureInstalled();
    // Gives NULL for a class that does not support dynamic creation; the current manager then
    // stays.
    CObject* object = runtimeClass->CreateObject();
    if (object == NULL)
        return false;
    CExtPaintManager* pm = DYNAMIC_DOWNCAST(CExtPaintManager, object);
    if (pm == NULL)
    {
        // An object of some other class was still created here, so it has to be deleted here.
        delete object;
        return false;
    }
    return InstallPaintManager(pm);
}

// ---------------------------------------------------------------------------
// Bridges

template <typename F> void CExtPaintManager::CExtPaintManagerAutoPtr::ForEachBridge(F f)
{
    // A snapshot: a bridge told earlier in the loop may unregister others.
    std::vector<CExtPmBridge*> bridges;
    POSITION pos = m_mapBridges.GetStartPosition();
    while (pos != NULL)
    {
        CExtPmBridge* b = NULL;
        void* unused = NULL;
        m_mapBridges.GetNextAssoc(pos, b, unused);
        bridges.push_back(b);
    }
    // The lookup compares only the pointer and calls nothing on the bridge, so one that was
    // unregistered during the loop is skipped. One registered during the loop is not in the
    // snapshot and waits for the next event.
    for (CExtPmBridge* b : bridges)
        if (m_mapBridges.PLookup(b) != NULL)
            f(b);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::RegisterBridge(CExtPmBridge* bridge)
{
    // The map serves as a set, with the value unused, so registering a bridge twice still gives
    // one call per event.
    if (bridge != NULL)
        m_mapBridges.SetAt(bridge, NULL);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::UnregisterBridge(CExtPmBridge* bridge)
{
    // An unknown pointer is ignored. A bridge has to be taken out before it is destroyed, since
    // the map holds bare pointers.
    m_mapBridges.RemoveKey(bridge);
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::IsBridgeRegistered(CExtPmBridge* bridge) const
{
    return m_mapBridges.PLookup(bridge) != NULL;
}

// ---------------------------------------------------------------------------
// System-change relays

bool CExtPaintManager::CExtPaintManagerAutoPtr::IsNotificationRelay(CWnd* wnd) const
{
    // Many windows receive the same system message, and this test picks the one that passes it on.
    // The order of preference is status bar, dock bar, MDI tab window. In a frame with a status
    // bar and a top dock bar only the status bar qualifies; the dock bar and the frame itself are
    // refused.
    if (!m_bRelaySystemChanges)
        return false;
    if (IsKindOfClassNamed(wnd, "CExtStatusControlBar"))
        return true;
    CFrameWnd* frame = NULL;
    if (wnd != NULL)
        frame = wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(wnd) : wnd->GetParentFrame();
    if (frame == NULL)
        return true;
    // A bar floating in a mini dock frame is judged by the frame above it, where the preferred
    // windows live.
    if (IsKindOfClassNamed(frame, "CExtMiniDockFrameWnd"))
    {
        frame = frame->GetParentFrame();
        if (frame == NULL)
            return true;
    }
    if (frame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return true;
    if (CWnd* statusBar = FrameChildOfClass(frame, kStatusBarId, "CExtStatusControlBar"))
        return wnd == statusBar;
    // The first dock bar found in the order top, bottom, left, right is the only one that may
    // relay.
    for (UINT id : kDockBarIds)
        if (CWnd* dockBar = FrameChildOfClass(frame, id, "CExtDockOuterBar"))
            return wnd == dockBar;
    for (HWND h = ::GetWindow(frame->GetSafeHwnd(), GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        CWnd* child = CWnd::FromHandlePermanent(h);
        if (IsKindOfClassNamed(child, "CExtTabMdiWnd"))
            return wnd == child;
    }
    // With no preferred window in the frame nobody can be singled out, so every window asking is
    // accepted.
    return true;
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnSysColorChange(CWnd* wnd)
{
    if (!IsNotificationRelay(wnd))
        return;
    CExtPaintManager* pm = operator->(); // a relay before any installation installs first
    // The manager goes first, so that bridges reading colours from it see the new ones.
    pm->OnSysColorChange();
    ForEachBridge([&](CExtPmBridge* b) { b->OnSysColorChange(pm, wnd); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnSettingChange(CWnd* wnd, UINT flags, LPCTSTR section)
{
    if (!IsNotificationRelay(wnd))
        return;
    UpdateLayeredWindowsAvailable();
    // The wheel setting may be what changed, so the next GetMouseWheelScrollLines asks the system
    // again.
    m_bWheelLinesCached = false;
    CExtPaintManager* pm = operator->();
    pm->OnSettingChange(flags, section);
    ForEachBridge([&](CExtPmBridge* b) { b->OnSettingChange(pm, wnd, flags, section); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnDisplayChange(CWnd* wnd, INT bitsPerPixel, INT width, INT height)
{
    if (!IsNotificationRelay(wnd))
        return;
    UpdateLayeredWindowsAvailable();
    m_bWheelLinesCached = false;
    CExtPaintManager* pm = operator->();
    pm->OnDisplayChange(bitsPerPixel, width, height);
    ForEachBridge([&](CExtPmBridge* b) { b->OnDisplayChange(pm, wnd, bitsPerPixel, width, height); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnThemeChanged(CWnd* wnd, WPARAM wParam, LPARAM lParam)
{
    if (!IsNotificationRelay(wnd))
        return;
    m_bWheelLinesCached = false;
    CExtPaintManager* pm = operator->();
    pm->OnThemeChanged(wParam, lParam);
    ForEachBridge([&](CExtPmBridge* b) { b->OnThemeChanged(pm, wnd, wParam, lParam); });
}

// Caches the system's wheel setting until one of the relays above drops it. The result is never
// below 2: settings of 0 and 1 both come back as 2.
UINT CExtPaintManager::CExtPaintManagerAutoPtr::GetMouseWheelScrollLines()
{
    if (m_bWheelLinesCached)
        return m_nWheelScrollLines;
    m_bWheelLinesCached = true;
    // The fallback for Windows 95, which is not asked.
    m_nWheelScrollLines = 3;
    if (!m_bOsWin95)
        ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &m_nWheelScrollLines, 0);
    if (m_nWheelScrollLines < 2) // unsigned: WHEEL_PAGESCROLL passes unchanged
        m_nWheelScrollLines = 2;
    return m_nWheelScrollLines;
}

// ---------------------------------------------------------------------------
// Holder state and synchronisation

bool CExtPaintManager::CExtPaintManagerAutoPtr::SerializeState(CArchive& ar, bool throwOnError)
{
    CObject* created = NULL;
    try
    {
        if (ar.IsStoring())
        {
            for (int i = 0; i < 4; ++i)
                ar << (DWORD)0;
            CExtPaintManager* pm = operator->();
            // The class goes ahead of the data because the loader needs it to create the right
            // kind of manager before it can read the rest.
            ar.WriteClass(pm->GetRuntimeClass());
            pm->SerializeSynchronizationData(ar, throwOnError);
            return true;
        }
        DWORD reserved = 0;
        for (int i = 0; i < 4; ++i)
            ar >> reserved;
        CRuntimeClass* rc = ar.ReadClass();
        created = rc != NULL ? rc->CreateObject() : NULL;
        CExtPaintManager* pm = DYNAMIC_DOWNCAST(CExtPaintManager, created);
        if (pm == NULL)
        {
            delete created;
            return false;
        }
        // The data is read into the new manager before it is installed, so a broken archive leaves
        // the current one in place.
        pm->SerializeSynchronizationData(ar, throwOnError);
        // From here the holder owns the manager. Were the pointer kept, the catch block would
        // delete an installed manager if anything below threw.
        created = NULL;
        InstallPaintManager(pm);
        return true;
    }
    catch (CException* e)
    {
        delete created;
        if (throwOnError)
            throw;
        // The exception is deleted only when it is swallowed; a rethrown one still belongs to the
        // outer handler.
        e->Delete();
        return false;
    }
}

// Returns a stream with the manager's class and state, positioned at its start, or NULL on
// failure. The caller must release it.
IStream* CExtPaintManager::CExtPaintManagerAutoPtr::SaveStateToBlob(HGLOBAL hGlobal)
{
    CExtPaintManager* pm = operator->();
    if (pm == NULL)
        return NULL;
    IStream* stream = NULL;
    // With no handle given, the stream allocates its own memory and frees it on the last release.
    // Memory passed in by the caller is never freed by the stream.
    if (FAILED(::CreateStreamOnHGlobal(hGlobal, hGlobal == NULL, &stream)) || stream == NULL)
        return NULL;
    try
    {
        BorrowedStreamFile file(stream);
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteClass(pm->GetRuntimeClass());
        pm->SerializeStateData(ar);
        // Has to come before the seek, as bytes still in the archive's buffer would otherwise be
        // written at the beginning.
        ar.Flush();
        if (FAILED(SeekToStart(stream)))
            AfxThrowFileException(CFileException::badSeek);
        return stream;
    }
    catch (CException* e)
    {
        e->Delete();
        stream->Release();
        return NULL;
    }
}

void CExtPaintManager::CExtPaintManagerAutoPtr::LoadStateFromBlob(IStream* stream)
{
    if (stream == NULL || IsSynchronizing())
        return; // breaks cycles between peers connected to each other
    m_bSynchronizing = true;
    CObject* created = NULL;
    try
    {
        BorrowedStreamFile file(stream);
        CArchive ar(&file, CArchive::load, 4096);
        CRuntimeClass* rc = ar.ReadClass();
        created = rc != NULL ? rc->CreateObject() : NULL;
        // Anything that is not a paint manager falls through to the delete at the end, and the
        // current manager stays.
        if (CExtPaintManager* pm = DYNAMIC_DOWNCAST(CExtPaintManager, created))
        {
            pm->SerializeStateData(ar);
            // Ownership passes to the holder, so the final delete must find NULL.
            created = NULL;
            InstallPaintManager(pm);
            SynchronizeSinks(NULL);
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    delete created;
    m_bSynchronizing = false;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::ConnectSink(CExtPmSynchronizeSink* peer, bool connect,
                                                            bool pushStateNow)
{
    if (connect)
    {
        // A holder must not feed itself, so its own sink is refused.
        if (peer == NULL || peer->IsSameSink(this))
            return false;
        // Connecting a known peer again adds no second entry, but can still push the state once
        // more.
        if (FindSink(peer) < 0)
            m_arrSinks.Add(peer);
        if (pushStateNow)
        {
            if (IStream* stream = SaveStateToBlob(NULL))
            {
                peer->LoadStateFromBlob(stream);
                stream->Release();
            }
        }
        return true;
    }
    // Disconnecting NULL means dropping all peers and succeeds even when there are none.
    if (peer == NULL)
    {
        m_arrSinks.RemoveAll();
        return true;
    }
    INT_PTR i = FindSink(peer);
    if (i < 0)
        return false;
    m_arrSinks.RemoveAt(i);
    return true;
}
