// One function per web-service call: build the request, perform it, hand the
// reply text back and give 0 on success or 2 on failure. Hosts come from
// WebServiceConfig.h; with no host configured a call sends nothing and
// returns 2 with an empty reply.
#pragma once

#include <afxstr.h>

// Posts a generated map page to the developer's web-map service. The reply
// (JSON with "error_type" and "project_id") is judged by the caller.
int UploadHtmlFile(const CString& projType, const CString& projId, const CString& pagePath, CString& reply);

// Asks the maker's service for the current firmware versions; a reply
// containing "Error:" is a failure too.
int QueryDeviceFirmwareVersion(CString& reply, const CString& model, const CString& serial,
                               const CString& bootloaderVer, const CString& secondLoaderVer,
                               const CString& firmwareVer);

// Asks the maker's service whether fresh orbit data is available: a post
// without fields; the reply is JSON with "b7dEpoAlive".
int QueryEpoStatus(CString& reply);

// Graph API calls of the social network. Fields with empty text are left out.
int FbGetMe(const CString& token, CString& reply);
int FbCreateMyAlbum(const CString& token, const CString& name, const CString& message, CString& reply);
int FbCreateAlbum(const CString& ownerId, const CString& token, const CString& name, const CString& message,
                  CString& reply);
int FbUploadPhoto(const CString& albumId, const CString& token, const CString& photoPath, const CString& message,
                  CString& reply);
int FbGetObject(const CString& objectId, const CString& token, CString& reply);
int FbPostFeed(const CString& token, const CString& message, const CString& link, const CString& picture,
               const CString& name, const CString& description, CString& reply);

// Photo-sharing site calls.
int PhotoSiteRequestHtmlLink(CString& reply);
int PhotoSiteUploadGMapFile(const CString& userId, const CString& mapFileLink, const CString& prodName,
                            const CString& companyName, const CString& email, const CString& prodNo,
                            const CString& filePath, const CString& htmlVer, CString& reply);
int PhotoSiteUploadPictureLink(const CString& mapFileLink, const CString& pictureLink, CString& reply);
int PhotoSiteUpdateProject(const CString& postId, const CString& mapFileLink, const CString& projectName,
                           const CString& description, const CString& pictureLink, CString& reply);
int PhotoSiteDeleteProject(const CString& projectId, const CString& userId, CString& reply);
