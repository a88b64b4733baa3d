// The web-service calls against the stand-in: the requests they make, the
// replies they hand back and the result codes.
#include "HttpClient.h"
#include "WebServiceCalls.h"
#include "WebServiceConfig.h"
#include "WebStub.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace webstub;

namespace
{
// Calls the web-service functions against the stub and checks the recorded request, the reply
// handed back and the result code, which is 0 on success and 2 on failure. PointAt writes the
// stub's address, the current tag and an optional fault path into the host settings, and the
// functions find the stub through that configuration alone. It therefore has to run before a call,
// and a new tag per call keeps OnlyRequest at one record. Field lists are compared as ordered name
// and value pairs.
typedef std::vector<std::pair<std::string, std::string>> Fields;

class WebServiceCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: PointAt builds its URLs from the running stub, and a fatal failure here
        // skips the test body.
        ASSERT_TRUE(GetStub().ok()) << GetStub().error;
        config.Clear(L"ConnectTimeoutMs");
        config.Clear(L"TotalTimeoutMs");
        config.Clear(L"PhotoSiteFolder");
        PointAt(NewTag());
    }

    // Every service at the stub, under this tag and with these faults.
    void PointAt(const std::string& newTag, const CString& faults = CString())
    {
        // Stored before the URLs are built from it, and read again later by OnlyRequest.
        tag = newTag;
        // The functions append their own path to the host, so a fault placed here ends up between
        // the tag and that path and needs no support in the code under test.
        config.Set(L"WebMapHost", GetStub().HttpUrl(tag) + faults);
        config.Set(L"DeviceServiceHost", GetStub().HttpUrl(tag) + faults);
        config.Set(L"PhotoSiteHost", GetStub().HttpUrl(tag) + faults);
        // The Graph API calls turn certificate checks off: the self-signed
        // HTTPS listener shows that they do.
        config.Set(L"GraphApiHost", GetStub().HttpsUrl(tag) + faults);
    }

    Json OnlyRequest()
    {
        std::vector<Json> recs = GetStub().Requests(tag);
        EXPECT_EQ(1u, recs.size());
        return recs.empty() ? Json() : recs[0];
    }

    static void ExpectFields(const Fields& expected, const Json& rec)
    {
        std::vector<std::pair<std::string, std::string>> got;
        // File parts are skipped, so tests check those separately. Comparing whole vectors makes a
        // missing, extra or reordered field fail as well as a wrong value.
        for (const Json& p : rec["parts"].items)
            if (p["filename"].isNull())
                got.emplace_back(p["name"].str, p["text"].str);
        EXPECT_EQ(expected, got);
    }

    std::string tag;
    ScopedWebConfig config;
};

// The literal is split before the "e" because a hexadecimal escape takes every hex digit that
// follows; unsplit, it would read as \x9fe.
const char kPage[] = "<!DOCTYPE html><html><body>Stra\xc3\x9f"
                     "e \xe6\xbc\xa2 \xf0\x9f\x98\x80</body></html>\n";

TEST_F(WebServiceCallsTest, UploadHtmlFilePostsThePageAndTheHostedCopyServesIt)
{
    CString page = WriteTempFile(L"GMapV3TmpFile1.htm", kPage);
    // The tag makes the id unique to this test, so the hosted page fetched below cannot be left
    // from another upload. The accented letter takes the id through both a form field and a URL.
    CString id = CString(L"trip-") + Utf8ToWide(tag) + L"-\u00e9";
    CString reply;
    ASSERT_EQ(0, UploadHtmlFile(L"KIVTrip", id, page, reply));

    Json answer;
    ASSERT_TRUE(ParseJson(WideToUtf8(reply), answer)) << WideToUtf8(reply);
    EXPECT_EQ("0", answer["error_type"].str);
    EXPECT_EQ(WideToUtf8(id), answer["project_id"].str);

    // Read before the hosted page is fetched, since that GET goes out under the same tag and would
    // make a second record.
    Json rec = OnlyRequest();
    EXPECT_EQ("POST", rec["method"].str);
    EXPECT_EQ("/Pellavo/api/KIV/uploadHtmlFile.php", rec["path"].str);
    ExpectFields({{"proj_id", WideToUtf8(id)}, {"proj_type", "KIVTrip"}}, rec);
    // Two fields and then the file, which is why the file is read at index 2.
    ASSERT_EQ(3u, rec["parts"].size());
    const Json& file = rec["parts"][2];
    EXPECT_EQ("file", file["name"].str);
    EXPECT_EQ("GMapV3TmpFile1.htm", file["filename"].str);
    EXPECT_EQ("text/html", file["content_type"].str);
    EXPECT_EQ(kPage, Base64Decode(file["data_b64"].str));

    // The hosted address is made from the project type and the id given to the upload, so fetching
    // it shows that both arrived usable as a path.
    CString hosted = GetWebServiceUrl(EWebService::WebMap) + L"/Pellavo/userData/KIV/KIVTrip/" + id + L".html";
    CGetMethod get(hosted, 0);
    CHttpClient client;
    ASSERT_EQ(0, client.PerformHttpRequest(get));
    EXPECT_EQ(kPage, get.RawResponse());
    DeleteFileW(page);
}

struct UploadCase
{
    const wchar_t* faults;
    int rc;
    const wchar_t* inReply; // the reply contains this; null: the reply is empty
};

TEST_F(WebServiceCallsTest, UploadHtmlFileHandsBackEveryReply)
{
    CString page = WriteTempFile(L"GMapV3TmpFile2.htm", kPage);
    // Without a short limit the stall case would wait for the default total timeout.
    config.Set(L"TotalTimeoutMs", L"1500");
    // Only a broken transfer gives 2. An HTTP error, an empty body, text that is not JSON or an
    // error_type other than "0" all give 0, and the text is passed on as it came, so judging the
    // content is left to the caller.
    const UploadCase cases[] = {
        {L"/_fault/html404", 0, L"<h1>Not Found</h1>"},
        {L"/_fault/empty", 0, nullptr},
        {L"/_fault/errtype/_arg/3", 0, L"\"error_type\": \"3\""},
        {L"/_fault/notjson", 0, L"this is no JSON"},
        {L"/_fault/nonstring", 0, L"\"error_type\": 0"},
        {L"/_fault/hostile/_arg/dotdot", 0, L"../../../../Windows/win.ini"},
        {L"/_fault/hostile/_arg/quote", 0, L"<script>"},
        {L"/_fault/nonutf8", 0, L"UTF Conversion Failure"},
        {L"/_fault/drop/_arg/mid", 2, L"{\"error_type\""},
        {L"/_fault/drop", 2, nullptr},
        {L"/_fault/stall/_ms/20000", 2, nullptr},
    };
    for (const UploadCase& c : cases)
    {
        SCOPED_TRACE(CStringA(c.faults).GetString());
        PointAt(NewTag(), c.faults);
        // The old text must be gone in every case, including those where nothing arrived.
        CString reply(L"stale");
        EXPECT_EQ(c.rc, UploadHtmlFile(L"KIVTrip", L"p1", page, reply));
        if (c.inReply)
            EXPECT_GE(reply.Find(c.inReply), 0) << WideToUtf8(reply);
        else
            EXPECT_TRUE(reply.IsEmpty()) << WideToUtf8(reply);
        // Exactly one record also shows that a failed upload is not tried again.
        EXPECT_EQ(1u, GetStub().Requests(tag).size());
    }
    DeleteFileW(page);
}

TEST_F(WebServiceCallsTest, WithoutHostOrServerNothingComesBack)
{
    CString page = WriteTempFile(L"GMapV3TmpFile3.htm", kPage);
    CString reply(L"stale");
    config.Clear(L"WebMapHost");
    EXPECT_EQ(2, UploadHtmlFile(L"KIVTrip", L"p1", page, reply));
    EXPECT_TRUE(reply.IsEmpty());
    // A host of blanks counts as no host at all.
    config.Set(L"WebMapHost", L"  ");
    // The previous call emptied the reply, so it has to be filled again for the next check to mean
    // anything.
    reply = L"stale";
    EXPECT_EQ(2, UploadHtmlFile(L"KIVTrip", L"p1", page, reply));
    EXPECT_TRUE(reply.IsEmpty());
    config.Clear(L"DeviceServiceHost");
    reply = L"stale";
    EXPECT_EQ(2, QueryDeviceFirmwareVersion(reply, L"M", L"S", L"B", L"E", L"F"));
    EXPECT_TRUE(reply.IsEmpty());
    // The calls so far failed without contacting the stub under this tag.
    EXPECT_TRUE(GetStub().Requests(tag).empty());

    CString dead;
    dead.Format(L"127.0.0.1:%d", UnusedPort()); // a bare host gets http://
    config.Set(L"WebMapHost", dead);
    reply = L"stale";
    EXPECT_EQ(2, UploadHtmlFile(L"KIVTrip", L"p1", page, reply));
    EXPECT_TRUE(reply.IsEmpty());
    DeleteFileW(page);
}

TEST_F(WebServiceCallsTest, FirmwareQuerySendsFieldsInItsOwnOrder)
{
    CString reply;
    // The last argument, FW3.3, is sent third, ahead of the two arguments before it. The values
    // all differ, so any mix-up of arguments shows in the field list below.
    ASSERT_EQ(0, QueryDeviceFirmwareVersion(reply, L"GL-770", L"SN0042", L"BL1.1", L"BE2.2", L"FW3.3"));
    Json rec = OnlyRequest();
    EXPECT_EQ("POST", rec["method"].str);
    EXPECT_EQ("/API/queryDevVer.php", rec["path"].str);
    ExpectFields({{"model", "GL-770"}, {"SN", "SN0042"}, {"fw_ver", "FW3.3"}, {"bl_ver", "BL1.1"}, {"be_ver", "BE2.2"}},
                 rec);
    Json answer;
    ASSERT_TRUE(ParseJson(WideToUtf8(reply), answer));
    EXPECT_EQ("GL-770", answer["model"].str);
}

TEST_F(WebServiceCallsTest, FirmwareReplyWithErrorMarkFails)
{
    // The mark is "Error:" with this exact case and the colon, found anywhere in the text, even
    // inside a JSON string. The third and fourth replies each miss one part of it and therefore
    // pass.
    const struct
    {
        const char* reply;
        int rc;
    } cases[] = {
        {"{\"fw_ver\":\"2.0\",\"note\":\"Error: unknown serial\"}", 2},
        {"Error: no such model", 2},
        {"{\"fw_ver\":\"2.0\",\"note\":\"error: lowercase is no mark\"}", 0},
        {"{\"fw_ver\":\"2.0\",\"note\":\"Error without colon\"}", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        // The wanted reply travels inside the host setting and the stub sends it back. UrlEncode
        // turns quotes, colons and slashes into percent codes, so the text cannot break up the URL
        // path.
        PointAt(NewTag(), L"/_reply/" + Utf8ToWide(UrlEncode(c.reply)));
        CString reply;
        EXPECT_EQ(c.rc, QueryDeviceFirmwareVersion(reply, L"M", L"S", L"B", L"E", L"F"));
        EXPECT_EQ(c.reply, WideToUtf8(reply)); // copied in every case
    }
    // A transfer cut short gives 2 as well, but the part that arrived is still handed over.
    PointAt(NewTag(), L"/_fault/drop/_arg/mid");
    CString reply;
    EXPECT_EQ(2, QueryDeviceFirmwareVersion(reply, L"M", L"S", L"B", L"E", L"F"));
    EXPECT_FALSE(reply.IsEmpty());
}

// One row of the table below: a call, the request it must produce and what happens to the reply
// when the transfer fails. The calls take different arguments, so each is wrapped in a lambda that
// needs only the reply.
struct UnusedCall
{
    const char* name;
    std::function<int(CString&)> call;
    const char* method;
    // A leading slash marks a complete path; without one the path is relative to the photo site's
    // API folder.
    const char* path;
    const char* query;
    Fields fields;
    bool photo; // a file part "file" of type img/jpeg
    bool tls;
    // False for the two album calls, which change the reply only on success.
    bool copiedOnFailure;
};

TEST_F(WebServiceCallsTest, UnusedCallsFollowOnePattern)
{
    // These bytes are not valid UTF-8, so a photo sent through a text conversion would arrive
    // changed.
    std::string jpeg = "\xff\xd8\xff\xe0 not really a picture \xff\xd9";
    CString photo = WriteTempFile(L"photo.jpg", jpeg);
    // This setting becomes the first segment of the photo site's paths, as in the api prefix
    // below.
    config.Set(L"PhotoSiteFolder", L"gallery");
    const std::string api = "/gallery/facebookApp/api_v3/";
    // Arguments passed as empty text produce no field: FbCreateMyAlbum with an empty last text
    // sends just "name". In the FbPostFeed row the "pic" argument is not expected either, while
    // the third argument is empty.
    const UnusedCall calls[] = {
        {"FbGetMe",
         [](CString& r) { return FbGetMe(L"tok", r); },
         "GET",
         "/v2.6/me",
         "access_token=tok",
         {},
         false,
         true,
         true},
        {"FbCreateMyAlbum",
         [](CString& r) { return FbCreateMyAlbum(L"tok", L"Ferien \u00e9", L"", r); },
         "POST",
         "/v2.6/me/albums",
         "access_token=tok",
         {{"name", "Ferien \xc3\xa9"}},
         false,
         true,
         false},
        {"FbCreateAlbum",
         [](CString& r) { return FbCreateAlbum(L"own", L"tok", L"", L"msg", r); },
         "POST",
         "/v2.6/own/albums",
         "access_token=tok",
         {{"message", "msg"}},
         false,
         true,
         false},
        {"FbUploadPhoto",
         [&](CString& r) { return FbUploadPhoto(L"alb", L"tok", photo, L"hi", r); },
         "POST",
         "/v2.6/alb/photos",
         "debug=all&access_token=tok",
         {{"message", "hi"}},
         true,
         true,
         true},
        {"FbGetObject",
         [](CString& r) { return FbGetObject(L"obj", L"tok", r); },
         "GET",
         "/v2.6/obj",
         "access_token=tok",
         {},
         false,
         true,
         true},
        {"FbPostFeed",
         [](CString& r) { return FbPostFeed(L"tok", L"m", L"", L"pic", L"n", L"d", r); },
         "POST",
         "/v2.6/me/feed",
         "debug=all&access_token=tok",
         {{"message", "m"}, {"name", "n"}, {"description", "d"}},
         false,
         true,
         true},
        {"PhotoSiteRequestHtmlLink",
         [](CString& r) { return PhotoSiteRequestHtmlLink(r); },
         "GET",
         "requestHtmlLink.php",
         "",
         {},
         false,
         false,
         true},
        {"PhotoSiteUploadGMapFile",
         [&](CString& r)
         { return PhotoSiteUploadGMapFile(L"u1", L"http://x/m.html", L"", L"Co", L"a@b.c", L"P7", photo, L"3", r); },
         "POST",
         "uploadGMapFile.php",
         "",
         {{"fbUserId", "u1"},
          {"gmapFileLink", "http://x/m.html"},
          {"companyName", "Co"},
          {"email", "a@b.c"},
          {"prodId_no", "P7"},
          {"htmlVer", "3"}},
         true,
         false,
         true},
        {"PhotoSiteUploadPictureLink",
         [](CString& r) { return PhotoSiteUploadPictureLink(L"m", L"p", r); },
         "POST",
         "uploadPictureLink.php",
         "",
         {{"gmapFileLink", "m"}, {"pictureLink", "p"}},
         false,
         false,
         true},
        {"PhotoSiteUpdateProject",
         [](CString& r) { return PhotoSiteUpdateProject(L"9", L"m", L"Name", L"", L"p", r); },
         "POST",
         "updateProject.php",
         "",
         {{"fbPostId", "9"}, {"gmapFileLink", "m"}, {"projectName", "Name"}, {"pictureLink", "p"}},
         false,
         false,
         true},
        {"PhotoSiteDeleteProject",
         [](CString& r) { return PhotoSiteDeleteProject(L"9", L"u1", r); },
         "POST",
         "deleteProject.php",
         "",
         {{"projectID", "9"}, {"userID", "u1"}},
         false,
         false,
         true},
    };
    for (const UnusedCall& c : calls)
    {
        SCOPED_TRACE(c.name);
        PointAt(NewTag());
        CString reply;
        ASSERT_EQ(0, c.call(reply));
        Json rec = OnlyRequest();
        // "/v2.6/me" is used as it stands, while "deleteProject.php" becomes
        // "/gallery/facebookApp/api_v3/deleteProject.php".
        std::string path = c.path[0] == '/' ? std::string(c.path) : api + c.path;
        EXPECT_EQ(c.method, rec["method"].str);
        EXPECT_EQ(path, rec["path"].str);
        EXPECT_EQ(c.query, rec["query"].str);
        // The Graph calls must arrive over HTTPS and the photo site calls over plain HTTP,
        // following the hosts set in PointAt.
        EXPECT_EQ(c.tls, rec["tls"].b);
        ExpectFields(c.fields, rec);
        // ExpectFields passes over file parts, so they are counted here; a call without a photo
        // must send none.
        size_t files = 0;
        for (const Json& p : rec["parts"].items)
            if (!p["filename"].isNull())
            {
                ++files;
                EXPECT_EQ("file", p["name"].str);
                EXPECT_EQ("img/jpeg", p["content_type"].str);
                EXPECT_EQ(jpeg, Base64Decode(p["data_b64"].str));
            }
        EXPECT_EQ(c.photo ? 1u : 0u, files);
        EXPECT_GE(reply.Find(L"\"stub\": \"ok\""), 0);

        // A transfer cut short: the partial reply is handed back, except by
        // the album calls, which leave the caller's text alone.
        PointAt(NewTag(), L"/_fault/drop/_arg/mid");
        // A non-empty start tells a reply left alone from one that was emptied.
        reply = L"before";
        EXPECT_EQ(2, c.call(reply));
        if (c.copiedOnFailure)
            EXPECT_EQ(0, reply.Find(L"{\"stub\"")) << WideToUtf8(reply);
        else
            EXPECT_STREQ(L"before", reply.GetString());
    }
    DeleteFileW(photo);
}
} // namespace
