// Where the web services live and how long a request may take: values of
// the program's own registry key under the current user, read at each call.
//
// HKCU\Software\Morvex Applications\Zentrolog\WebServices (all REG_SZ):
//   "WebMapHost"        developer's web-map service (page upload, hosted pages)
//   "DeviceServiceHost" maker's web service (firmware versions, orbit-data status)
//   "DeviceDownloadHost" maker's download host (orbit data, firmware images)
//   "DeviceFtpHost"     maker's FTP server (orbit data of the older loggers)
//   "PhotoSiteHost"     photo-sharing site
//   "PhotoSiteFolder"   base folder on the photo-sharing site (default "/")
//   "GraphApiHost"      social network's Graph API
//   "ConnectTimeoutMs"  connect time-out in milliseconds (default 10000)
//   "TotalTimeoutMs"    time-out of a whole request in milliseconds (default 60000)
// A host is "name[:port]" or a full "scheme://name[:port][/folder]"; a bare
// name gets https:// for the Graph API, ftp:// for the FTP server and http://
// for the others. No host,
// no request.
#pragma once

#include <afxstr.h>

enum class EWebService
{
    WebMap,
    DeviceMaker,
    DeviceDownload,
    DeviceFtp,
    PhotoSite,
    GraphApi,
};

extern const wchar_t kWebServicesKey[];

const int kDefaultConnectTimeoutMs = 10000;
const int kDefaultTotalTimeoutMs = 60000;

// "scheme://host[:port][/folder]" without a trailing slash; empty when not set.
CString GetWebServiceUrl(EWebService service);
// Always starts and ends with "/".
CString GetPhotoSiteFolder();
int GetConnectTimeoutMs();
int GetTotalTimeoutMs();
