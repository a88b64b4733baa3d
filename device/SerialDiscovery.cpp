/*
 * Finds COM port numbers by asking Windows in several independent ways: the device setup library,
 * trial opening, DOS device names, default configurations, the print spooler, WMI and the
 * installed modems. The Enum functions empty their lists and fill them from one source; where
 * names are returned too, entry i of both lists belongs to the same port. The Find functions
 * append to the caller's list instead and filter by a case-sensitive part of the description or
 * name. CollectPorts does the work for both setup-library methods, and PortOfName turns names from
 * the other sources into numbers.
 */
#include "SerialDiscovery.h"

#include <windows.h>
#include <setupapi.h>
#include <winspool.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>
#include <string.h>
#include <wchar.h>
#include <algorithm>

#include "ModemInfo.h"

namespace
{

// These signatures must match the library's exports exactly, since the casts in Load hide a
// mismatch from the compiler.
typedef HKEY(WINAPI* OpenDevRegKeyFn)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, DWORD, DWORD, REGSAM);
typedef HDEVINFO(WINAPI* GetClassDevsFn)(const GUID*, PCWSTR, HWND, DWORD);
typedef BOOL(WINAPI* GetRegPropertyFn)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE, DWORD, PDWORD);
typedef BOOL(WINAPI* DestroyListFn)(HDEVINFO);
typedef BOOL(WINAPI* EnumInfoFn)(HDEVINFO, DWORD, PSP_DEVINFO_DATA);
typedef BOOL(WINAPI* ClassGuidsFromNameFn)(PCWSTR, LPGUID, DWORD, PDWORD);

const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// Owns the loaded library. The function pointers are usable only while it lives, so a device set
// must be destroyed before this object goes out of scope.
struct SetupApi
{
    HMODULE lib = nullptr;
    OpenDevRegKeyFn openKey = nullptr;
    GetClassDevsFn classDevs = nullptr;
    GetRegPropertyFn property = nullptr;
    DestroyListFn destroy = nullptr;
    EnumInfoFn enumInfo = nullptr;
    ClassGuidsFromNameFn guidsFromName = nullptr;

    bool Load(bool withClassNames)
    {
        lib = LoadLibraryW(L"SETUPAPI.DLL");
        if (lib)
        {
            openKey = (OpenDevRegKeyFn)(void*)GetProcAddress(lib, "SetupDiOpenDevRegKey");
            classDevs = (GetClassDevsFn)(void*)GetProcAddress(lib, "SetupDiGetClassDevsW");
            property = (GetRegPropertyFn)(void*)GetProcAddress(lib, "SetupDiGetDeviceRegistryPropertyW");
            destroy = (DestroyListFn)(void*)GetProcAddress(lib, "SetupDiDestroyDeviceInfoList");
            enumInfo = (EnumInfoFn)(void*)GetProcAddress(lib, "SetupDiEnumDeviceInfo");
            if (withClassNames)
                guidsFromName = (ClassGuidsFromNameFn)(void*)GetProcAddress(lib, "SetupDiClassGuidsFromNameW");
        }
        // All or nothing: one missing function fails the load. The class name lookup counts only
        // when it was asked for.
        if (!lib || !openKey || !classDevs || !property || !destroy || !enumInfo || (withClassNames && !guidsFromName))
        {
            if (lib)
                FreeLibrary(lib);
            // Keeps the destructor from freeing the library a second time.
            lib = nullptr;
            // Set after FreeLibrary, which could otherwise overwrite the error the caller reads.
            SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
            return false;
        }
        return true;
    }
    ~SetupApi()
    {
        if (lib)
            FreeLibrary(lib);
    }
};

// Walks a device set and collects every "COMn" port with its description.
void CollectPorts(SetupApi& api, HDEVINFO set, std::vector<unsigned>& ports, std::vector<utString_C>& names)
{
    for (DWORD i = 0;; ++i)
    {
        SP_DEVINFO_DATA data;
        memset(&data, 0, sizeof data);
        // Windows rejects the structure unless its size is filled in.
        data.cbSize = sizeof data;
        // Failure here is also the normal end of the set.
        if (!api.enumInfo(set, i, &data))
            break;
        // The port name is a value in the device's hardware key; a device without a readable key
        // is skipped.
        HKEY key = api.openKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key == INVALID_HANDLE_VALUE || !key)
            continue;
        wchar_t name[257] = {0};
        // 512 bytes are 256 of the 257 characters. Registry strings may come without a terminating
        // zero, so the last place is kept for one; a longer value fails the query and the device
        // is skipped.
        DWORD size = 512, type = 0;
        if (RegQueryValueExW(key, L"PortName", nullptr, &type, (BYTE*)name, &size) == ERROR_SUCCESS && type == REG_SZ)
        {
            name[256] = 0;
            // Leaves out other devices of the set, such as "LPT1", and a bare "COM" without a
            // number.
            if (wcslen(name) > 3 && _wcsnicmp(name, L"COM", 3) == 0 && IsPortNumberText(name + 3, false))
            {
                ports.push_back(unsigned(_wtoi(name + 3)));
                wchar_t desc[257] = {0};
                DWORD dsize = 512, dtype = 0;
                // A port without a readable description is still listed, with an empty name, so
                // that both lists stay the same length.
                if (!api.property(set, &data, SPDRP_DEVICEDESC, &dtype, (BYTE*)desc, dsize, &dsize) || dtype != REG_SZ)
                    desc[0] = 0;
                desc[256] = 0;
                names.push_back(utString_C(desc));
            }
        }
        RegCloseKey(key);
    }
}

typedef bool (*EnumFn)(std::vector<unsigned>&, std::vector<utString_C>&);

// Runs one method and appends its matches to ports. A failed method counts as no match, and at
// most 256 ports are added per call.
int AppendMatching(EnumFn method, const char* text, std::vector<unsigned>& ports)
{
    std::vector<unsigned> found;
    std::vector<utString_C> names;
    if (!method(found, names))
        return 0;
    utString_C wanted(text ? text : "");
    int added = 0;
    for (size_t i = 0; i < found.size() && added < 256; ++i)
    {
        if (text && !wcsstr(names[i].GetText(), wanted.GetText()))
            continue;
        // Compares with the caller's earlier entries too, so a port already in the list is neither
        // repeated nor counted.
        if (std::find(ports.begin(), ports.end(), found[i]) != ports.end())
            continue;
        ports.push_back(found[i]);
        ++added;
    }
    return added;
}

} // namespace

bool IsPortNumberText(const wchar_t* text, bool colonAllowed)
{
    if (!text || !*text)
        return false;
    // An allowed colon passes at any position; in "5:" the later _wtoi stops at it and gives 5.
    for (; *text; ++text)
        if (!(*text >= L'0' && *text <= L'9') && !(colonAllowed && *text == L':'))
            return false;
    return true;
}

bool EnumSerialPortsSetupApiInterface(std::vector<unsigned>& ports, std::vector<utString_C>& names)
{
    ports.clear();
    names.clear();
    SetupApi api;
    if (!api.Load(false))
        return false;
    // With the interface flag the GUID names a device interface, not a setup class as in the class
    // method below.
    HDEVINFO set = api.classDevs(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return false;
    CollectPorts(api, set, ports, names);
    // Must come before api is destroyed, which unloads the library this call runs in.
    api.destroy(set);
    return true;
}

bool EnumSerialPortsSetupApiClass(std::vector<unsigned>& ports, std::vector<utString_C>& names)
{
    ports.clear();
    names.clear();
    SetupApi api;
    if (!api.Load(true))
        return false;
    DWORD count = 0;
    // Called with no room just to learn the number of GUIDs. The call itself fails then, so only
    // count is tested.
    api.guidsFromName(L"Ports", nullptr, 0, &count);
    if (count == 0)
        return false;
    std::vector<GUID> guids(count);
    if (!api.guidsFromName(L"Ports", guids.data(), count, &count) || count == 0)
        return false;
    // Only the first GUID found for the class name is used.
    HDEVINFO set = api.classDevs(&guids[0], nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return false;
    CollectPorts(api, set, ports, names);
    api.destroy(set);
    return true;
}

int FindSerialPortsByDescription(const char* text, std::vector<unsigned>& ports)
{
    int added = AppendMatching(EnumSerialPortsSetupApiInterface, text, ports);
    // The second method runs only when the first added nothing, which also happens when its
    // matches were all in ports before.
    if (added == 0)
        added = AppendMatching(EnumSerialPortsSetupApiClass, text, ports);
    return added;
}

bool EnumSerialPortsCreateFile(std::vector<unsigned>& ports)
{
    ports.clear();
    for (unsigned i = 1; i <= 255; ++i)
    {
        wchar_t name[32];
        // The device prefix is required from COM10 upwards; plain names work only for single
        // digits.
        swprintf(name, 32, L"\\\\.\\COM%u", i);
        // Share mode 0 asks for exclusive use, so a port another program holds fails to open and
        // is judged by its error below.
        HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            CloseHandle(h);
            ports.push_back(i);
        }
        else
        {
            // These errors mean that something answers to the name but is busy or not responding;
            // other errors, such as file not found, mean no port.
            DWORD e = GetLastError();
            if (e == ERROR_ACCESS_DENIED || e == ERROR_GEN_FAILURE || e == ERROR_SHARING_VIOLATION ||
                e == ERROR_SEM_TIMEOUT)
                ports.push_back(i);
        }
    }
    return true;
}

int ListSerialPortsWithNames(std::vector<unsigned>& ports, std::vector<utString_C>& names)
{
    std::vector<unsigned> p1, p2;
    std::vector<utString_C> n1, n2;
    // The results are not checked: a failed method leaves its lists empty and adds nothing.
    EnumSerialPortsSetupApiInterface(p1, n1);
    EnumSerialPortsSetupApiClass(p2, n2);
    ports = p1;
    // Duplicates stay: a port that both methods report appears twice and counts as two.
    ports.insert(ports.end(), p2.begin(), p2.end());
    names = n1;
    names.insert(names.end(), n2.begin(), n2.end());
    return int(ports.size());
}

int FindSerialPortsAllMethods(const char* text, std::vector<unsigned>& ports)
{
    // One flag per port number merges the methods: if one reports 7 and 3 and another 3, the
    // result is 3, 7 and the count 2. Numbers from 256 up are left out.
    bool marked[256] = {false};
    utString_C wanted(text ? text : "");
    for (EnumFn method : {EnumSerialPortsSetupApiInterface, EnumSerialPortsSetupApiClass, EnumSerialPortsWmi})
    {
        std::vector<unsigned> found;
        std::vector<utString_C> names;
        if (!method(found, names))
            continue;
        for (size_t i = 0; i < found.size() && i < names.size(); ++i)
            if (found[i] < 256 && (!text || wcsstr(names[i].GetText(), wanted.GetText())))
                marked[found[i]] = true;
    }
    int n = 0;
    for (unsigned i = 0; i < 256; ++i)
        if (marked[i])
        {
            // Appended without a comparison with what ports held before the call.
            ports.push_back(i);
            ++n;
        }
    return n;
}

int FindModemPortsByName(const wchar_t* text, std::vector<unsigned>& ports)
{
    CModemInfo modems;
    int added = 0;
    for (int i = 0; i < 10; ++i)
    {
        utString_C name = modems.GetModemName(i);
        // A null text matches nothing here, whereas in the description searches it matches
        // everything.
        if (name.GetLength() == 0 || !text || !wcsstr(name.GetText(), text))
            continue;
        int port = modems.GetModemPort(i);
        if (port <= 0 || std::find(ports.begin(), ports.end(), unsigned(port)) != ports.end())
            continue;
        ports.push_back(unsigned(port));
        ++added;
    }
    return added;
}

namespace
{

// "COMn" (or "COMn:" when the colon is allowed) gives n; 0 otherwise.
unsigned PortOfName(const wchar_t* name, bool colon)
{
    // 0 means no port, so "COM0" is dropped as well. "COM12:" gives 12 with the colon allowed and
    // 0 without.
    if (!name || wcslen(name) <= 3 || _wcsnicmp(name, L"COM", 3) != 0 || !IsPortNumberText(name + 3, colon))
        return 0;
    return unsigned(_wtoi(name + 3));
}

} // namespace

bool EnumSerialPortsQueryDosDevice(std::vector<unsigned>& ports)
{
    ports.clear();
    OSVERSIONINFOW v;
    memset(&v, 0, sizeof v);
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&v);
#pragma GCC diagnostic pop
    // The device list below is asked for only on the NT family.
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT)
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    std::vector<wchar_t> names(65535);
    // With a null name Windows returns every DOS device name, one after another, each ending in a
    // zero. A buffer too small gives 0 and so a failure.
    DWORD n = QueryDosDeviceW(nullptr, names.data(), DWORD(names.size()));
    if (n == 0)
        return false;
    // Each step skips a name and its zero; the empty string after the last name ends the walk.
    for (const wchar_t* p = names.data(); *p && p < names.data() + n; p += wcslen(p) + 1)
    {
        unsigned port = PortOfName(p, false);
        if (port)
            ports.push_back(port);
    }
    return true;
}

bool EnumSerialPortsDefaultConfig(std::vector<unsigned>& ports)
{
    ports.clear();
    for (unsigned i = 1; i <= 255; ++i)
    {
        wchar_t name[16];
        swprintf(name, 16, L"COM%u", i);
        COMMCONFIG cc;
        DWORD size = sizeof cc;
        // A failure for whatever reason leaves the number out; unlike the trial opening, no error
        // code is taken as a sign of a port.
        if (GetDefaultCommConfigW(name, &cc, &size))
            ports.push_back(i);
    }
    return true;
}

bool EnumSerialPortsEnumPorts(std::vector<unsigned>& ports)
{
    ports.clear();
    typedef BOOL(WINAPI * EnumPortsFn)(LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
    HMODULE lib = LoadLibraryW(L"winspool.drv");
    EnumPortsFn fn = lib ? (EnumPortsFn)(void*)GetProcAddress(lib, "EnumPortsW") : nullptr;
    bool ok = false;
    if (fn)
    {
        DWORD needed = 0, count = 0;
        // The first call only reports the bytes needed; its failure is expected and ignored.
        fn(nullptr, 1, nullptr, 0, &needed, &count);
        // At least one byte, so that the second call gets a valid pointer even when nothing was
        // needed.
        std::vector<BYTE> buf(needed ? needed : 1);
        if (fn(nullptr, 1, buf.data(), DWORD(buf.size()), &needed, &count))
        {
            ok = true;
            // The names in these records point into buf, which must outlive the loop.
            const PORT_INFO_1W* info = (const PORT_INFO_1W*)buf.data();
            for (DWORD i = 0; i < count; ++i)
            {
                unsigned port = PortOfName(info[i].pName, true);
                if (port)
                    ports.push_back(port);
            }
        }
    }
    else
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    }
    if (lib)
        FreeLibrary(lib);
    return ok;
}

namespace
{

// Balances a successful CoInitializeEx; a thread already initialised in
// another apartment mode is used as it is.
struct ComScope
{
    HRESULT hr;
    ComScope() : hr(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope()
    {
        // A repeated initialisation in the same mode returns S_FALSE, which also succeeds and
        // needs its own release. A changed-mode error took no reference, so nothing is given back.
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE; }
};

template <class T> void ReleaseCom(T*& p)
{
    if (p)
        p->Release();
    // Cleared so that a second release does nothing.
    p = nullptr;
}

utString_C TextProperty(IWbemClassObject* obj, const wchar_t* name)
{
    utString_C out;
    VARIANT v;
    // Makes the variant valid for VariantClear even when Get fails. A missing property, or one
    // that is not a string, gives an empty text.
    VariantInit(&v);
    if (SUCCEEDED(obj->Get(name, 0, &v, nullptr, nullptr)) && v.vt == VT_BSTR && v.bstrVal)
        out = v.bstrVal;
    VariantClear(&v);
    return out;
}

} // namespace

bool EnumSerialPortsWmi(std::vector<unsigned>& ports, std::vector<utString_C>& names)
{
    ports.clear();
    names.clear();
    // Declared before the interface pointers are used and ended after they are released, because
    // COM must stay initialised until then.
    ComScope com;
    if (!com.Usable())
        return false;
    IWbemLocator* locator = nullptr;
    IWbemServices* services = nullptr;
    IEnumWbemClassObject* instances = nullptr;
    bool started = false;
    if (SUCCEEDED(
            CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, (void**)&locator)))
    {
        // The interface takes BSTRs, which carry their length in front, so a plain literal will
        // not do.
        BSTR ns = SysAllocString(L"\\\\.\\root\\cimv2");
        HRESULT hr = locator->ConnectServer(ns, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services);
        SysFreeString(ns);
        if (SUCCEEDED(hr))
        {
            // Lets the service act under the caller's identity for the calls made through this
            // proxy.
            CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                              RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
            BSTR cls = SysAllocString(L"Win32_SerialPort");
            // Forward-only instances can be read once, which is all the loop below does.
            hr = services->CreateInstanceEnum(cls, WBEM_FLAG_FORWARD_ONLY, nullptr, &instances);
            SysFreeString(cls);
            started = SUCCEEDED(hr) && instances;
        }
    }
    // The flag does not change inside the loop, which ends through the break.
    while (started)
    {
        IWbemClassObject* batch[10] = {nullptr};
        ULONG got = 0;
        // Waits until ten objects have come or the enumeration ends, so a short batch is the last:
        // 12 instances come as 10 and 2, and exactly 10 take a second, empty call.
        HRESULT hr = instances->Next(WBEM_INFINITE, 10, batch, &got);
        for (ULONG i = 0; i < got && i < 10; ++i)
        {
            utString_C id = TextProperty(batch[i], L"DeviceID");
            unsigned port = PortOfName(id.GetText(), true);
            // The name is fetched only for an accepted port, which keeps both lists in step.
            if (port)
            {
                ports.push_back(port);
                names.push_back(TextProperty(batch[i], L"Name"));
            }
            // Each object in the batch is owned here and released whether or not it was a COM
            // port.
            ReleaseCom(batch[i]);
        }
        if (FAILED(hr) || got < 10)
            break;
    }
    // Reached on every path once COM is usable; pointers never filled are still null and are
    // skipped.
    ReleaseCom(instances);
    ReleaseCom(services);
    ReleaseCom(locator);
    return started;
}
