/*
 * Sends GET requests and multipart POST forms through libcurl and hands the reply back as wide
 * text. CHttpClient calls the request's Prepare, which takes a fresh handle from InitCurl and, for
 * a POST, builds the form from the stored fields and files; the transfer then fills m_response,
 * which GetResponse converts. The request object owns the handle, form, header lists and open
 * files, so it must stay alive and in place until the transfer ends, and preparing it again drops
 * the earlier reply. With any flag but 1, CheckServer examines an HTTPS server before the request
 * goes out. The helpers at the end convert between UTF-16 and UTF-8.
 */
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <curl/curl.h>

#include "HttpClient.h"

#include "WebServiceConfig.h"

#include <climits>
#include <mutex>
#include <new>

namespace
{
// Shared by all request objects, so the global set-up runs once even if the first ones are created
// on several threads.
std::once_flag g_curlInit;

// A return of 0 means end of data to libcurl, and fread gives 0 for a read error too. The ferror
// check tells them apart, so a failing disk aborts the upload instead of ending the part early.
size_t ReadStream(char* buffer, size_t size, size_t count, void* arg)
{
    FILE* fp = static_cast<FILE*>(arg);
    size_t got = fread(buffer, 1, size * count, fp);
    if (got == 0 && ferror(fp))
        return CURL_READFUNC_ABORT;
    return got;
}

// Lets libcurl go back in the file when it has to send the body again. The 64-bit seek keeps
// offsets beyond 2 GB working.
int SeekStream(void* arg, curl_off_t offset, int origin)
{
    return _fseeki64(static_cast<FILE*>(arg), offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// Looked up when first needed: importing the security library makes every
// start of the program load its authentication providers, for a check that
// only HTTPS requests make (the TLS layer has loaded the library by then).
SECURITY_STATUS QueryRemoteCertificate(CtxtHandle* context, PCCERT_CONTEXT* cert)
{
    typedef SECURITY_STATUS(SEC_ENTRY * Query_F)(PCtxtHandle, unsigned long, void*);
    // Looked up once per process, and a failed lookup is remembered as well. The library is not
    // unloaded, so the pointer stays valid.
    static const Query_F query = []() -> Query_F
    {
        HMODULE lib = ::LoadLibraryW(L"secur32.dll");
        return lib ? reinterpret_cast<Query_F>(::GetProcAddress(lib, "QueryContextAttributesW")) : nullptr;
    }();
    // Without the function the result is an error, which the caller treats as a certificate that
    // did not pass.
    return query ? query(context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, cert) : SEC_E_INTERNAL_ERROR;
}

// The certificate check the TLS provider is asked for is not done by every
// provider (Wine's accepts any certificate), so a request that keeps
// verification on checks the server's chain and name itself before it sends
// anything.
bool ServerCertificateTrusted(CtxtHandle* context, const std::wstring& host)
{
    PCCERT_CONTEXT cert = nullptr;
    // From here on the certificate context belongs to this function and is freed at its end,
    // whatever the verdict.
    if (QueryRemoteCertificate(context, &cert) != SEC_E_OK || !cert)
        return false;
    bool trusted = false;
    LPSTR usage[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA chainPara = {};
    chainPara.cbSize = sizeof chainPara;
    // The chain has to be valid for server authentication; a certificate issued only for another
    // purpose does not pass.
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usage;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The certificate's own store is passed along because it can hold the intermediate
    // certificates the server sent, which may be needed to reach a root.
    if (CertGetCertificateChain(nullptr, cert, nullptr, cert->hCertStore, &chainPara, 0, nullptr, &chain))
    {
        SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl = {};
        ssl.cbSize = sizeof ssl;
        ssl.dwAuthType = AUTHTYPE_SERVER;
        // The policy only borrows this pointer, so host must outlive the call below. This is what
        // ties the chain to the server name.
        ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
        CERT_CHAIN_POLICY_PARA policy = {};
        policy.cbSize = sizeof policy;
        policy.pvExtraPolicyPara = &ssl;
        CERT_CHAIN_POLICY_STATUS status = {};
        status.cbSize = sizeof status;
        // Two results count here: the return value only says that the check could be carried out,
        // while the verdict on the chain and name is in dwError.
        trusted =
            CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) && status.dwError == 0;
        CertFreeCertificateChain(chain);
    }
    CertFreeCertificateContext(cert);
    return trusted;
}

// libcurl calls this once the connection is up and before it sends the request, so an abort here
// means the server receives no form data.
int CheckServer(void* handle, char*, char*, int, int)
{
    char* scheme = nullptr;
    curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme);
    // Plain HTTP has no certificate to look at, so the request goes on.
    if (!scheme || _stricmp(scheme, "https") != 0)
        return CURL_PREREQFUNC_OK;
    // internals is cast to a Schannel context further down, which is only valid for that backend.
    // With another one the request is stopped.
    curl_tlssessioninfo* tls = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_TLS_SSL_PTR, &tls) != CURLE_OK || !tls ||
        tls->backend != CURLSSLBACKEND_SCHANNEL || !tls->internals)
        return CURL_PREREQFUNC_ABORT;

    std::wstring host;
    char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    if (CURLU* u = curl_url())
    {
        char* name = nullptr;
        if (url && curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &name, 0) == CURLUE_OK)
        {
            std::string h = name;
            // An IPv6 host comes back in brackets, and certificate names have none: [::1] becomes
            // ::1.
            if (h.size() > 2 && h.front() == '[' && h.back() == ']')
                h = h.substr(1, h.size() - 2);
            host = Utf8ToWide(h).GetString();
            curl_free(name);
        }
        curl_url_cleanup(u);
    }
    // A URL that cannot be parsed leaves the host empty, and with no name to compare the request
    // is stopped.
    if (host.empty())
        return CURL_PREREQFUNC_ABORT;
    return ServerCertificateTrusted(static_cast<CtxtHandle*>(tls->internals), host) ? CURL_PREREQFUNC_OK
                                                                                    : CURL_PREREQFUNC_ABORT;
}

// The file name the form part carries: the last component of the path.
std::string BaseName(const CString& path)
{
    const wchar_t* p = path.GetString();
    const wchar_t* base = p;
    for (; *p; ++p)
        if (*p == L'/' || *p == L'\\')
            base = p + 1;
    return WideStrToUtf8(base);
}
} // namespace

// ----------------------------------------------------------------- CHttpMethod

CHttpMethod::CHttpMethod(const CString& url, int flag) : m_flag(flag), m_url(url)
{
    // Global set-up once per process; never undone.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

CHttpMethod::~CHttpMethod()
{
    if (m_handle)
        Reset();
}

// May be called repeatedly. The swap gives the reply's memory back, where clear could keep the
// capacity of a large reply.
void CHttpMethod::Reset()
{
    if (m_handle)
    {
        curl_easy_cleanup(m_handle);
        m_handle = nullptr;
    }
    if (!m_response.empty())
        std::string().swap(m_response);
}

// The returned handle stays owned by this object, so callers must not clean it up. Null means that
// libcurl could not create one.
CURL* CHttpMethod::InitCurl()
{
    Reset();
    m_handle = curl_easy_init();
    if (m_handle)
    {
        // A local string is enough, since libcurl copies the URL.
        std::string url = WideStrToUtf8(m_url.GetString());
        curl_easy_setopt(m_handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &CHttpMethod::AppendResponse);
        // The handle keeps the address of this member, so the object must not be moved or
        // destroyed during a transfer.
        curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &m_response);
        if (m_flag == 1)
            curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 0L);
        else
        {
            curl_easy_setopt(m_handle, CURLOPT_PREREQFUNCTION, &CheckServer);
            // The callback receives the handle itself, because it asks it for the scheme, the TLS
            // session and the address.
            curl_easy_setopt(m_handle, CURLOPT_PREREQDATA, m_handle);
        }
        // Every caller waits on the user-interface thread: a stalled service
        // must not freeze it for ever.
        curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(GetConnectTimeoutMs()));
        // This limit covers the whole transfer, connecting and uploading included, so large files
        // have to fit in it too.
        curl_easy_setopt(m_handle, CURLOPT_TIMEOUT_MS, static_cast<long>(GetTotalTimeoutMs()));
    }
    return m_handle;
}

// Called for each piece of the body as it arrives. Any count other than the one offered makes
// libcurl fail the transfer, and the exception is caught because it must not travel through C
// code.
size_t CHttpMethod::AppendResponse(char* data, size_t size, size_t count, void* buffer)
{
    if (!buffer)
        return 0;
    size_t n = size * count;
    try
    {
        static_cast<std::string*>(buffer)->append(data, n);
    }
    catch (const std::bad_alloc&)
    {
        return 0; // ends the transfer as a failure
    }
    return n;
}

// A reply that is not valid UTF-8 comes out as the fixed failure text of Utf8ToWide, and one with
// a zero byte is cut there.
CString& CHttpMethod::GetResponse(CString& out) const
{
    if (!m_response.empty())
        out = Utf8ToWide(m_response);
    else
        out.Empty();
    return out;
}

// ------------------------------------------------------------------ CGetMethod

CGetMethod::CGetMethod(const CString& url, int flag) : CHttpMethod(url, flag) {}

CGetMethod::~CGetMethod() {}

CURL* CGetMethod::Prepare()
{
    return InitCurl();
}

// ----------------------------------------------------------------- CPostMethod

CPostMethod::CPostMethod(const CString& url, int flag) : CHttpMethod(url, flag & 0xFF) {}

// The form, header lists and files belong to this class, so they are released here, before the
// base destructor runs.
CPostMethod::~CPostMethod()
{
    FreeParts();
    FreeForm();
}

// The node is owned by the list until FreeParts deletes it.
void CPostMethod::AddField(const CString& name, const CString& value)
{
    CHttpFormField* node = new CHttpFormField;
    node->name = name;
    node->value = value;
    AppendField(node);
}

// Only the path is stored. The file is opened in Prepare, so it must still exist then, and a
// missing file shows up as a failed request.
void CPostMethod::AddFile(const CString& name, const CString& path, const CString& contentType)
{
    CHttpFormFile* node = new CHttpFormFile;
    node->name = name;
    node->path = path;
    node->contentType = contentType;
    AppendFile(node);
}

// tail points at the link to fill, first m_fields and then each next, so an empty list needs no
// special case and the fields are sent in the order they were added.
void CPostMethod::AppendField(CHttpFormField* node)
{
    CHttpFormField** tail = &m_fields;
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
}

void CPostMethod::AppendFile(CHttpFormFile* node)
{
    CHttpFormFile** tail = &m_files;
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
}

// The next pointer is saved before its node is deleted. Both heads end as null, so a second call
// does nothing.
void CPostMethod::FreeParts()
{
    while (m_fields)
    {
        CHttpFormField* next = m_fields->next;
        delete m_fields;
        m_fields = next;
    }
    while (m_files)
    {
        CHttpFormFile* next = m_files->next;
        delete m_files;
        m_files = next;
    }
}

// The form goes first because its parts still refer to the header lists and open files released
// after it.
void CPostMethod::ReleaseForm()
{
    if (m_form)
    {
        curl_mime_free(m_form);
        m_form = nullptr;
    }
    for (curl_slist* list : m_headerLists)
        curl_slist_free_all(list);
    m_headerLists.clear();
    for (FILE* fp : m_streams)
        fclose(fp);
    m_streams.clear();
}

// The stored fields and files are left alone; only what Prepare built from them goes, together
// with the handle and the reply.
void CPostMethod::FreeForm()
{
    ReleaseForm();
    Reset();
}

// Returns null on any failure and may leave a half-built form behind. That form stays in the
// members, where the next Prepare or the destructor releases it.
CURL* CPostMethod::Prepare()
{
    CURL* handle = InitCurl();
    if (!handle)
        return nullptr;
    ReleaseForm(); // a second Prepare starts from scratch

    // With nothing to send m_form stays null, and both loops below are skipped.
    if (m_fields || m_files)
    {
        m_form = curl_mime_init(handle);
        if (!m_form)
            return nullptr;
    }
    for (CHttpFormField* f = m_fields; f; f = f->next)
    {
        curl_mimepart* part = curl_mime_addpart(m_form);
        std::string name = WideToUtf8(f->name);
        std::string value = WideToUtf8(f->value);
        // libcurl copies the name and value, so the local strings may end with each round. The
        // explicit size keeps a value with zero bytes whole.
        if (!part || curl_mime_name(part, name.c_str()) != CURLE_OK ||
            curl_mime_data(part, value.data(), value.size()) != CURLE_OK)
            return nullptr;
    }
    for (CHttpFormFile* f = m_files; f; f = f->next)
    {
        std::string line = "Content-Type: " + WideToUtf8(f->contentType);
        curl_slist* list = curl_slist_append(nullptr, line.c_str());
        if (!list)
            return nullptr;
        // Stored at once, so the list is released even if a later step in this round returns
        // early; the stream below is treated the same way.
        m_headerLists.push_back(list);

        // Opened here rather than by libcurl so that paths outside the ANSI
        // code page work; a file that cannot be read fails the request
        // before anything is sent.
        FILE* fp = _wfopen(f->path.GetString(), L"rb");
        if (!fp)
            return nullptr;
        m_streams.push_back(fp);
        // Seeking to the end gives the size that the part must announce. The position then has to
        // return to 0, because ReadStream reads from wherever the stream stands.
        if (_fseeki64(fp, 0, SEEK_END) != 0)
            return nullptr;
        __int64 size = _ftelli64(fp);
        if (size < 0 || _fseeki64(fp, 0, SEEK_SET) != 0)
            return nullptr;

        curl_mimepart* part = curl_mime_addpart(m_form);
        std::string name = WideToUtf8(f->name);
        std::string fileName = BaseName(f->path);
        // The null free callback and the final 0 leave the stream and the header list with this
        // object, so ReleaseForm has to free them.
        if (!part || curl_mime_name(part, name.c_str()) != CURLE_OK ||
            curl_mime_data_cb(part, size, ReadStream, SeekStream, nullptr, fp) != CURLE_OK ||
            curl_mime_filename(part, fileName.c_str()) != CURLE_OK || curl_mime_headers(part, list, 0) != CURLE_OK)
            return nullptr;
    }
    // With no parts this still makes a POST, with an empty body.
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, m_form);
    return handle;
}

// ----------------------------------------------------------------- CHttpClient

int CHttpClient::PerformHttpRequest(CHttpMethod& request)
{
    // Returns 0 when the transfer completed and 1 when it could not be prepared or broke off.
    CURL* handle = request.Prepare();
    if (!handle)
        return 1;
    // The HTTP status is not judged here: an error page is a reply like any other.
    return curl_easy_perform(handle) == CURLE_OK ? 0 : 1;
}

// ----------------------------------------------------------------- conversions

CString Utf8ToWide(const std::string& utf8)
{
    // Preset to the failure text, which every path but a successful conversion returns.
    CString result(L"UTF Conversion Failure");
    if (utf8.size() >= static_cast<size_t>(INT_MAX))
        return result;
    // Counting the terminator makes an empty string a conversion of one character, which succeeds,
    // whereas a length of 0 would be an error.
    int len = static_cast<int>(utf8.size()) + 1; // with the terminating zero
    // One unit per byte is always enough: a three-byte character needs one UTF-16 unit and a
    // four-byte character two.
    std::wstring buffer(static_cast<size_t>(len), L'\0');
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), len, &buffer[0], len);
    if (n > 0)
        result = buffer.c_str();
    return result;
}

namespace
{
// Converts in two passes, the first only to learn the size. The length excludes the terminator, so
// none ends up in the result; empty text returns early because the API rejects a length of 0.
std::string ToUtf8(const wchar_t* text, size_t len)
{
    if (len == 0 || len >= static_cast<size_t>(INT_MAX))
        return std::string();
    int n = static_cast<int>(len);
    int size = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, n, &out[0], size, nullptr, nullptr);
    return out;
}
} // namespace

// Uses the stored length, so zero characters inside the text are kept, while WideStrToUtf8 stops
// at the first one.
std::string WideToUtf8(const CString& text)
{
    return ToUtf8(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Accepts null and returns an empty string for it.
std::string WideStrToUtf8(const wchar_t* text)
{
    return text ? ToUtf8(text, wcslen(text)) : std::string();
}

// Encodes byte by byte in the style of form data, so the input should already be UTF-8: "a b/ä"
// becomes a+b%2f%c3%a4. Only ASCII letters and digits pass unchanged; even a dot or hyphen is
// escaped.
std::string UrlEncode(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type matters: as a negative char, a byte such as 0xC3 would index outside the
    // hex table.
    for (unsigned char c : text)
    {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
