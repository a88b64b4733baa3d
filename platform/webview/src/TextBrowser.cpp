// The plain-text page view: an in-process control answering the part of the
// WebBrowser control's automation, events and document that the program
// uses. It loads "file:", "http:"/"https:" (WinINet), "data:" and
// "about:blank" addresses, shows the page as text and runs no script.
#include <zvwebview.h>
#include <zvole_control.h>

#include "HtmlPage.h"
#include <zvole_site.h>

#include <bcrypt.h>
#include <olectl.h>
#include <wincrypt.h>
#include <wininet.h>

#include <memory>
#include <mutex>

namespace zvweb
{
namespace
{

// FindView also compares against this name to recognise a view among other windows.
const wchar_t kViewClass[] = L"ZvTextBrowserView";
// Dispatch identifiers of the control's automation and events.
const DISPID kDispNavigate = 104;
const DISPID kDispDocument = 203;
const DISPID kDispLocationURL = 211;
const DISPID kEvStatusText = 102;
const DISPID kEvCommandState = 105;
const DISPID kEvBeforeNavigate2 = 250;
const DISPID kEvNavigateComplete2 = 252;
const DISPID kEvDocumentComplete = 259;
const DISPID kEvNavigateError = 271;
const long kCmdNavigateForward = 1;
const long kCmdNavigateBack = 2;
const UINT kLoadMsg = WM_APP + 0x31;
// Must be sent, not posted: lParam points to a std::wstring owned by the sender, which is gone
// once the sender returns. The same holds for kReasonMsg.
const UINT kExecMsg = WM_APP + 0x32;   // lParam: the script text, run on the view's thread
const UINT kReasonMsg = WM_APP + 0x33; // lParam: why the view shows no page
// Status codes of the platform control's NavigateError.
const long kErrNotFound = (long)0x800C0005; // resource not found
const long kErrCannotConnect = (long)0x800C0004;
const long kErrDownload = (long)0x800C0008;
const long kErrProtocol = (long)0x800C000D; // unknown scheme
const long kErrAborted = (long)0x80004004;  // E_ABORT: replaced by a newer load

// IID {332C4425-26CB-11D0-B483-00C04FD90119} and its base {626FC520-A41E-11CF-A731-00A0C9082637}
const IID kIID_HTMLDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
const IID kIID_HTMLDocument = {0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};

// Returns 64 lowercase hex digits, two for each of the 32 digest bytes, or an empty string when
// the algorithm cannot be opened.
std::wstring Sha256Hex(const std::vector<BYTE>& bytes)
{
    BCRYPT_ALG_HANDLE hAlg = NULL;
    BCRYPT_HASH_HANDLE hHash = NULL;
    BYTE digest[32] = {};
    if (BCryptOpenAlgorithmProvider(&hAlg, BCRYPT_SHA256_ALGORITHM, NULL, 0) != 0)
        return std::wstring();
    if (BCryptCreateHash(hAlg, &hHash, NULL, 0, NULL, 0, 0) == 0)
    {
        BCryptHashData(hHash, (PUCHAR)bytes.data(), (ULONG)bytes.size(), 0);
        BCryptFinishHash(hHash, digest, sizeof(digest), 0);
        BCryptDestroyHash(hHash);
    }
    BCryptCloseAlgorithmProvider(hAlg, 0);
    std::wstring hex;
    for (BYTE b : digest)
    {
        wchar_t buf[3];
        swprintf(buf, 3, L"%02x", b);
        hex += buf;
    }
    return hex;
}

// Compares the start of the address without regard to case. The scheme has to be passed with its
// colon: "http:" then does not match an "https:" address.
bool HasScheme(const std::wstring& url, const wchar_t* scheme)
{
    size_t n = wcslen(scheme);
    return url.size() >= n && _wcsnicmp(url.c_str(), scheme, n) == 0;
}

// Percent-decoding of an address part as UTF-8 bytes.
std::string PercentBytes(const std::wstring& s)
{
    std::string out;
    // Works on bytes, so the escapes of one multi-byte character join up again. A percent sign
    // without two hex digits after it stays as it is: "a%20b%" becomes "a b%".
    for (size_t i = 0; i < s.size(); i++)
    {
        if (s[i] == L'%' && i + 2 < s.size() && iswxdigit(s[i + 1]) && iswxdigit(s[i + 2]))
        {
            out.push_back((char)wcstoul(s.substr(i + 1, 2).c_str(), NULL, 16));
            i += 2;
        }
        else
        {
            wchar_t c = s[i];
            char buf[8];
            int n = ::WideCharToMultiByte(CP_UTF8, 0, &c, 1, buf, 8, NULL, NULL);
            out.append(buf, n);
        }
    }
    return out;
}

long ReadFileBytes(const std::wstring& url, std::vector<BYTE>& bytes)
{
    std::wstring rest = url.substr(5);
    while (!rest.empty() && rest[0] == L'/')
        rest.erase(0, 1);
    std::string utf8 = PercentBytes(rest);
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), NULL, 0);
    std::wstring path(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), &path[0], n);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return kErrNotFound;
    LARGE_INTEGER size;
    long result = 0;
    // The limit of 256 MB also keeps the size within the DWORD that ReadFile takes.
    if (!::GetFileSizeEx(h, &size) || size.QuadPart > 256 * 1024 * 1024)
        result = kErrDownload;
    else
    {
        bytes.resize((size_t)size.QuadPart);
        DWORD got = 0;
        // An empty file is a valid page with no bytes, so the read is skipped for it. A read that
        // returns fewer bytes than the size promised counts as a failure.
        if (!bytes.empty() && (!::ReadFile(h, bytes.data(), (DWORD)bytes.size(), &got, NULL) || got != bytes.size()))
            result = kErrDownload;
    }
    ::CloseHandle(h);
    return result;
}

long ReadHttp(const std::wstring& url, std::vector<BYTE>& bytes)
{
    HINTERNET hNet = ::InternetOpenW(L"Zentrova", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    if (hNet == NULL)
        return kErrCannotConnect;
    long result = 0;
    HINTERNET hUrl = ::InternetOpenUrlW(hNet, url.c_str(), NULL, 0,
                                        INTERNET_FLAG_NO_UI | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    // The error code has to be fetched before another call can replace it. An unresolved host name
    // is reported as not found, other failures as no connection.
    if (hUrl == NULL)
        result = ::GetLastError() == ERROR_INTERNET_NAME_NOT_RESOLVED ? kErrNotFound : kErrCannotConnect;
    else
    {
        DWORD status = 0, len = sizeof(status);
        // A status from 400 up becomes the result itself, so a missing page gives 404, a positive
        // number, while the connection errors above are negative codes. LoadPending passes either
        // kind on to the host as the NavigateError status.
        if (::HttpQueryInfoW(hUrl, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, NULL) &&
            status >= 400)
            result = (long)status;
        BYTE buf[16384];
        DWORD got = 0;
        // A successful read of zero bytes marks the end of the response.
        while (::InternetReadFile(hUrl, buf, sizeof(buf), &got) && got > 0)
            bytes.insert(bytes.end(), buf, buf + got);
        ::InternetCloseHandle(hUrl);
    }
    ::InternetCloseHandle(hNet);
    return result;
}

long ReadData(const std::wstring& url, std::vector<BYTE>& bytes)
{
    size_t comma = url.find(L',');
    if (comma == std::wstring::npos)
        return kErrDownload;
    // For "data:text/html;base64,..." the comma is at index 21, so meta is "text/html;base64" and
    // its last seven characters select the base64 branch. Without that ending the decoded text is
    // used as the page's bytes.
    std::wstring meta = url.substr(5, comma - 5);
    // Percent-decoding comes first, so a base64 plus sign written as %2B is restored before the
    // base64 decoder sees it.
    std::string data = PercentBytes(url.substr(comma + 1));
    if (meta.size() >= 7 && _wcsicmp(meta.c_str() + meta.size() - 7, L";base64") == 0)
    {
        DWORD n = 0;
        // The first call only asks for the size and rejects malformed base64. The second one
        // decodes, and n then holds the count really written.
        if (!::CryptStringToBinaryA(data.c_str(), (DWORD)data.size(), CRYPT_STRING_BASE64, NULL, &n, NULL, NULL))
            return kErrDownload;
        bytes.resize(n);
        ::CryptStringToBinaryA(data.c_str(), (DWORD)data.size(), CRYPT_STRING_BASE64, bytes.data(), &n, NULL, NULL);
        bytes.resize(n);
    }
    else
        bytes.assign(data.begin(), data.end());
    return 0;
}

// A bare absolute path (C:\dir\page.htm, \\server\share\page.htm) is a
// file's address to both engines the control stands for: they navigate to it
// as "file:///" + the path.
std::wstring FileAddress(const std::wstring& url)
{
    const bool bDrive = url.size() >= 3 && iswalpha(url[0]) && url[1] == L':' && (url[2] == L'\\' || url[2] == L'/');
    const bool bShare = url.size() >= 3 && url[0] == L'\\' && url[1] == L'\\';
    return bDrive || bShare ? L"file:///" + url : url;
}

// Returns 0 on success, otherwise a kErr code or an HTTP status. The caller passes an empty
// buffer, because ReadHttp appends to it. The address about:blank succeeds with no bytes; other
// schemes are refused.
long Fetch(const std::wstring& url, std::vector<BYTE>& bytes)
{
    if (HasScheme(url, L"file:"))
        return ReadFileBytes(url, bytes);
    if (HasScheme(url, L"http:") || HasScheme(url, L"https:"))
        return ReadHttp(url, bytes);
    if (HasScheme(url, L"data:"))
        return ReadData(url, bytes);
    if (_wcsicmp(url.c_str(), L"about:blank") == 0)
        return 0;
    return kErrProtocol;
}

// ---------------------------------------------------------------------------
// Script object: knows the page's functions, records each call.

class CTextScript : public CZvUnknownOf<IDispatch>
{
public:
    // The names are copied because a host may keep this object longer than the document that made
    // it. The window handle is only borrowed.
    CTextScript(const std::vector<std::wstring>& names, HWND hWndView)
        : CZvUnknownOf(IID_IDispatch), m_names(names), m_hWnd(hWndView)
    {
    }
    STDMETHODIMP GetTypeInfoCount(UINT* p) override
    {
        *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) override
    {
        HRESULT hr = S_OK;
        for (UINT n = 0; n < cNames; n++)
        {
            ids[n] = DISPID_UNKNOWN;
            // Only the first name can be a function; further names would be named arguments, which
            // are not supported and turn the result into DISP_E_UNKNOWNNAME. The match is
            // case-sensitive, as in script. An identifier is 1000 plus the index, so the third
            // function gets 1002.
            for (size_t i = 0; i < m_names.size(); i++)
                if (n == 0 && m_names[i] == names[0])
                    ids[n] = (DISPID)(1000 + i);
            if (ids[n] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pResult, EXCEPINFO*,
                        UINT* pArgErr) override
    {
        // Accepts just the identifiers that GetIDsOfNames hands out; the subtraction below relies
        // on this range check.
        if (id < 1000 || id >= 1000 + (DISPID)m_names.size())
            return DISP_E_MEMBERNOTFOUND;
        if (!(wFlags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        RecordEntry e = {};
        e.kind = recCall;
        e.hWndView = m_hWnd;
        e.name = m_names[id - 1000];
        UINT n = dp != NULL ? dp->cArgs : 0;
        for (UINT i = 0; i < n; i++)
        {
            VARIANT v;
            ::VariantInit(&v);
            // Automation passes arguments last first, so n - 1 - i walks them in the order they
            // were written: with three arguments, i = 0 reads rgvarg[2]. Each is turned into text,
            // so the page's function receives strings even where the caller passed numbers.
            if (FAILED(::VariantChangeType(&v, &dp->rgvarg[n - 1 - i], 0, VT_BSTR)))
            {
                if (pArgErr != NULL)
                    *pArgErr = n - 1 - i;
                // One argument that has no text form rejects the whole call, and nothing is
                // recorded or run.
                return DISP_E_TYPEMISMATCH;
            }
            // A null BSTR is a valid empty string in automation.
            e.args.push_back(V_BSTR(&v) != NULL ? V_BSTR(&v) : L"");
            ::VariantClear(&v);
        }
        // Recorded before the script runs, so the call stands in the record ahead of navigations
        // the script starts.
        Record(e);
        // The engine's page runs it (the text view only records it).
        std::wstring js = e.name + L"(";
        // Builds the source of the call: f with the arguments a and b becomes f("a","b").
        for (size_t i = 0; i < e.args.size(); i++)
            js += (i > 0 ? L"," : L"") + ScriptString(e.args[i]);
        js += L")";
        // Sent rather than posted, as js lives on this stack. The answer is ignored: the caller
        // gets S_OK and an empty result whether or not an engine ran the call.
        if (m_hWnd != NULL)
            ::SendMessageW(m_hWnd, kExecMsg, 0, (LPARAM)&js);
        if (pResult != NULL)
            ::VariantInit(pResult);
        return S_OK;
    }

private:
    virtual ~CTextScript() = default;
    static std::wstring ScriptString(const std::wstring& s)
    {
        std::wstring out = L"\"";
        for (wchar_t c : s)
        {
            if (c == L'"' || c == L'\\')
                out += L'\\';
            if (c < 0x20 || c == 0x2028 || c == 0x2029)
            {
                wchar_t buf[8];
                swprintf(buf, 8, L"\\u%04x", (unsigned)c);
                out += buf;
            }
            else
                out += c;
        }
        return out + L"\"";
    }
    std::vector<std::wstring> m_names;
    HWND m_hWnd;
};

// ---------------------------------------------------------------------------
// Document: automation, and the HTML document interface's vtable, of which
// the text view fills the script object (get_Script, slot 7); every other
// member answers E_NOTIMPL. On x86_64 the caller removes the arguments, so
// one stub serves every signature.

class CTextDocument;
// A COM interface pointer is the address of a vtable pointer, so vtbl must stay the first member.
// The static functions of CTextDocument receive this struct as their "this" and reach the document
// through pOwner.
struct HtmlFace
{
    void* const* vtbl;
    CTextDocument* pOwner;
};

// One object with two faces: its own IDispatch, and m_face for callers that use the HTML document
// interface directly. Both share one reference count. It describes one loaded page and is
// replaced, not changed, by the next load.
class CTextDocument : public CZvUnknown<IDispatch>
{
public:
    CTextDocument(const std::wstring& address, const PageText& page, HWND hWndView) : m_address(address), m_page(page)
    {
        m_face.vtbl = HtmlVtbl();
        m_face.pOwner = this;
        // The document keeps this reference until its destructor.
        m_pScript = new CTextScript(page.functions, hWndView);
    }
    const PageText& Page() const { return m_page; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        void* itf = NULL;
        // IUnknown is answered with the same pointer whichever face was asked, since FQI forwards
        // here. COM requires this, because callers compare these pointers to test identity.
        if (riid == IID_IUnknown || riid == IID_IDispatch)
            itf = static_cast<IDispatch*>(this);
        else if (riid == kIID_HTMLDocument2 || riid == kIID_HTMLDocument)
            itf = &m_face;
        return HandOut(itf, ppv);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* p) override
    {
        *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) override
    {
        if (cNames >= 1 && _wcsicmp(names[0], L"Script") == 0)
        {
            // These fixed identifiers are the ones Invoke tests for; change both places together.
            ids[0] = 1001;
            return S_OK;
        }
        if (cNames >= 1 && _wcsicmp(names[0], L"URL") == 0)
        {
            ids[0] = 1025;
            return S_OK;
        }
        for (UINT i = 0; i < cNames; i++)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pResult, EXCEPINFO*, UINT*) override
    {
        // The document offers properties to read and nothing else, so a call without a place for
        // the result has no meaning here.
        if (!(wFlags & DISPATCH_PROPERTYGET) || pResult == NULL)
            return DISP_E_MEMBERNOTFOUND;
        ::VariantInit(pResult);
        if (id == 1001)
        {
            V_VT(pResult) = VT_DISPATCH;
            return get_Script(&V_DISPATCH(pResult));
        }
        if (id == 1025)
        {
            V_VT(pResult) = VT_BSTR;
            V_BSTR(pResult) = ::SysAllocString(m_address.c_str());
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    // Serves both Invoke and slot 7 of the vtable. The added reference belongs to the caller.
    HRESULT get_Script(IDispatch** pp)
    {
        if (pp == NULL)
            return E_POINTER;
        *pp = m_pScript;
        m_pScript->AddRef();
        return S_OK;
    }

private:
    virtual ~CTextDocument() { m_pScript->Release(); }

    static HRESULT STDMETHODCALLTYPE FQI(HtmlFace* f, REFIID riid, void** ppv)
    {
        return f->pOwner->QueryInterface(riid, ppv);
    }
    static ULONG STDMETHODCALLTYPE FAddRef(HtmlFace* f) { return f->pOwner->AddRef(); }
    static ULONG STDMETHODCALLTYPE FRelease(HtmlFace* f) { return f->pOwner->Release(); }
    static HRESULT STDMETHODCALLTYPE FCount(HtmlFace* f, UINT* p) { return f->pOwner->GetTypeInfoCount(p); }
    static HRESULT STDMETHODCALLTYPE FInfo(HtmlFace*, UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
    static HRESULT STDMETHODCALLTYPE FIds(HtmlFace* f, REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d)
    {
        return f->pOwner->GetIDsOfNames(r, n, c, l, d);
    }
    static HRESULT STDMETHODCALLTYPE FInvoke(HtmlFace* f, DISPID id, REFIID r, LCID l, WORD w, DISPPARAMS* dp,
                                             VARIANT* v, EXCEPINFO* e, UINT* a)
    {
        return f->pOwner->Invoke(id, r, l, w, dp, v, e, a);
    }
    static HRESULT STDMETHODCALLTYPE FScript(HtmlFace* f, IDispatch** pp) { return f->pOwner->get_Script(pp); }
    static HRESULT STDMETHODCALLTYPE FNotImpl() { return E_NOTIMPL; }

    static void* const* HtmlVtbl()
    {
        static_assert(sizeof(void*) == 8, "the shared stub relies on the x86_64 calling convention");
        // IDispatch (7) + IHTMLDocument (1) + IHTMLDocument2 (109) members.
        static void* vtbl[7 + 1 + 109];
        static std::once_flag once;
        // The table is shared by all documents, and threads may race to create the first one, so
        // it is filled exactly once. The stub goes into each slot first; the eight members that do
        // something then replace it.
        std::call_once(once,
                       []
                       {
                           for (void*& p : vtbl)
                               p = (void*)&FNotImpl;
                           vtbl[0] = (void*)&FQI;
                           vtbl[1] = (void*)&FAddRef;
                           vtbl[2] = (void*)&FRelease;
                           vtbl[3] = (void*)&FCount;
                           vtbl[4] = (void*)&FInfo;
                           vtbl[5] = (void*)&FIds;
                           vtbl[6] = (void*)&FInvoke;
                           vtbl[7] = (void*)&FScript;
                       });
        return vtbl;
    }

    std::wstring m_address;
    PageText m_page;
    CTextScript* m_pScript;
    HtmlFace m_face;
};

// ---------------------------------------------------------------------------
// Connection point of the control's events

class CEventPoint : public CZvConnectionPoint
{
public:
    // Cookies count up from 1, as 0 is the usual sign for no connection.
    explicit CEventPoint(IConnectionPointContainer* pOwner)
        : CZvConnectionPoint(pOwner, DIID_WebBrowserEvents2), m_nNext(1)
    {
    }
    // Drops the references of sinks that were not unadvised.
    ~CEventPoint()
    {
        for (auto& s : m_sinks)
            s.second->Release();
    }
    STDMETHODIMP Advise(IUnknown* pUnk, DWORD* pdwCookie) override
    {
        // Some hosts answer for the event interface itself, others just for IDispatch. Either will
        // do, since events are delivered through IDispatch::Invoke. The reference from
        // QueryInterface is kept until Unadvise or the destructor.
        IDispatch* pDisp = NULL;
        if (pUnk == NULL || FAILED(pUnk->QueryInterface(DIID_WebBrowserEvents2, (void**)&pDisp)))
            if (pUnk == NULL || FAILED(pUnk->QueryInterface(IID_IDispatch, (void**)&pDisp)))
                return CONNECT_E_CANNOTCONNECT;
        *pdwCookie = m_nNext++;
        m_sinks.push_back({*pdwCookie, pDisp});
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD dwCookie) override
    {
        for (size_t i = 0; i < m_sinks.size(); i++)
        {
            if (m_sinks[i].first == dwCookie)
            {
                IDispatch* p = m_sinks[i].second;
                // Removed from the list before the release, because Release can run the host's
                // code, which may come back into this object.
                m_sinks.erase(m_sinks.begin() + i);
                p->Release();
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    STDMETHODIMP EnumConnections(IEnumConnections** pp) override
    {
        *pp = NULL;
        return E_NOTIMPL;
    }
    // Sends an event to every sink (arguments in automation order: last first).
    void Fire(DISPID id, VARIANTARG* args, UINT n)
    {
        // Works on a copy of the list with its own references, because a handler may call Advise
        // or Unadvise while the event is going out. A sink removed in the middle still receives
        // this event.
        std::vector<IDispatch*> sinks;
        for (auto& s : m_sinks)
        {
            s.second->AddRef();
            sinks.push_back(s.second);
        }
        DISPPARAMS dp = {args, NULL, n, 0};
        for (IDispatch* p : sinks)
        {
            // The sinks share one argument array, so for a by-reference argument such as the
            // cancel flag the last one to write decides. Their return codes are ignored.
            p->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, NULL, NULL, NULL);
            p->Release();
        }
    }

private:
    DWORD m_nNext;
    std::vector<std::pair<DWORD, IDispatch*>> m_sinks;
};

// ---------------------------------------------------------------------------
// The control

class CTextBrowser : public CZvControlUnknown
{
public:
    CTextBrowser()
        : CZvControlUnknown(DIID_WebBrowserEvents2), m_pSite(NULL), m_hWnd(NULL), m_pDoc(NULL), m_point(this),
          m_bLoadPending(false)
    {
    }

    // IDispatch: the control's automation
    STDMETHODIMP GetTypeInfoCount(UINT* p) override
    {
        *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only the first name is looked up, without regard to case, which suits callers that bind late
    // by name.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) override
    {
        static const struct
        {
            const wchar_t* name;
            DISPID id;
        } k[] = {{L"Navigate", kDispNavigate}, {L"Document", kDispDocument}, {L"LocationURL", kDispLocationURL}};
        for (UINT i = 0; i < cNames; i++)
            ids[i] = DISPID_UNKNOWN;
        for (const auto& e : k)
            if (cNames >= 1 && _wcsicmp(names[0], e.name) == 0)
                ids[0] = e.id;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pResult, EXCEPINFO*,
                        UINT*) override
    {
        if (id == kDispNavigate && (wFlags & DISPATCH_METHOD))
        {
            if (dp == NULL || dp->cArgs < 1)
                return DISP_E_BADPARAMCOUNT;
            VARIANT url;
            ::VariantInit(&url);
            // Arguments come last first, so the address, which is the method's first parameter, is
            // the last element. Flags, frame, post data and headers are accepted but not used.
            VARIANTARG* a = &dp->rgvarg[dp->cArgs - 1];
            // Callers may pass the address as a reference to another VARIANT, so that one level is
            // followed before converting.
            if (V_VT(a) == (VT_BYREF | VT_VARIANT))
                a = V_VARIANTREF(a);
            if (FAILED(::VariantChangeType(&url, a, 0, VT_BSTR)))
                return DISP_E_TYPEMISMATCH;
            Navigate(V_BSTR(&url) != NULL ? V_BSTR(&url) : L"");
            ::VariantClear(&url);
            // Success means that the request was taken. Whether the host cancelled it or the load
            // failed is told through events.
            return S_OK;
        }
        if (pResult != NULL && (wFlags & DISPATCH_PROPERTYGET))
        {
            ::VariantInit(pResult);
            if (id == kDispDocument)
            {
                // Before the first load has finished there is no document; the answer is then a
                // null object with S_OK, and callers have to test for it.
                V_VT(pResult) = VT_DISPATCH;
                V_DISPATCH(pResult) = m_pDoc;
                if (m_pDoc != NULL)
                    m_pDoc->AddRef();
                return S_OK;
            }
            if (id == kDispLocationURL)
            {
                V_VT(pResult) = VT_BSTR;
                V_BSTR(pResult) = ::SysAllocString(m_address.c_str());
                return S_OK;
            }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override
    {
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot destroy it in between.
        if (pSite != NULL)
            pSite->AddRef();
        if (m_pSite != NULL)
            m_pSite->Release();
        m_pSite = pSite;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override
    {
        *pp = m_pSite;
        if (m_pSite != NULL)
            m_pSite->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Takes the window away but keeps the site and the document; those go with the last reference.
    STDMETHODIMP Close(DWORD) override
    {
        InPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND, LPCRECT) override
    {
        // A site passed with the verb is used only when the container has not set one before.
        if (pSite != NULL && m_pSite == NULL)
            SetClientSite(pSite);
        if (iVerb == OLEIVERB_HIDE)
        {
            if (m_hWnd != NULL)
                ::ShowWindow(m_hWnd, SW_HIDE);
            return S_OK;
        }
        // Verbs other than hide lead here, as the control has no state between inactive and
        // in-place active.
        return ActivateInPlace();
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override
    {
        *pClsid = CLSID_WebBrowserControl;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdwStatus) override
    {
        *pdwStatus =
            OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_RECOMPOSEONRESIZE;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        *phwnd = m_hWnd;
        return m_hWnd != NULL ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override
    {
        if (m_hWnd == NULL)
            return S_OK;
        HWND h = m_hWnd;
        // The engine's page goes first, while the window it was created on still exists. Then
        // m_hWnd and the window's pointer to this object are cleared, so messages sent during
        // destruction go to DefWindowProc and a nested call returns at the top.
        m_pHtml.reset();
        m_hWnd = NULL;
        ::SetWindowLongPtr(h, GWLP_USERDATA, 0);
        ::DestroyWindow(h);
        if (IOleInPlaceSite* pIPS = ZvInPlaceSite(m_pSite))
        {
            pIPS->OnInPlaceDeactivate();
            pIPS->Release();
        }
        // Has to stay the last step: it may delete the object, so no member may be touched after
        // it.
        Release(); // the window's reference
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override
    {
        if (m_hWnd != NULL)
            ::MoveWindow(m_hWnd, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IConnectionPointContainer
    // Navigation: before-navigate first (a host may cancel), then the load.
    void Navigate(const std::wstring& url)
    {
        AddRef(); // a handler may release the control
        NavigateBody(url);
        Release();
    }

    void NavigateBody(const std::wstring& address)
    {
        // Normalised before anything else, so the host's handler, the record and the loader see
        // the same address.
        const std::wstring url = FileAddress(address);
        bool bCancel = FireBeforeNavigate(url);
        // The navigation is recorded after the host has answered, so the entry can say whether it
        // proceeds. When cancelled, the shown page and a load already waiting are left alone.
        RecordEntry e = {};
        e.kind = recNavigation;
        e.hWndView = m_hWnd;
        e.address = url;
        e.bCancelled = bCancel;
        Record(e);
        if (bCancel)
            return;
        // A script address passes through the host's handler and the record like others, but does
        // not replace the current page or a waiting load. The 11 cut off is the length of
        // "javascript:".
        if (HasScheme(url, L"javascript:"))
        {
            // The engine's page runs it; the text view runs no script.
            if (m_pHtml != nullptr)
                m_pHtml->Exec(url.substr(11));
            return;
        }
        // One load can wait at a time. If A is followed by B before A's message arrives, A is
        // reported as aborted and B takes its place. Two messages are then queued: the first loads
        // B, the second finds nothing pending.
        if (m_bLoadPending)
            FireNavigateError(m_pendingUrl, kErrAborted);
        m_pendingUrl = url;
        m_bLoadPending = true;
        FireStatusText(url);
        // Loads complete later, as the platform's control does.
        if (m_hWnd == NULL || !::PostMessage(m_hWnd, kLoadMsg, 0, 0))
            LoadPending();
    }

    // Runs from kLoadMsg, or directly inside Navigate when there is no window or the message
    // cannot be posted; in that case the events arrive before Navigate returns.
    void LoadPending()
    {
        if (!m_bLoadPending)
            return;
        // The flag is cleared and the address copied before any event goes out, so a handler that
        // navigates again sets up a new load without disturbing this one.
        m_bLoadPending = false;
        std::wstring url = m_pendingUrl;
        std::vector<BYTE> bytes;
        // Fetches on the thread that called, so the view does not respond until the bytes are
        // there.
        long err = Fetch(url, bytes);
        AddRef(); // a handler may release the control
        if (err != 0)
        {
            RecordEntry e = {};
            e.kind = recLoadError;
            e.hWndView = m_hWnd;
            e.address = url;
            e.nError = err;
            Record(e);
            PageText page;
            // A failed load still gets a document with this line, so the host finds one when it
            // asks. The engine's old page is dropped, because PaintPage would otherwise prefer it.
            page.lines.push_back(L"This page cannot be shown.");
            if (m_pHtml != nullptr)
                m_pHtml->Drop();
            SetDocument(url, page);
            FireNavigateError(url, err);
        }
        else
        {
            RecordEntry e = {};
            e.kind = recLoad;
            e.hWndView = m_hWnd;
            e.address = url;
            // Size and digest describe the bytes as fetched, before decoding, so they can be
            // compared with the source file.
            e.nSize = bytes.size();
            e.digest = Sha256Hex(bytes);
            Record(e);
            std::wstring html = DecodePage(bytes);
            // A page whose scripts come from the network cannot work here:
            // one line says why, instead of a blank page.
            std::wstring host = m_pHtml != nullptr ? NetworkScriptHost(html) : std::wstring();
            PageText page = ParsePage(html);
            if (m_pHtml != nullptr && host.empty())
                m_pHtml->Load(EngineAddress(url, bytes));
            else if (m_pHtml != nullptr)
                m_pHtml->Drop();
            // SetDocument clears m_reason, so the reason for a blocked page must be set after it.
            SetDocument(url, page);
            if (!host.empty())
                m_reason = L"This page needs the online service at " + host + L", which this view cannot reach.";
            if (m_hWnd != NULL && ::GetWindowTextLengthW(m_hWnd) != (int)m_reason.size())
                ::SetWindowTextW(m_hWnd, m_reason.c_str());
            // Sent once the document and the address are in place, so a handler can read both from
            // the control.
            FireNavigateComplete(url);
            // Back and forward are both reported as unavailable, as the control keeps no history.
            FireCommandState(kCmdNavigateForward, false);
            FireCommandState(kCmdNavigateBack, false);
            FireStatusText(host.empty() ? L"Done" : m_reason);
        }
        // May delete the object if a handler gave up the last other reference, so nothing may
        // follow it.
        Release();
    }

    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        LRESULT result = 0;
        // The engine sees each message first and may settle it. The cases below therefore handle
        // what it leaves, or everything when there is no engine.
        if (m_pHtml != nullptr && m_pHtml->OnMessage(msg, wParam, lParam, result))
            return result;
        switch (msg)
        {
        case WM_PRINTCLIENT:
        {
            // The caller supplies the device context in wParam, so the page is drawn straight into
            // it, without BeginPaint.
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            PaintPage((HDC)wParam, rc);
            return 0;
        }
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(hWnd, &ps);
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            // Drawn into a bitmap and copied in one step to avoid flicker. The size is at least 1
            // by 1, as a zero size would give a monochrome bitmap. The old bitmap is selected back
            // before the new one is deleted, because a selected bitmap cannot be deleted.
            HDC hMem = ::CreateCompatibleDC(hdc);
            HBITMAP hBmp = ::CreateCompatibleBitmap(hdc, rc.right > 0 ? rc.right : 1, rc.bottom > 0 ? rc.bottom : 1);
            HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
            PaintPage(hMem, rc);
            ::BitBlt(hdc, 0, 0, rc.right, rc.bottom, hMem, 0, 0, SRCCOPY);
            ::SelectObject(hMem, hOld);
            ::DeleteObject(hBmp);
            ::DeleteDC(hMem);
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the erasing as done: WM_PAINT copies the whole client area, and clearing it
            // first would flicker.
            return 1;
        case WM_LBUTTONUP:
            if (m_pHtml != nullptr)
            {
                // A link navigates as the platform's control does: through
                // BeforeNavigate2, which may cancel it.
                POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
                std::wstring link = m_pHtml->LinkAt(pt);
                if (!link.empty())
                    Navigate(link);
            }
            return 0;
        case WM_COPYDATA:
        {
            const COPYDATASTRUCT* cds = (const COPYDATASTRUCT*)lParam;
            // Other programs may send WM_COPYDATA for their own purposes; without the registered
            // tag the message goes to DefWindowProc.
            if (cds == NULL || cds->dwData != InjectMessage())
                break;
            // cbData counts bytes and the text has no terminator, so the length comes from it: 6
            // bytes are 3 characters. The string is copied because the sender's data is valid only
            // during this message.
            Navigate(std::wstring((const wchar_t*)cds->lpData, cds->cbData / sizeof(wchar_t)));
            // Tells the sender that the request arrived, not that the host allowed it or that the
            // page loaded.
            return TRUE;
        }
        default:
            if (msg == kLoadMsg)
            {
                LoadPending();
                return 0;
            }
            if (msg == kReasonMsg)
            {
                ShowReason(*(const std::wstring*)lParam);
                return TRUE;
            }
            // The result is nonzero only if there is an engine page and it accepted the script;
            // RunScript returns this to its caller.
            if (msg == kExecMsg)
                return m_pHtml != nullptr && m_pHtml->Exec(*(const std::wstring*)lParam);
        }
        return ::DefWindowProc(hWnd, msg, wParam, lParam);
    }

private:
    // A live window holds a reference, so this runs when no window was made or after
    // InPlaceDeactivate. That is why no window is destroyed here.
    virtual ~CTextBrowser()
    {
        if (m_pDoc != NULL)
            m_pDoc->Release();
        if (m_pSite != NULL)
            m_pSite->Release();
    }

    // Calling it again while the window exists does nothing and succeeds. E_UNEXPECTED is passed
    // on unchanged, other failures become E_FAIL.
    HRESULT ActivateInPlace()
    {
        if (m_hWnd != NULL)
            return S_OK;
        HWND hWndParent = NULL;
        RECT pos = {};
        HRESULT hr = ZvBeginInPlace(m_pSite, hWndParent, pos);
        if (hr == E_UNEXPECTED)
            return hr;
        if (hr == S_OK)
        {
            // Scroll bars are given just to the HTML view; the text view's window is created
            // without them.
            const bool bHtml = WebBackEnd() == backEndHtml;
            // The last argument carries this object to StaticWndProc, which stores it and sets
            // m_hWnd during WM_NCCREATE, before this call returns.
            m_hWnd = ::CreateWindowExW(
                0, ViewClass(), L"", WS_CHILD | WS_CLIPSIBLINGS | (bHtml ? WS_VSCROLL | WS_HSCROLL : 0), pos.left,
                pos.top, pos.right - pos.left, pos.bottom - pos.top, hWndParent, NULL, ::GetModuleHandle(NULL), this);
            if (m_hWnd == NULL)
                hr = E_FAIL;
            else
            {
                // Keeps the control alive while its window can still deliver messages;
                // InPlaceDeactivate releases it.
                AddRef(); // the window's reference
                if (bHtml)
                {
                    m_pHtml.reset(new CHtmlPage(m_hWnd));
                    if (!m_pHtml->Ok())
                        m_pHtml.reset(); // the engine cannot run: the text view stays
                    else
                        m_pHtml->OnScriptNavigate = [this](const std::wstring& url) { Navigate(url); };
                }
            }
        }
        return hr == S_OK ? S_OK : E_FAIL;
    }

    // Puts a new document in place of the old one instead of changing it, so a host that still
    // holds the old one keeps a consistent page. Every load ends here, failed or not, and
    // m_address follows the document.
    void SetDocument(const std::wstring& url, const PageText& page)
    {
        m_reason.clear();
        if (m_pDoc != NULL)
            m_pDoc->Release();
        m_pDoc = new CTextDocument(url, page, m_hWnd);
        m_address = url;
        if (m_hWnd != NULL)
            ::InvalidateRect(m_hWnd, NULL, FALSE);
    }

    void PaintPage(HDC hdc, const RECT& rc)
    {
        static const PageText empty;
        PageText reason;
        reason.lines.push_back(m_reason);
        // The order sets what is seen: the engine's page, then the one-line reason, then the
        // document's text. Before the first load there is no document and an empty page is drawn.
        if (m_pHtml != nullptr && m_pHtml->HasPage())
            m_pHtml->Paint(hdc, rc);
        else if (!m_reason.empty())
            DrawPage(hdc, rc, reason);
        else
            DrawPage(hdc, rc, m_pDoc != NULL ? m_pDoc->Page() : empty);
    }

    // Where the view has no page to show, one line says why.
    void ShowReason(const std::wstring& text)
    {
        // The document stays as it was; only what is painted changes. The reason lasts until the
        // next load, when SetDocument clears it.
        m_reason = text;
        // Without this PaintPage would go on showing the engine's page and the reason would stay
        // hidden.
        if (m_pHtml != nullptr)
            m_pHtml->Drop();
        if (m_hWnd != NULL)
            ::SetWindowTextW(m_hWnd, text.c_str()); // for tools that read windows' texts
        if (m_hWnd != NULL)
            ::InvalidateRect(m_hWnd, NULL, FALSE);
        FireStatusText(text);
    }

    // The host of the first script the page loads over the network, or empty.
    static std::wstring NetworkScriptHost(const std::wstring& html)
    {
        // Searches a lowercase copy. It is changed character by character, so positions in it are
        // valid in the original too, from which the host is returned in its own spelling.
        std::wstring low = html;
        for (wchar_t& c : low)
            c = towlower(c);
        // The step of 7 is the length of "<script", so the search goes on behind the tag just
        // examined.
        for (size_t at = low.find(L"<script"); at != std::wstring::npos; at = low.find(L"<script", at + 7))
        {
            size_t end = low.find(L'>', at);
            size_t src = low.find(L"src=", at);
            // A src found beyond the tag's closing bracket belongs to a later element, so this
            // script is inline and is passed over.
            if (end == std::wstring::npos || src == std::wstring::npos || src > end)
                continue;
            size_t v = src + 4;
            if (v < low.size() && (low[v] == L'"' || low[v] == L'\''))
                v++;
            // Only full addresses count as network scripts; a relative src does not match either
            // prefix.
            for (const wchar_t* scheme : {L"http://", L"https://"})
                if (low.compare(v, wcslen(scheme), scheme) == 0)
                {
                    size_t h = v + wcslen(scheme);
                    // The colon is among the stops, so a port number is left out of the host.
                    size_t stop = low.find_first_of(L"/\"' >:", h);
                    return html.substr(h, (stop == std::wstring::npos ? low.size() : stop) - h);
                }
        }
        return std::wstring();
    }

    // The address the engine loads: its own where it fetches the scheme
    // (so the page's relative parts resolve), else the bytes read here.
    // A page in UTF-16 is given as UTF-8, with a base element so that its
    // relative parts still resolve against its own address: the engine's
    // parser does not take UTF-16 from a byte-order mark.
    static std::wstring EngineAddress(const std::wstring& url, const std::vector<BYTE>& bytes)
    {
        // These two bytes are the byte-order mark of little-endian UTF-16.
        const bool bWide = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
        // Pages read over HTTP do not take this way out: their bytes are already here, so they are
        // handed over inside a data address and not fetched twice.
        if (!bWide && (HasScheme(url, L"file:") || HasScheme(url, L"data:") || HasScheme(url, L"about:")))
            return url;
        std::vector<BYTE> page = bytes;
        if (bWide)
        {
            std::wstring text = DecodePage(bytes);
            size_t at = 0; // after a document type, which must come first
            // For "<!DOCTYPE html><html>" the first closing bracket is at 14, so the base element
            // goes in at 15. Without a document type it goes to the very start.
            if (_wcsnicmp(text.c_str(), L"<!DOCTYPE", 9) == 0 && text.find(L'>') != std::wstring::npos)
                at = text.find(L'>') + 1;
            std::wstring base = L"<base href=\"";
            // The address stands inside a double-quoted attribute, so a quote in it is written as
            // %22 to keep it from ending the attribute.
            for (wchar_t c : url)
                base += c == L'"' ? std::wstring(L"%22") : std::wstring(1, c);
            text.insert(at, base + L"\">");
            int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
            page.assign(n, 0);
            ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), (char*)page.data(), n, NULL, NULL);
        }
        DWORD n = 0;
        ::CryptBinaryToStringW(page.data(), (DWORD)page.size(), CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, NULL, &n);
        std::wstring b64(n, L'\0');
        if (n > 0)
            ::CryptBinaryToStringW(page.data(), (DWORD)page.size(), CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, &b64[0],
                                   &n);
        // The first call counts the terminator, the second does not, so this cuts the spare
        // character: 3 bytes give 5 and then 4.
        b64.resize(n);
        return L"data:text/html;charset=utf-8;base64," + b64;
    }

    // The argument only points at target, which therefore has to live until the event has been
    // fired.
    static void ByRefVariant(VARIANTARG& arg, VARIANT& target)
    {
        V_VT(&arg) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&arg) = &target;
    }

    bool FireBeforeNavigate(const std::wstring& url)
    {
        CComVariant vUrl(url.c_str()), vFlags(0L), vFrame(L""), vPost, vHeaders(L"");
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANTARG args[7];
        // The array is in reverse order: args[6] is the event's first parameter, the control
        // itself, and args[0] its last, the cancel flag. The control is lent for the call, so no
        // reference is added.
        V_VT(&args[6]) = VT_DISPATCH;
        V_DISPATCH(&args[6]) = static_cast<IDispatch*>(this);
        ByRefVariant(args[5], vUrl);
        ByRefVariant(args[4], vFlags);
        ByRefVariant(args[3], vFrame);
        ByRefVariant(args[2], vPost);
        ByRefVariant(args[1], vHeaders);
        V_VT(&args[0]) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&args[0]) = &cancel;
        m_point.Fire(kEvBeforeNavigate2, args, 7);
        // Any nonzero value counts as a cancel, so a handler that writes 1 instead of VARIANT_TRUE
        // is understood too.
        return cancel != VARIANT_FALSE;
    }

    void FireNavigateComplete(const std::wstring& url)
    {
        CComVariant vUrl(url.c_str());
        VARIANTARG args[2];
        V_VT(&args[1]) = VT_DISPATCH;
        V_DISPATCH(&args[1]) = static_cast<IDispatch*>(this);
        ByRefVariant(args[0], vUrl);
        // Both events take the control and the address, so one array serves them. The navigation
        // is reported before the document, in the order hosts know from the platform's control.
        m_point.Fire(kEvNavigateComplete2, args, 2);
        m_point.Fire(kEvDocumentComplete, args, 2);
    }

    void FireNavigateError(const std::wstring& url, long status)
    {
        CComVariant vUrl(url.c_str()), vFrame(L""), vStatus(status);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANTARG args[5];
        V_VT(&args[4]) = VT_DISPATCH;
        V_DISPATCH(&args[4]) = static_cast<IDispatch*>(this);
        ByRefVariant(args[3], vUrl);
        ByRefVariant(args[2], vFrame);
        ByRefVariant(args[1], vStatus);
        V_VT(&args[0]) = VT_BYREF | VT_BOOL;
        // The event's signature has a cancel flag, so one is supplied; its value is not read
        // afterwards.
        V_BOOLREF(&args[0]) = &cancel;
        m_point.Fire(kEvNavigateError, args, 5);
    }

    void FireStatusText(const std::wstring& text)
    {
        CComVariant vText(text.c_str());
        // With a single argument the variant itself serves as the array of one, and its destructor
        // frees the text after the call.
        m_point.Fire(kEvStatusText, &vText, 1);
    }

    void FireCommandState(long command, bool bEnable)
    {
        VARIANTARG args[2];
        V_VT(&args[1]) = VT_I4;
        V_I4(&args[1]) = command;
        V_VT(&args[0]) = VT_BOOL;
        V_BOOL(&args[0]) = bEnable ? VARIANT_TRUE : VARIANT_FALSE;
        m_point.Fire(kEvCommandState, args, 2);
    }

    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The creation parameter is stored with the first message that carries it. Messages that
        // come earlier, or after InPlaceDeactivate has cleared the pointer, get the default
        // handling.
        if (msg == WM_NCCREATE)
            ::SetWindowLongPtr(hWnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCT*)lParam)->lpCreateParams);
        CTextBrowser* p = (CTextBrowser*)::GetWindowLongPtr(hWnd, GWLP_USERDATA);
        if (p == NULL)
            return ::DefWindowProc(hWnd, msg, wParam, lParam);
        if (msg == WM_NCCREATE)
            p->m_hWnd = hWnd;
        return p->WndProc(hWnd, msg, wParam, lParam);
    }

public:
    // Registers the class once for the process, on first use, even if several threads create views
    // at the same time.
    static LPCWSTR ViewClass()
    {
        static std::once_flag once;
        std::call_once(once,
                       []
                       {
                           WNDCLASSW wc = {};
                           wc.style = CS_DBLCLKS;
                           wc.lpfnWndProc = &StaticWndProc;
                           wc.hInstance = ::GetModuleHandle(NULL);
                           wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
                           wc.lpszClassName = kViewClass;
                           ::RegisterClassW(&wc);
                       });
        return kViewClass;
    }

private:
    IConnectionPoint* EventPoint() override { return &m_point; }

    IOleClientSite* m_pSite;
    HWND m_hWnd;
    // Null until the first load has ended; the control holds one reference.
    CTextDocument* m_pDoc;
    CEventPoint m_point;
    std::wstring m_address;
    // Has a meaning only while m_bLoadPending is set.
    std::wstring m_pendingUrl;
    bool m_bLoadPending;
    std::unique_ptr<CHtmlPage> m_pHtml; // the engine's page (HTML back end)
    std::wstring m_reason;              // why there is no page to show
};

HRESULT CreateTextBrowser(REFIID riid, void** ppv)
{
    CTextBrowser* p = new CTextBrowser;
    HRESULT hr = p->QueryInterface(riid, ppv);
    // Gives up the creator's reference, so the caller's is the one that remains. If the interface
    // was refused, this destroys the object.
    p->Release();
    return hr;
}

// Stops the enumeration at the first view by returning FALSE and leaves its handle in the variable
// behind lParam. The callers below also use it directly on one window, where FALSE means that the
// window itself is a view.
BOOL CALLBACK FindView(HWND hWnd, LPARAM lParam)
{
    wchar_t cls[64];
    if (::GetClassNameW(hWnd, cls, 64) && lstrcmpW(cls, kViewClass) == 0)
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// The choice is made once and then stays for the process, so changing the environment later has no
// effect. For both the text and the HTML back end the same class is registered; ActivateInPlace
// decides whether it gets an engine page.
BackEnd WebBackEnd()
{
    static BackEnd chosen;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       chosen = ProbeBackEnd(ReadProbeInputs());
                       if (chosen != backEndPlatform)
                           ZvOleServeClass(CLSID_WebBrowserControl, &CreateTextBrowser);
                   });
    return chosen;
}

// Accepts the view or a window that contains it. The result is false when there is no view, no
// engine page, or the engine turns the script down, so it is false with the text back end.
bool RunScript(HWND hWnd, const wchar_t* code)
{
    if (hWnd == NULL || code == NULL)
        return false;
    HWND hView = NULL;
    if (FindView(hWnd, (LPARAM)&hView))
        ::EnumChildWindows(hWnd, FindView, (LPARAM)&hView);
    if (hView == NULL)
        return false;
    // The view reads a std::wstring through the pointer, so caller and view must be in the same
    // process. The string lives until SendMessageW returns, which is long enough.
    std::wstring js = code;
    return ::SendMessageW(hView, kExecMsg, 0, (LPARAM)&js) != 0;
}

// Finds the view as RunScript does, but works without an engine too, as the text view paints the
// reason itself.
bool ShowReason(HWND hWnd, const wchar_t* text)
{
    HWND hView = NULL;
    if (hWnd == NULL || text == NULL)
        return false;
    if (FindView(hWnd, (LPARAM)&hView))
        ::EnumChildWindows(hWnd, FindView, (LPARAM)&hView);
    if (hView == NULL)
        return false;
    std::wstring line = text;
    return ::SendMessageW(hView, kReasonMsg, 0, (LPARAM)&line) != 0;
}

bool InjectNavigation(HWND hWnd, const wchar_t* address)
{
    if (hWnd == NULL || address == NULL)
        return false;
    HWND hView = NULL;
    if (FindView(hWnd, (LPARAM)&hView)) // hWnd is no view: look inside
        ::EnumChildWindows(hWnd, FindView, (LPARAM)&hView);
    if (hView == NULL)
        return false;
    // WM_COPYDATA is used because Windows copies its data across processes, so a test tool outside
    // the program can navigate the view. The size is in bytes and leaves the terminator out, as
    // the receiver expects.
    COPYDATASTRUCT cds = {InjectMessage(), (DWORD)(wcslen(address) * sizeof(wchar_t)), (void*)address};
    // On the view's own thread this is a direct call; from another thread
    // it waits for the view's thread, which never waits for ours.
    return ::SendMessageW(hView, WM_COPYDATA, 0, (LPARAM)&cds) != 0;
}

} // namespace zvweb
