/*
 * Turns each web-service call into one blocking HTTP request. A public function picks the service,
 * writes the path and lists its form fields; a CallShape says post or get, whether empty texts go
 * out and when the reply is copied. Perform joins host and path, builds the request on its stack,
 * runs it and hands back 0 or 2. Nothing is kept between calls, and the host is looked up again
 * for each one. A 0 speaks for the transfer only; apart from the firmware query, the reply text is
 * passed on unread.
 */
#include "WebServiceCalls.h"

#include "HttpClient.h"
#include "WebServiceConfig.h"

#include <initializer_list>

namespace
{
// Holds a reference, so it must not outlive the caller's string; the lists in the calls below last
// just until Perform returns.
struct Field
{
    const wchar_t* name;
    const CString& value;
};

struct FilePart
{
    const wchar_t* name;
    const CString& path;
    const wchar_t* contentType;
};

// Decides what the caller's reply holds after a failed transfer: Always still fetches the response
// text, OnSuccess leaves the string as the caller passed it in.
enum class Copy
{
    Always,
    OnSuccess,
};

const int kFlagVerify = 0;
const int kFlagNoVerify = 1;
const wchar_t kPhotoSiteApi[] = L"facebookApp/api_v3/";

// A request the call sends as is; empty texts stay in.
struct CallShape
{
    bool post = true;
    int flag = kFlagVerify;
    // Counts for posts alone; the get branch of Perform sends neither fields nor file.
    bool skipEmpty = false;
    Copy copy = Copy::Always;
};

int Perform(const CString& base, const CString& path, const CallShape& shape, std::initializer_list<Field> fields,
            const FilePart* file, CString& reply)
{
    // Tested before joining, since an empty base would leave a URL made of the path alone. The
    // reply is cleared here even for Copy::OnSuccess.
    if (base.IsEmpty())
    {
        reply.Empty();
        return 2; // no service configured: nothing to ask
    }
    CString url = base + path;
    int failed;
    if (shape.post)
    {
        // The response text lives in the request, so the reply has to be copied before this block
        // ends. Each branch declares its own concrete type because CHttpMethod's destructor is
        // protected and not virtual.
        CPostMethod request(url, shape.flag);
        for (const Field& f : fields)
            if (!shape.skipEmpty || !f.value.IsEmpty())
                request.AddField(f.name, f.value);
        // With skipEmpty an empty path drops the file part and the post goes out with the fields
        // alone.
        if (file && (!shape.skipEmpty || !file->path.IsEmpty()))
            request.AddFile(file->name, file->path, file->contentType);
        CHttpClient client;
        failed = client.PerformHttpRequest(request);
        if (shape.copy == Copy::Always || !failed)
            request.GetResponse(reply);
    }
    else
    {
        CGetMethod request(url, shape.flag);
        CHttpClient client;
        failed = client.PerformHttpRequest(request);
        if (shape.copy == Copy::Always || !failed)
            request.GetResponse(reply);
    }
    // Turns the client's 1 into 2. An HTTP error status still gives 0, because the client reports
    // success whatever the status.
    return failed ? 2 : 0;
}

CallShape Graph(bool post, Copy copy = Copy::Always)
{
    CallShape s;
    s.post = post;
    s.flag = kFlagNoVerify;
    s.skipEmpty = true;
    s.copy = copy;
    return s;
}

CallShape PhotoSite(bool post)
{
    CallShape s;
    s.post = post;
    s.skipEmpty = true;
    return s;
}

// The folder already ends with a slash, so kPhotoSiteApi starts without one: a stored "shop" gives
// "/shop/facebookApp/api_v3/" and then the script.
CString PhotoSitePath(const wchar_t* script)
{
    return GetPhotoSiteFolder() + kPhotoSiteApi + script;
}

} // namespace

int UploadHtmlFile(const CString& projType, const CString& projId, const CString& pagePath, CString& reply)
{
    FilePart file{L"file", pagePath, L"text/html"};
    // The default shape sends both ids even when they are empty.
    return Perform(GetWebServiceUrl(EWebService::WebMap), L"/Pellavo/api/KIV/uploadHtmlFile.php", CallShape(),
                   {{L"proj_id", projId}, {L"proj_type", projType}}, &file, reply);
}

int QueryDeviceFirmwareVersion(CString& reply, const CString& model, const CString& serial,
                               const CString& bootloaderVer, const CString& secondLoaderVer, const CString& firmwareVer)
{
    int result = Perform(GetWebServiceUrl(EWebService::DeviceMaker), L"/API/queryDevVer.php", CallShape(),
                         {{L"model", model},
                          {L"SN", serial},
                          {L"fw_ver", firmwareVer},
                          {L"bl_ver", bootloaderVer},
                          {L"be_ver", secondLoaderVer}},
                         nullptr, reply);
    // The service reports its own errors inside a normal reply, so the text is searched once the
    // transfer has worked. The reply is left as it is, so the caller can still read the message.
    if (result == 0 && reply.Find(L"Error:") >= 0)
        result = 2;
    return result;
}

int QueryEpoStatus(CString& reply)
{
    CallShape shape;
    shape.flag = kFlagNoVerify;
    return Perform(GetWebServiceUrl(EWebService::DeviceMaker), L"/API/EpoStatus.php", shape, {}, nullptr, reply);
}

int FbGetMe(const CString& token, CString& reply)
{
    // A get carries no fields, so the token has to travel in the query string.
    return Perform(GetWebServiceUrl(EWebService::GraphApi), L"/v2.6/me?access_token=" + token, Graph(false), {},
                   nullptr, reply);
}

int FbCreateMyAlbum(const CString& token, const CString& name, const CString& message, CString& reply)
{
    // After a failed transfer the reply keeps its old text, so look at the return value before
    // reading it.
    return Perform(GetWebServiceUrl(EWebService::GraphApi), L"/v2.6/me/albums?access_token=" + token,
                   Graph(true, Copy::OnSuccess), {{L"name", name}, {L"message", message}}, nullptr, reply);
}

int FbCreateAlbum(const CString& ownerId, const CString& token, const CString& name, const CString& message,
                  CString& reply)
{
    return Perform(GetWebServiceUrl(EWebService::GraphApi), L"/v2.6/" + ownerId + L"/albums?access_token=" + token,
                   Graph(true, Copy::OnSuccess), {{L"name", name}, {L"message", message}}, nullptr, reply);
}

int FbUploadPhoto(const CString& albumId, const CString& token, const CString& photoPath, const CString& message,
                  CString& reply)
{
    FilePart file{L"file", photoPath, L"img/jpeg"};
    return Perform(GetWebServiceUrl(EWebService::GraphApi),
                   L"/v2.6/" + albumId + L"/photos?debug=all&access_token=" + token, Graph(true),
                   {{L"message", message}}, &file, reply);
}

int FbGetObject(const CString& objectId, const CString& token, CString& reply)
{
    return Perform(GetWebServiceUrl(EWebService::GraphApi), L"/v2.6/" + objectId + L"?access_token=" + token,
                   Graph(false), {}, nullptr, reply);
}

int FbPostFeed(const CString& token, const CString& message, const CString& link, const CString& /*picture: not sent*/,
               const CString& name, const CString& description, CString& reply)
{
    return Perform(
        GetWebServiceUrl(EWebService::GraphApi), L"/v2.6/me/feed?debug=all&access_token=" + token, Graph(true),
        {{L"message", message}, {L"link", link}, {L"name", name}, {L"description", description}}, nullptr, reply);
}

int PhotoSiteRequestHtmlLink(CString& reply)
{
    return Perform(GetWebServiceUrl(EWebService::PhotoSite), PhotoSitePath(L"requestHtmlLink.php"), PhotoSite(false),
                   {}, nullptr, reply);
}

int PhotoSiteUploadGMapFile(const CString& userId, const CString& mapFileLink, const CString& prodName,
                            const CString& companyName, const CString& email, const CString& prodNo,
                            const CString& filePath, const CString& htmlVer, CString& reply)
{
    FilePart file{L"file", filePath, L"img/jpeg"};
    return Perform(GetWebServiceUrl(EWebService::PhotoSite), PhotoSitePath(L"uploadGMapFile.php"), PhotoSite(true),
                   {{L"fbUserId", userId},
                    {L"gmapFileLink", mapFileLink},
                    {L"prodName", prodName},
                    {L"companyName", companyName},
                    {L"email", email},
                    {L"prodId_no", prodNo},
                    {L"htmlVer", htmlVer}},
                   &file, reply);
}

int PhotoSiteUploadPictureLink(const CString& mapFileLink, const CString& pictureLink, CString& reply)
{
    return Perform(GetWebServiceUrl(EWebService::PhotoSite), PhotoSitePath(L"uploadPictureLink.php"), PhotoSite(true),
                   {{L"gmapFileLink", mapFileLink}, {L"pictureLink", pictureLink}}, nullptr, reply);
}

int PhotoSiteUpdateProject(const CString& postId, const CString& mapFileLink, const CString& projectName,
                           const CString& description, const CString& pictureLink, CString& reply)
{
    // An empty argument is left out of the post, so this call cannot tell the service to blank a
    // description or link.
    return Perform(GetWebServiceUrl(EWebService::PhotoSite), PhotoSitePath(L"updateProject.php"), PhotoSite(true),
                   {{L"fbPostId", postId},
                    {L"gmapFileLink", mapFileLink},
                    {L"projectName", projectName},
                    {L"description", description},
                    {L"pictureLink", pictureLink}},
                   nullptr, reply);
}

int PhotoSiteDeleteProject(const CString& projectId, const CString& userId, CString& reply)
{
    // The user goes out as "userID" here but as "fbUserId" in the map upload; the names are part
    // of what is sent.
    return Perform(GetWebServiceUrl(EWebService::PhotoSite), PhotoSitePath(L"deleteProject.php"), PhotoSite(true),
                   {{L"projectID", projectId}, {L"userID", userId}}, nullptr, reply);
}
