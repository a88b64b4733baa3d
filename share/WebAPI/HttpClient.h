// Synchronous HTTP requests over libcurl's easy interface, and the text
// conversions they need. A request names the URL and the form parts; a
// stateless CHttpClient performs it on the calling thread.
#pragma once

#include <afxstr.h>

#include <cstdio>
#include <string>
#include <vector>

// libcurl's handle types, declared as curl.h does; curl.h itself stays out
// of this header (it needs winsock2.h ahead of windows.h).
typedef void CURL;
typedef struct curl_mime curl_mime;
struct curl_slist;

class CHttpMethod
{
public:
    // flag 1 turns certificate verification off for this request.
    CHttpMethod(const CString& url, int flag);

    // Builds the handle for the request; null on failure.
    virtual CURL* Prepare() = 0;

    void Reset();
    CURL* InitCurl();
    CString& GetResponse(CString& out) const;

    static size_t AppendResponse(char* data, size_t size, size_t count, void* buffer);

    CURL* Handle() const { return m_handle; }
    const std::string& RawResponse() const { return m_response; }
    int Flag() const { return m_flag; }
    const CString& Url() const { return m_url; }

protected:
    // Requests live on the caller's stack and die as their own class.
    ~CHttpMethod();

    CHttpMethod(const CHttpMethod&) = delete;
    CHttpMethod& operator=(const CHttpMethod&) = delete;

private:
    int m_flag;
    CString m_url;
    CURL* m_handle = nullptr;
    std::string m_response;
};

class CGetMethod : public CHttpMethod
{
public:
    CGetMethod(const CString& url, int flag);
    ~CGetMethod();

    CURL* Prepare() override;
};

struct CHttpFormField
{
    CString name;
    CString value;
    CHttpFormField* next = nullptr;
};

struct CHttpFormFile
{
    CString name;
    CString path;
    CHttpFormFile* next = nullptr;
    CString contentType;
};

class CPostMethod : public CHttpMethod
{
public:
    CPostMethod(const CString& url, int flag);
    ~CPostMethod();

    void AddField(const CString& name, const CString& value);
    void AddFile(const CString& name, const CString& path, const CString& contentType);

    CURL* Prepare() override;

private:
    void AppendField(CHttpFormField* node);
    void AppendFile(CHttpFormFile* node);
    void FreeParts();
    void FreeForm();
    void ReleaseForm();

    CHttpFormField* m_fields = nullptr;
    CHttpFormFile* m_files = nullptr;
    curl_mime* m_form = nullptr;
    std::vector<curl_slist*> m_headerLists;
    // Files are opened here (wide paths) and streamed to libcurl.
    std::vector<FILE*> m_streams;
};

class CHttpClient
{
public:
    CHttpClient() {}
    ~CHttpClient() {}

    // 0 on success (whatever the HTTP status), 1 on failure.
    int PerformHttpRequest(CHttpMethod& request);
};

CString Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const CString& text);
std::string WideStrToUtf8(const wchar_t* text);
std::string UrlEncode(const std::string& text);
