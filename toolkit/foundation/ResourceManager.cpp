/*
 * Answers lookups for strings, menus, accelerators, bitmaps and raw resource bytes, and also
 * formats locale values, reports layout direction and supplies a dialog font. With language
 * selection on, a lookup tries the preferred language and then the fallback, searching the extra
 * modules before the application's module for each of the two. With it off, lookups skip the extra
 * modules and go to the application's resource module. Strings, menus and accelerators found by
 * language are copied into a memory buffer and decoded from there, while bitmaps are handed over
 * as a module and resource handle pair. The manager lives in a global holder that creates a
 * default one on first use.
 */
#include "ResourceManager.h"

#include "paint/ExtBitmap.h"
#include "paint/PaintManager.h"

CExtExplicitGlobal<CExtResourceManager::CExtResourceManagerAutoPtr> g_ResourceManagerHolderSlot;

namespace
{

const WORD kFallbackLanguage = 0x0409; // U.S. English
const WORD kUserDefaultLanguage = 0x0400;

// Full language identifiers are compared, sublanguage included, so a variant that is not listed
// counts as left-to-right even if another variant of the same language is here.
const WORD kRightToLeftLanguages[24] = {0x0401, 0x040D, 0x0420, 0x0429, 0x0446, 0x0459, 0x0460, 0x0801,
                                        0x0820, 0x0860, 0x0C01, 0x1001, 0x1401, 0x1801, 0x1C01, 0x2001,
                                        0x2401, 0x2801, 0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001};

// Lets callers pass NULL for results they don't want, so the lookups below can report without
// testing each pointer.
template <typename T> void SetOut(T* out, T value)
{
    if (out != NULL)
        *out = value;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

CExtResourceManager::RscInstEntry::RscInstEntry(HINSTANCE instance, bool freeLibrary)
    : m_hInstance(instance), m_bFreeLibrary(freeLibrary)
{
}

// The module is unloaded only if the entry was created with freeLibrary set; otherwise whoever
// loaded it keeps that duty.
CExtResourceManager::RscInstEntry::~RscInstEntry()
{
    if (m_bFreeLibrary && m_hInstance != NULL)
        ::FreeLibrary(m_hInstance);
}

// Old contents are released first, so a false return leaves the buffer empty. A size of 0 is
// refused here, which is why CopyFromResource handles empty resources before calling.
bool CExtResourceManager::CExtResourceMemoryBuffer::Alloc(DWORD size, bool zeroFill)
{
    Free();
    if (size == 0)
        return false;
    m_pBuffer = (BYTE*)malloc(size);
    if (m_pBuffer == NULL)
        return false;
    if (zeroFill)
        memset(m_pBuffer, 0, size);
    // Set only once the memory exists, so a non-zero size goes with a valid pointer.
    m_nSize = size;
    return true;
}

void CExtResourceManager::CExtResourceMemoryBuffer::Free()
{
    free(m_pBuffer);
    m_pBuffer = NULL;
    m_nSize = 0;
}

// Releases the old bytes even if nothing is found, so a failed search never leaves data from an
// earlier one.
bool CExtResourceManager::CExtResourceMemoryBuffer::LoadFromModule(HINSTANCE module, LPCTSTR type, LPCTSTR name,
                                                                   WORD language)
{
    Free();
    HRSRC resource = ::FindResourceExW(module, type, name, language);
    return resource != NULL && CopyFromResource(module, resource);
}

// Copies the bytes so that they no longer depend on the module staying loaded. True can come with
// a NULL buffer, so users must check the pointer or the size before reading.
bool CExtResourceManager::CExtResourceMemoryBuffer::CopyFromResource(HINSTANCE module, HRSRC resource)
{
    Free();
    if (resource == NULL)
        return false;
    DWORD size = ::SizeofResource(module, resource);
    if (size == 0)
        return true;
    HGLOBAL data = ::LoadResource(module, resource);
    const void* bytes = data != NULL ? ::LockResource(data) : NULL;
    if (bytes == NULL || !Alloc(size))
        return false;
    memcpy(m_pBuffer, bytes, size);
    return true;
}

// ---------------------------------------------------------------------------
// The manager

CExtResourceManager::CExtResourceManager(bool languageSelection, WORD preferredLanguage)
    : m_nFlags(languageSelection ? 1 : 0), m_nPreferredLanguage(preferredLanguage), m_nLayoutOverride(-1)
{
}

// The pointer array does not delete what it points to; the manager owns the entries, and deleting
// them may unload their libraries.
CExtResourceManager::~CExtResourceManager()
{
    for (INT_PTR i = 0; i < m_arrExtraModules.GetSize(); ++i)
        delete m_arrExtraModules[i];
    m_arrExtraModules.RemoveAll();
}

// Asked anew on each call, so a later change of the class library's resource handle takes effect
// at once.
HINSTANCE CExtResourceManager::ResourceModule()
{
    return ::AfxGetResourceHandle();
}

bool CExtResourceManager::IsRightToLeftLanguage(WORD language)
{
    for (WORD l : kRightToLeftLanguages)
        if (l == language)
            return true;
    return false;
}

// The base manager supplies no replacement; a derived manager overrides this to do so.
const DLGTEMPLATE* CExtResourceManager::ProvideDialogTemplate(const DLGTEMPLATE*, CWnd*, bool, LPARAM)
{
    return NULL;
}

bool CExtResourceManager::IsLanguageSelectionOn() const
{
    return (m_nFlags & 1) != 0;
}

void CExtResourceManager::SetLanguageSelection(bool on)
{
    m_nFlags = on ? (m_nFlags | 1) : (m_nFlags & ~1);
}

// An override is returned as it was set, not reduced to 0 or 1. Without one, the preferred
// language decides when selection is on, else the user's Windows language.
int CExtResourceManager::IsRightToLeft()
{
    if (m_nLayoutOverride != -1)
        return m_nLayoutOverride;
    WORD language = IsLanguageSelectionOn() ? m_nPreferredLanguage : ::GetUserDefaultLangID();
    return IsRightToLeftLanguage(language) ? 1 : 0;
}

int CExtResourceManager::GetLayoutOverride() const
{
    return m_nLayoutOverride;
}

// Returns the earlier value so that a caller can restore it afterwards; -1 goes back to deciding
// by language.
int CExtResourceManager::SetLayoutOverride(int layout)
{
    int previous = m_nLayoutOverride;
    m_nLayoutOverride = layout;
    return previous;
}

WORD CExtResourceManager::GetPreferredLanguage() const
{
    return m_nPreferredLanguage;
}

void CExtResourceManager::SetPreferredLanguage(WORD language)
{
    m_nPreferredLanguage = language;
}

WORD CExtResourceManager::GetFallbackLanguage() const
{
    return kFallbackLanguage;
}

// ---------------------------------------------------------------------------
// Locale formats

template <typename F> int CExtResourceManager::FirstLocaleAnswer(F call)
{
    // The wrapped Win32 functions return 0 on failure, so 0 means trying the next locale. A call
    // with size 0 asks for the needed length and gets a non-zero answer, which ends the search as
    // well. With preferred language 0x0407 the order is 0x0407, 0x0409, 0x0400, 0x0800, 0.
    if (IsLanguageSelectionOn())
    {
        if (int r = call(MAKELCID(m_nPreferredLanguage, SORT_DEFAULT)))
            return r;
        if (int r = call(MAKELCID(GetFallbackLanguage(), SORT_DEFAULT)))
            return r;
    }
    for (LCID lcid : {(LCID)0x0400, (LCID)0x0800, (LCID)0})
        if (int r = call(lcid))
            return r;
    return 0;
}

int CExtResourceManager::GetLocaleInfo(LCTYPE type, LPTSTR data, int size)
{
    return FirstLocaleAnswer([&](LCID lcid) { return ::GetLocaleInfoW(lcid, type, data, size); });
}

int CExtResourceManager::GetTimeFormat(DWORD flags, const SYSTEMTIME* time, LPCTSTR format, LPTSTR out, int size)
{
    return FirstLocaleAnswer([&](LCID lcid) { return ::GetTimeFormatW(lcid, flags, time, format, out, size); });
}

int CExtResourceManager::GetDateFormat(DWORD flags, const SYSTEMTIME* date, LPCTSTR format, LPTSTR out, int size)
{
    return FirstLocaleAnswer([&](LCID lcid) { return ::GetDateFormatW(lcid, flags, date, format, out, size); });
}

int CExtResourceManager::GetNumberFormat(DWORD flags, LPCTSTR value, const NUMBERFMT* format, LPTSTR out, int size)
{
    return FirstLocaleAnswer([&](LCID lcid) { return ::GetNumberFormatW(lcid, flags, value, format, out, size); });
}

int CExtResourceManager::GetCurrencyFormat(DWORD flags, LPCTSTR value, const CURRENCYFMT* format, LPTSTR out, int size)
{
    return FirstLocaleAnswer([&](LCID lcid) { return ::GetCurrencyFormatW(lcid, flags, value, format, out, size); });
}

// ---------------------------------------------------------------------------
// Finding and loading

bool CExtResourceManager::LoadFromExtraModules(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                               WORD language, WORD* languageOut, HINSTANCE* moduleOut)
{
    // Modules are tried in array order and the first hit wins. An empty resource counts as a hit
    // and hides the same name in later modules.
    for (INT_PTR i = 0; i < m_arrExtraModules.GetSize(); ++i)
    {
        HINSTANCE module = m_arrExtraModules[i]->GetInstance();
        if (module != NULL && buffer.LoadFromModule(module, type, name, language))
        {
            SetOut(languageOut, language);
            SetOut(moduleOut, module);
            return true;
        }
    }
    return false;
}

// The resource handle is meaningful only together with the module returned here, so callers must
// keep the two paired.
HINSTANCE CExtResourceManager::FindInExtraModules(LPCTSTR type, LPCTSTR name, WORD language, WORD* languageOut,
                                                  HRSRC* resourceOut)
{
    for (INT_PTR i = 0; i < m_arrExtraModules.GetSize(); ++i)
    {
        HINSTANCE module = m_arrExtraModules[i]->GetInstance();
        if (module == NULL)
            continue;
        if (HRSRC resource = ::FindResourceExW(module, type, name, language))
        {
            SetOut(languageOut, language);
            SetOut(resourceOut, resource);
            return module;
        }
    }
    return NULL;
}

// On failure languageOut holds the fallback language and resourceOut is left untouched, so callers
// should initialise the latter and test the returned module.
HINSTANCE CExtResourceManager::FindResourceForLanguage(LPCTSTR type, LPCTSTR name, WORD language, WORD* languageOut,
                                                       HRSRC* resourceOut)
{
    SetOut(languageOut, GetFallbackLanguage());
    if (HINSTANCE module = FindInExtraModules(type, name, language, languageOut, resourceOut))
        return module;
    HINSTANCE module = ResourceModule();
    HRSRC resource = ::FindResourceExW(module, type, name, language);
    if (resource == NULL)
        return NULL;
    SetOut(languageOut, language);
    SetOut(resourceOut, resource);
    return module;
}

// Both places are searched for the first language before the second is tried, so the application's
// own resource in the first language beats an extra module's in the second. With 0x0407 then
// 0x0409 and a resource present only in 0x0409, the first pass gives NULL and the second reports
// 0x0409.
HINSTANCE CExtResourceManager::FindResourceForLanguages(LPCTSTR type, LPCTSTR name, WORD firstLanguage,
                                                        WORD secondLanguage, WORD* languageOut, HRSRC* resourceOut)
{
    HINSTANCE module = FindResourceForLanguage(type, name, firstLanguage, languageOut, resourceOut);
    if (module == NULL && secondLanguage != firstLanguage)
        module = FindResourceForLanguage(type, name, secondLanguage, languageOut, resourceOut);
    return module;
}

HINSTANCE CExtResourceManager::FindResource(LPCTSTR type, LPCTSTR name, WORD* languageOut, HRSRC* resourceOut)
{
    if (IsLanguageSelectionOn())
        return FindResourceForLanguages(type, name, m_nPreferredLanguage, GetFallbackLanguage(), languageOut,
                                        resourceOut);
    // With selection off Windows chooses the language, and languageOut is given the fallback
    // whatever that choice is.
    SetOut(languageOut, GetFallbackLanguage());
    HINSTANCE module = ResourceModule();
    // This call takes the name before the type, the reverse of FindResourceExW above.
    HRSRC resource = ::FindResourceW(module, name, type);
    if (resource == NULL)
        return NULL;
    SetOut(resourceOut, resource);
    return module;
}

// Same search order as FindResourceForLanguage, but it delivers a copy of the bytes instead of a
// resource handle.
bool CExtResourceManager::LoadResourceDataForLanguage(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                                      WORD language, WORD* languageOut, HINSTANCE* moduleOut)
{
    SetOut(languageOut, GetFallbackLanguage());
    if (LoadFromExtraModules(buffer, type, name, language, languageOut, moduleOut))
        return true;
    HINSTANCE module = ResourceModule();
    if (!buffer.LoadFromModule(module, type, name, language))
        return false;
    SetOut(languageOut, language);
    SetOut(moduleOut, module);
    return true;
}

bool CExtResourceManager::LoadResourceDataForLanguages(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                                       WORD firstLanguage, WORD secondLanguage, WORD* languageOut,
                                                       HINSTANCE* moduleOut)
{
    // A resource that is found but cannot be copied also returns false, so the second language is
    // tried then too.
    if (LoadResourceDataForLanguage(buffer, type, name, firstLanguage, languageOut, moduleOut))
        return true;
    return secondLanguage != firstLanguage &&
           LoadResourceDataForLanguage(buffer, type, name, secondLanguage, languageOut, moduleOut);
}

bool CExtResourceManager::LoadResourceData(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                           WORD* languageOut, HINSTANCE* moduleOut)
{
    if (IsLanguageSelectionOn())
        return LoadResourceDataForLanguages(buffer, type, name, m_nPreferredLanguage, GetFallbackLanguage(),
                                            languageOut, moduleOut);
    SetOut(languageOut, GetFallbackLanguage());
    HINSTANCE module = ResourceModule();
    // Passes the user default language to the exact-language call, as no particular language is
    // chosen in this mode.
    if (!buffer.LoadFromModule(module, type, name, kUserDefaultLanguage))
        return false;
    SetOut(moduleOut, module);
    return true;
}

// String resources are stored in blocks of sixteen, numbered from 1. For id 1000 the block is
// (1000 >> 4) + 1 = 63 and the entry within it is 1000 & 15 = 8. The text is emptied first, so a
// failure leaves no old string behind.
bool CExtResourceManager::LoadStringForLanguages(CString& text, UINT id, WORD firstLanguage, WORD secondLanguage,
                                                 WORD* languageOut, HINSTANCE* moduleOut)
{
    text.Empty();
    CExtResourceMemoryBuffer block;
    if (!LoadResourceDataForLanguages(block, RT_STRING, MAKEINTRESOURCE((id >> 4) + 1), firstLanguage, secondLanguage,
                                      languageOut, moduleOut))
        return false;
    // Sixteen entries, each a length in units and that many units; a block
    // that ends inside an entry is broken and gives nothing.
    const WORD* p = (const WORD*)block.GetBuffer();
    // Counted in 16-bit units; an odd last byte is dropped by the division.
    const WORD* end = p + block.GetSize() / sizeof(WORD);
    for (UINT i = 0;; ++i)
    {
        // The order of the tests matters: p must lie before end before *p is read, and only then
        // is end - p - 1 not negative. That value is the number of units left after the length
        // word: with 5 units left, a length of 4 passes and a length of 5 is refused.
        if (p == NULL || p >= end || (size_t)(end - p - 1) < *p)
            return false;
        if (i == (id & 15))
            break;
        // Steps over the length word and its characters. An unused entry has length 0 and moves on
        // by one unit.
        p += 1 + *p;
    }
    // The length is passed because the stored text has no terminating zero. An entry of length 0
    // gives an empty text and still returns true.
    text = CString((LPCWSTR)(p + 1), (int)*p);
    return true;
}

bool CExtResourceManager::LoadString(CString& text, UINT id, WORD* languageOut, HINSTANCE* moduleOut)
{
    if (IsLanguageSelectionOn())
        return LoadStringForLanguages(text, id, m_nPreferredLanguage, GetFallbackLanguage(), languageOut, moduleOut);
    SetOut(languageOut, GetFallbackLanguage());
    SetOut(moduleOut, ResourceModule());
    return text.LoadString(id) != FALSE;
}

bool CExtResourceManager::LoadMenuForLanguages(CMenu* menu, LPCTSTR name, WORD firstLanguage, WORD secondLanguage,
                                               WORD* languageOut, HINSTANCE* moduleOut)
{
    if (menu == NULL)
        return false;
    // The old menu goes before the search, because Attach needs an object without a handle. A
    // failed load therefore leaves the menu object empty.
    if (menu->GetSafeHmenu() != NULL)
        menu->DestroyMenu();
    CExtResourceMemoryBuffer data;
    if (!LoadResourceDataForLanguages(data, RT_MENU, name, firstLanguage, secondLanguage, languageOut, moduleOut))
        return false;
    // An empty resource succeeds with a NULL buffer, so that case is caught before the template is
    // parsed.
    HMENU h = data.GetBuffer() != NULL ? ::LoadMenuIndirectW(data.GetBuffer()) : NULL;
    // Once attached, the CMenu object owns the handle and destroys it.
    return h != NULL && menu->Attach(h);
}

bool CExtResourceManager::LoadMenu(CMenu* menu, LPCTSTR name, WORD* languageOut, HINSTANCE* moduleOut)
{
    if (IsLanguageSelectionOn())
        return LoadMenuForLanguages(menu, name, m_nPreferredLanguage, GetFallbackLanguage(), languageOut, moduleOut);
    if (menu == NULL)
        return false;
    if (menu->GetSafeHmenu() != NULL)
        menu->DestroyMenu();
    SetOut(languageOut, GetFallbackLanguage());
    SetOut(moduleOut, ResourceModule());
    HMENU h = ::LoadMenuW(ResourceModule(), name);
    return h != NULL && menu->Attach(h);
}

// Rebuilds the table from raw bytes, since the system's own loader offers no choice of language.
// The caller owns the returned table and must release it with DestroyAcceleratorTable.
HACCEL CExtResourceManager::LoadAcceleratorsForLanguages(LPCTSTR name, WORD firstLanguage, WORD secondLanguage,
                                                         WORD* languageOut, HINSTANCE* moduleOut)
{
    CExtResourceMemoryBuffer data;
    if (!LoadResourceDataForLanguages(data, RT_ACCELERATOR, name, firstLanguage, secondLanguage, languageOut,
                                      moduleOut))
        return NULL;
    // Resource entries are 8 bytes: flags, key, command, padding.
    const int count = (int)(data.GetSize() / 8);
    // Covers an empty resource too, whose buffer is NULL. Trailing bytes short of a full entry are
    // ignored: 20 bytes give 2 entries.
    if (count == 0)
        return NULL;
    CArray<ACCEL, const ACCEL&> table;
    table.SetSize(count);
    const BYTE* p = data.GetBuffer();
    for (int i = 0; i < count; ++i, p += 8)
    {
        // Fields are copied one by one because an ACCEL in memory takes 6 bytes, not 8, so the
        // block can't be used as an array. Keys and commands are stored low byte first: bytes
        // 0x34, 0x12 give 0x1234.
        table[i].fVirt = p[0];
        table[i].key = (WORD)(p[2] | (p[3] << 8));
        table[i].cmd = (WORD)(p[4] | (p[5] << 8));
    }
    return ::CreateAcceleratorTableW(table.GetData(), count);
}

HACCEL CExtResourceManager::LoadAccelerators(LPCTSTR name, WORD* languageOut, HINSTANCE* moduleOut)
{
    if (IsLanguageSelectionOn())
        return LoadAcceleratorsForLanguages(name, m_nPreferredLanguage, GetFallbackLanguage(), languageOut, moduleOut);
    SetOut(languageOut, GetFallbackLanguage());
    SetOut(moduleOut, ResourceModule());
    return ::LoadAcceleratorsW(ResourceModule(), name);
}

// Locates the resource rather than copying it, as the bitmap class reads from the module itself.
// Success is judged by whether the bitmap holds anything afterwards, not by the loader's result.
bool CExtResourceManager::LoadBitmapForLanguages(CExtBitmap& bitmap, LPCTSTR name, WORD firstLanguage,
                                                 WORD secondLanguage, WORD* languageOut, HINSTANCE* moduleOut)
{
    bitmap.Empty();
    HRSRC resource = NULL;
    HINSTANCE module = FindResourceForLanguages(RT_BITMAP, name, firstLanguage, secondLanguage, languageOut, &resource);
    if (module == NULL)
        return false;
    SetOut(moduleOut, module);
    bitmap.LoadFromLocatedResource(module, resource, false, false);
    return !bitmap.IsEmpty();
}

bool CExtResourceManager::LoadBitmap(CExtBitmap& bitmap, LPCTSTR name, WORD* languageOut, HINSTANCE* moduleOut)
{
    if (IsLanguageSelectionOn())
        return LoadBitmapForLanguages(bitmap, name, m_nPreferredLanguage, GetFallbackLanguage(), languageOut,
                                      moduleOut);
    // Emptied before the search, so a missing resource doesn't leave the former picture in place.
    bitmap.Empty();
    HRSRC resource = NULL;
    HINSTANCE module = FindResource(RT_BITMAP, name, languageOut, &resource);
    if (module == NULL)
        return false;
    SetOut(moduleOut, module);
    bitmap.LoadFromLocatedResource(module, resource, false, false);
    return !bitmap.IsEmpty();
}

// ---------------------------------------------------------------------------
// Dialog font

LPCTSTR CExtResourceManager::GetDialogFontFace() const
{
    // The pointer refers to the member string and stays valid only until the face is changed.
    return m_strDialogFontFace.IsEmpty() ? NULL : m_strDialogFontFace.GetString();
}

// Deletes the cached font when the face changes, and GetDialogFont builds a new one on demand.
// Handles it returned earlier end with that deletion. NULL or an empty string turns the dialog
// font off.
void CExtResourceManager::SetDialogFontFace(LPCTSTR face)
{
    if (face == NULL || face[0] == 0)
    {
        m_strDialogFontFace.Empty();
        m_fontDialog.DeleteObject();
        return;
    }
    // Setting the same face again keeps the existing font, so handles already given to windows
    // remain usable.
    if (m_strDialogFontFace == face)
        return;
    m_strDialogFontFace = face;
    m_fontDialog.DeleteObject();
}

// Created on first request and kept until the face changes; later changes to the theme's font
// don't alter it. The manager keeps ownership, so callers must not delete the handle.
HFONT CExtResourceManager::GetDialogFont()
{
    if (m_strDialogFontFace.IsEmpty())
        return NULL;
    if (m_fontDialog.GetSafeHandle() == NULL)
    {
        // The installed theme's normal font with the face replaced.
        LOGFONT lf = {};
        // On failure nothing is cached, so the next call tries again.
        if (g_PaintManagerHolder->m_fontNormal.GetLogFont(&lf) == 0)
            return NULL;
        ::lstrcpyn(lf.lfFaceName, m_strDialogFontFace, LF_FACESIZE);
        // The face name was cut to 31 characters plus the terminating zero, the room a LOGFONT
        // has.
        m_fontDialog.CreateFontIndirect(&lf);
    }
    return (HFONT)m_fontDialog.GetSafeHandle();
}

// A depth of 0 sets only the window, 1 adds its direct children, and so on. A negative depth never
// reaches 0, so it covers the whole tree below the window. Without a dialog font, windows keep the
// font they have.
void CExtResourceManager::ApplyDialogFont(CWnd* window, int depth, bool redraw)
{
    if (window == NULL || !::IsWindow(window->GetSafeHwnd()))
        return;
    HFONT font = GetDialogFont();
    if (font == NULL)
        return;
    window->SendMessage(WM_SETFONT, (WPARAM)font, redraw ? TRUE : FALSE);
    if (depth == 0)
        return;
    // Walks the direct children through their sibling chain; the recursion handles the deeper
    // levels.
    for (HWND h = ::GetWindow(window->GetSafeHwnd(), GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        ApplyDialogFont(CWnd::FromHandle(h), depth - 1, redraw);
}

// ---------------------------------------------------------------------------
// The holder

CExtResourceManager::CExtResourceManagerAutoPtr::~CExtResourceManagerAutoPtr()
{
    delete m_pManager;
    m_pManager = NULL;
}

// Never gives NULL: the default manager is made on first use, whereas GetInstalled only reports
// what is there.
CExtResourceManager* CExtResourceManager::CExtResourceManagerAutoPtr::operator->()
{
    if (m_pManager == NULL)
        m_pManager = new CExtResourceManager;
    return m_pManager;
}

// The previous manager is destroyed here, so pointers to it, and its dialog font, must not be used
// afterwards.
void CExtResourceManager::CExtResourceManagerAutoPtr::Install(CExtResourceManager* manager)
{
    delete m_pManager;
    m_pManager = manager != NULL ? manager : new CExtResourceManager;
}
