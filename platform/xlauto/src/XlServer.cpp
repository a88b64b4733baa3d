// In-process server entry points of the test spreadsheet server. It
// registers under the spreadsheet program's programmatic id so that the
// workbook export can be run where that program is not installed; it never
// replaces a registration that belongs to another server.
#include <windows.h>

#include <olectl.h>
#include <string.h>

#include <new>
#include <string>

#include "XlObjects.h"

namespace
{

// {8D6EB544-522E-4830-B4C6-FB067C8BC291}
const CLSID CLSID_XlServer = {0x8d6eb544, 0x522e, 0x4830, {0xb4, 0xc6, 0xfb, 0x06, 0x7c, 0x8b, 0xc2, 0x91}};
// The same GUID as CLSID_XlServer in the registry's text form. The class check uses the binary one
// and registration uses this one, so the two must change together.
const wchar_t kClsidText[] = L"{8D6EB544-522E-4830-B4C6-FB067C8BC291}";
const wchar_t kProgId[] = L"Excel.Application";
const wchar_t kDescription[] = L"Zentrova test spreadsheet server";

// Set by DllMain and read by DllRegisterServer to find this DLL's own path. A null handle would
// name the host executable instead.
HMODULE g_module = nullptr;

class Factory : public IClassFactory
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory)
        {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory: its references only lock the server.
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&g_xlLocks)); }
    // Nothing is deleted at zero, because the factory is static. The count only feeds
    // DllCanUnloadNow.
    STDMETHODIMP_(ULONG) Release() override { return ULONG(InterlockedDecrement(&g_xlLocks)); }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IDispatch* app = CreateXlApplication();
        if (!app)
            return E_OUTOFMEMORY;
        // QueryInterface takes the caller's own reference, then Release drops the one from
        // creation. On success the caller holds the only reference; if riid is refused, the object
        // loses its last one here.
        HRESULT hr = app->QueryInterface(riid, ppv);
        app->Release();
        return hr;
    }
    // Shares its counter with AddRef and Release, so a lock and a held factory pointer keep the
    // DLL loaded alike. Each TRUE call needs a matching FALSE call.
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_xlLocks);
        else
            InterlockedDecrement(&g_xlLocks);
        return S_OK;
    }
};

Factory g_factory;

// Creates the key if needed and writes one string; a null name means the key's default value. The
// byte count includes the terminating null: "Both" takes (4 + 1) * 2 = 10 bytes.
bool SetValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY h = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

// Reads the key's default value. A missing key gives an empty string, which the callers take as no
// owner.
std::wstring GetValue(HKEY root, const std::wstring& key)
{
    wchar_t buf[256] = {};
    DWORD size = sizeof buf - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
        return std::wstring();
    return buf;
}

const wchar_t kClasses[] = L"Software\\Classes\\";

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (clsid != CLSID_XlServer)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The pointer handed out counts as a server lock until the caller releases it.
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT __stdcall DllCanUnloadNow()
{
    return g_xlObjects == 0 && g_xlLocks == 0 ? S_OK : S_FALSE;
}

// The owner check comes before any write, so a refused registration leaves the registry as it was.
// An entry that already names this server is simply written again.
extern "C" HRESULT __stdcall DllRegisterServer()
{
    std::wstring progKey = std::wstring(kClasses) + kProgId;
    std::wstring owner = GetValue(HKEY_LOCAL_MACHINE, progKey + L"\\CLSID");
    // Compared without case, since the hex digits of a GUID may be stored in either.
    if (!owner.empty() && _wcsicmp(owner.c_str(), kClsidText) != 0)
        return SELFREG_E_CLASS; // the real program, or another server: leave it
    wchar_t path[MAX_PATH + 1] = {};
    if (!GetModuleFileNameW(g_module, path, MAX_PATH))
        return SELFREG_E_CLASS;
    std::wstring clsidKey = std::wstring(kClasses) + L"CLSID\\" + kClsidText;
    // The chain stops at the first failed write. The link from the programmatic id to the class
    // comes last, so on a first registration the name leads here only once the class entry is
    // complete.
    bool ok = SetValue(HKEY_LOCAL_MACHINE, clsidKey, nullptr, kDescription) &&
              SetValue(HKEY_LOCAL_MACHINE, clsidKey + L"\\InprocServer32", nullptr, path) &&
              SetValue(HKEY_LOCAL_MACHINE, clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Both") &&
              SetValue(HKEY_LOCAL_MACHINE, clsidKey + L"\\ProgID", nullptr, kProgId) &&
              SetValue(HKEY_LOCAL_MACHINE, progKey, nullptr, kDescription) &&
              SetValue(HKEY_LOCAL_MACHINE, progKey + L"\\CLSID", nullptr, kClsidText);
    return ok ? S_OK : SELFREG_E_CLASS;
}

// The programmatic id is removed only while it points to this server. With no owner the text is
// empty, the comparison fails and that key is left alone.
extern "C" HRESULT __stdcall DllUnregisterServer()
{
    std::wstring progKey = std::wstring(kClasses) + kProgId;
    std::wstring owner = GetValue(HKEY_LOCAL_MACHINE, progKey + L"\\CLSID");
    if (_wcsicmp(owner.c_str(), kClsidText) == 0)
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, progKey.c_str());
    std::wstring clsidKey = std::wstring(kClasses) + L"CLSID\\" + kClsidText;
    LONG r = RegDeleteTreeW(HKEY_LOCAL_MACHINE, clsidKey.c_str());
    // A class key that is already gone counts as success, so unregistering twice works.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
