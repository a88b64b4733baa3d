/*
 * Reads settings from the current user's registry key and shapes them into service URLs, the
 * photo-site folder and time-outs in milliseconds. Each getter goes through ReadValue, which turns
 * a missing value into an empty text, and then applies its own rule for that case. Nothing is
 * cached, so a changed value counts from the next call.
 */
#include "WebServiceConfig.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>

const wchar_t kWebServicesKey[] = L"Software\\Morvex Applications\\Zentrolog\\WebServices";

namespace
{
// The text of a REG_SZ value, trimmed; empty when missing or of another type.
CString ReadValue(const wchar_t* name)
{
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kWebServicesKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0)
        return CString();
    // Sizes are in bytes: 8 reported give 5 characters, 10 bytes, one of them a spare terminator.
    // c_str() then drops the trailing nulls.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kWebServicesKey, name, RRF_RT_REG_SZ, nullptr, &buffer[0], &size) !=
        ERROR_SUCCESS)
        return CString();
    CString text(buffer.c_str());
    text.Trim();
    return text;
}

int ReadMilliseconds(const wchar_t* name, int fallback)
{
    CString text = ReadValue(name);
    if (text.IsEmpty())
        return fallback;
    const wchar_t* p = text.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    // The whole text must be a positive number: "5000" is taken, "5000ms" falls back.
    long long v = wcstoll(p, &end, 10);
    // 0 would mean "wait for ever" to libcurl; nonsense falls back too.
    if (end == p || *end != L'\0' || errno == ERANGE || v <= 0)
        return fallback;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
} // namespace

CString GetWebServiceUrl(EWebService service)
{
    const wchar_t* name = L"WebMapHost";
    const wchar_t* scheme = L"http://";
    switch (service)
    {
    case EWebService::WebMap:
        name = L"WebMapHost";
        break;
    case EWebService::DeviceMaker:
        name = L"DeviceServiceHost";
        break;
    case EWebService::DeviceDownload:
        name = L"DeviceDownloadHost";
        break;
    case EWebService::DeviceFtp:
        name = L"DeviceFtpHost";
        scheme = L"ftp://";
        break;
    case EWebService::PhotoSite:
        name = L"PhotoSiteHost";
        break;
    case EWebService::GraphApi:
        name = L"GraphApiHost";
        scheme = L"https://";
        break;
    }
    CString url = ReadValue(name);
    // Trimmed before the test, so a value of "/" counts as not set.
    url.TrimRight(L'/');
    if (url.IsEmpty())
        return url;
    if (url.Find(L"://") < 0)
        url = scheme + url;
    return url;
}

CString GetPhotoSiteFolder()
{
    CString folder = ReadValue(L"PhotoSiteFolder");
    // "shop", "/shop" and "/shop/" all become "/shop/"; the empty case is split off to avoid "//".
    folder.Trim(L'/');
    if (folder.IsEmpty())
        return CString(L"/");
    return L"/" + folder + L"/";
}

int GetConnectTimeoutMs()
{
    return ReadMilliseconds(L"ConnectTimeoutMs", kDefaultConnectTimeoutMs);
}

int GetTotalTimeoutMs()
{
    return ReadMilliseconds(L"TotalTimeoutMs", kDefaultTotalTimeoutMs);
}
