// The map pages' tests: a real workspace with a user, the pages hosted in a
// test window over the engine stand-in, the stand-in web service under a
// tag of the test's own, and page scripts handed to Node.
#pragma once

#include "../WebTestUtil.h"
#include "TripTestUtil.h"
#include "WebStub.h"

#include <CefWebBrowserV2.h>
#include <nvWebBrowser.h>

#include "Customer.h"

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

inline std::wstring Env(const wchar_t* name)
{
    wchar_t buf[MAX_PATH * 2] = {};
    ::GetEnvironmentVariableW(name, buf, MAX_PATH * 2);
    return buf;
}

inline std::string ReadBytes(const CString& path)
{
    std::ifstream in(CStringA(path).GetString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Utf8(const CString& text)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), NULL, 0, NULL, NULL);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &out[0], n, NULL, NULL);
    return out;
}

inline CString FromUtf8(const std::string& text)
{
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0);
    CString out;
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), out.GetBuffer(n), n);
    out.ReleaseBuffer(n);
    return out;
}

// The script text the engine receives for a page call.
inline std::wstring PageCall(const wchar_t* func, std::initializer_list<CString> args = {})
{
    CStringArray list;
    for (const CString& a : args)
        list.Add(a);
    return CCefWebBrowserV2::BuildScriptCall(func, args.size() ? &list : NULL).GetString();
}

inline std::vector<std::wstring> ScriptTexts()
{
    std::vector<std::wstring> out;
    for (const zvweb::RecordEntry& e : RecordOf(zvweb::recScript))
        out.push_back(e.name);
    return out;
}

// The scripts whose text calls the function.
inline std::vector<std::wstring> CallsOf(const wchar_t* func)
{
    std::vector<std::wstring> out;
    std::wstring needle = std::wstring(func) + L"(";
    for (const std::wstring& s : ScriptTexts())
        if (s.find(L"\n" + needle) != std::wstring::npos || s.find(L"{ " + needle) != std::wstring::npos)
            out.push_back(s);
    return out;
}

// The option value under the program's options key; put back afterwards.
class ScopedOption
{
public:
    ScopedOption(const wchar_t* name, const wchar_t* value) : m_name(name)
    {
        m_had = Read(m_old);
        Write(value);
    }
    ~ScopedOption()
    {
        if (m_had)
            Write(m_old);
        else
        {
            HKEY key;
            if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS)
            {
                ::RegDeleteValueW(key, m_name);
                ::RegCloseKey(key);
            }
        }
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting";
    bool Read(CString& value)
    {
        wchar_t buf[256] = {};
        DWORD size = sizeof(buf) - sizeof(wchar_t);
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, m_name, RRF_RT_REG_SZ, NULL, buf, &size) != ERROR_SUCCESS)
            return false;
        value = buf;
        return true;
    }
    void Write(const wchar_t* value)
    {
        HKEY key;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
            return;
        ::RegSetValueExW(key, m_name, 0, REG_SZ, (const BYTE*)value, DWORD((wcslen(value) + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    const wchar_t* m_name;
    bool m_had = false;
    CString m_old;
};

// A workspace, a host window and the web-map service at the stand-in.
class MapPageTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        ASSERT_TRUE(webstub::GetStub().ok()) << webstub::GetStub().error;
        CProjectMgr::g_PrjMgr()->SetInstallDir(Env(L"ZV_MAP_INSTALL_DIR").c_str());
        PointAt();
        zvweb::ClearRecord();
    }
    void TearDown() override
    {
        PumpFor(50);
        WorkspaceTest::TearDown();
    }

    // The web-map service at the stub, with fault options when given.
    void PointAt(const CString& faults = CString())
    {
        tag = webstub::NewTag();
        config.Set(L"WebMapHost", webstub::GetStub().HttpUrl(tag) + faults);
    }
    // The page uploads under this test's tag (the hosted copies' loads are
    // requests too).
    std::vector<webstub::Json> Uploads() const
    {
        std::vector<webstub::Json> out;
        for (const webstub::Json& r : webstub::GetStub().Requests(tag))
            if (r["method"].str == "POST")
                out.push_back(r);
        return out;
    }

    CCustomer* AddCustomer(const wchar_t* name, double lat, double lon)
    {
        CCustomer* c = new CCustomer(name, kivGeoPoint_C(lon, lat, -5000.0));
        m_dm->m_Customers.AddTail(c);
        return c;
    }

    // Makes the engine's browser (it exists from the first navigation on)
    // showing an empty page.
    static HWND StartBrowser(nvWebBrowser& page)
    {
        page.Navigate(L"about:blank");
        HWND hWnd = BrowserOf(page);
        PumpUntil([] { return HasLoad(L"about:blank"); });
        zvweb::ClearRecord();
        return hWnd;
    }
    // The engine's browser window under a page's control, once it exists.
    static HWND BrowserOf(nvWebBrowser& page)
    {
        HWND hWnd = NULL;
        PumpUntil([&] { return (hWnd = ::GetWindow(page.GetControl()->GetSafeHwnd(), GW_CHILD)) != NULL; });
        return hWnd;
    }
    // A command address as the page would send it; true once the engine
    // recorded the navigation.
    static bool Inject(nvWebBrowser& page, const std::wstring& address)
    {
        HWND hWnd = BrowserOf(page);
        size_t before = RecordOf(zvweb::recNavigation).size();
        if (!hWnd || !zvweb::InjectNavigation(hWnd, address.c_str()))
            return false;
        return PumpUntil([&] { return RecordOf(zvweb::recNavigation).size() > before; });
    }
    static bool LastNavigationCancelled()
    {
        std::vector<zvweb::RecordEntry> navs = RecordOf(zvweb::recNavigation);
        return !navs.empty() && navs.back().bCancelled;
    }

    // English pages whatever the machine's language or an earlier run left.
    ScopedOption language{L"DisplayLanguage", L"1033"};
    ScopedOption china{L"UseChinaGoogleMap", L"0"};
    CTestHost host;
    webstub::ScopedWebConfig config;
    std::string tag;
};

// Writes a Node case: the page script and the values its expressions must
// give (a JSON object of expression -> value), judged by check_map_pages.js.
void WriteNodeCase(const std::string& name, const std::string& script, const std::string& want);
// The page's inline scripts (embedded files and page data) in order.
std::string PageScripts(const std::string& page);
