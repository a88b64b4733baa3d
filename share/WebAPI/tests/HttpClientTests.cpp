// The HTTP client against the stand-in web service: what goes over the wire,
// how replies read, and how failures end.
#include "HttpClient.h"
#include "WebServiceConfig.h"
#include "WebStub.h"
#include "cmd5.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace webstub;

namespace
{
// Sends real GET and multipart POST requests through CHttpClient to a local stub server, then
// compares the result code and the reply with the stub's own record of what arrived. SetUp takes a
// fresh tag, the tests build their URLs from it, and Requests(tag) later finds the matching
// records. OnlyRequest expects exactly one record, so a test that loops over replies must take a
// new tag for each case. A result of 0 means the transfer completed, whatever the HTTP status, and
// 1 means it failed.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // stub that did not start.
        ASSERT_TRUE(GetStub().ok()) << GetStub().error;
        tag = NewTag();
        // Time-outs from a previous, interrupted run must not leak in.
        config.Clear(L"ConnectTimeoutMs");
        config.Clear(L"TotalTimeoutMs");
    }

    const Stub& stub() const { return GetStub(); }

    // The one request the stub recorded under this test's tag.
    Json OnlyRequest()
    {
        std::vector<Json> recs = stub().Requests(tag);
        // ASSERT_EQ cannot be used in a function that returns a value. A wrong count is therefore
        // only recorded, and the return below avoids reading recs[0] from an empty list.
        EXPECT_EQ(1u, recs.size());
        return recs.empty() ? Json() : recs[0];
    }

    int Get(const CString& url, CString& reply, int flag = 0)
    {
        CGetMethod request(url, flag);
        CHttpClient client;
        int rc = client.PerformHttpRequest(request);
        // The reply is fetched whatever rc is, so failure tests can check what the caller is left
        // with.
        request.GetResponse(reply);
        return rc;
    }

    std::string tag;
    ScopedWebConfig config;
};

std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // After all 256 byte values, zero included, come line breaks and a line shaped like a
    // multipart delimiter. A body cut at a zero byte or split at the wrong place would no longer
    // compare equal.
    return bytes + "\r\n--not-a-boundary--\r\n<html>\xc3\xa9</html>";
}

TEST_F(HttpClientTest, PostSendsFieldsThenFilesInOrderAsUtf8)
{
    std::string bytes = AllBytes();
    CString path = WriteTempFile(L"p\u00e4ge \u6f22.htm", bytes);
    CPostMethod request(stub().HttpUrl(tag) + L"/form", 0);
    request.AddField(L"proj_id", L"\u00fcn\u00ef \u6f22 \U0001F600");
    request.AddField(L"n\u00e4me", L"");
    request.AddFile(L"file", path, L"text/html");
    // Added after the file, so plain insertion order would give it index 3; the checks below
    // expect it at index 2.
    request.AddField(L"last", L"x");
    CHttpClient client;
    ASSERT_EQ(0, client.PerformHttpRequest(request));

    Json rec = OnlyRequest();
    EXPECT_EQ("POST", rec["method"].str);
    // A find result of 0 means the header starts with this text; the boundary value after it is
    // left open.
    EXPECT_EQ(0u, Header(rec, "Content-Type").find("multipart/form-data; boundary="));
    const Json& parts = rec["parts"];
    // Fatal, because the checks below index parts 0 to 3.
    ASSERT_EQ(4u, parts.size()) << rec["multipart_error"].str;
    // Fields first in the order added, then the file.
    EXPECT_EQ("proj_id", parts[0]["name"].str);
    EXPECT_EQ("\xc3\xbcn\xc3\xaf \xe6\xbc\xa2 \xf0\x9f\x98\x80", parts[0]["text"].str);
    EXPECT_EQ("n\xc3\xa4me", parts[1]["name"].str);
    // An empty value is still sent, as a part of size 0, rather than dropped.
    EXPECT_EQ(0, parts[1]["size"].num);
    EXPECT_EQ("last", parts[2]["name"].str);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(parts[i]["filename"].isNull());
        EXPECT_EQ(0, HeaderCount(parts[i], "Content-Type")) << i;
    }
    const Json& file = parts[3];
    EXPECT_EQ("file", file["name"].str);
    EXPECT_EQ("p\xc3\xa4ge \xe6\xbc\xa2.htm", file["filename"].str);
    EXPECT_EQ(1, HeaderCount(file, "Content-Type"));
    EXPECT_EQ("text/html", file["content_type"].str);
    // The record carries the content in Base64, so bytes that are not valid text can be compared
    // exactly.
    EXPECT_EQ(bytes, Base64Decode(file["data_b64"].str));
    DeleteFileW(path);
}

TEST_F(HttpClientTest, PostWithNoPartsIsAnEmptyPost)
{
    CPostMethod request(stub().HttpUrl(tag) + L"/empty", 0);
    CHttpClient client;
    ASSERT_EQ(0, client.PerformHttpRequest(request));
    Json rec = OnlyRequest();
    EXPECT_EQ("POST", rec["method"].str);
    EXPECT_EQ(0, rec["body_size"].num);
}

TEST_F(HttpClientTest, LargeFileIsStreamedWhole)
{
    // Over 1 MB: libcurl asks "Expect: 100-continue" first.
    std::string bytes;
    // The loop ends at the first size of at least 3 << 20 = 3145728 bytes. The line numbers make
    // every line different, so a lost, repeated or swapped piece changes the MD5 compared below.
    for (int i = 0; bytes.size() < (3u << 20); ++i)
        bytes += "line " + std::to_string(i) + " \xe2\x82\xac\n";
    CString path = WriteTempFile(L"big.htm", bytes);
    CPostMethod request(stub().HttpUrl(tag) + L"/big", 0);
    request.AddFile(L"file", path, L"text/html");
    CHttpClient client;
    ASSERT_EQ(0, client.PerformHttpRequest(request));
    Json rec = OnlyRequest();
    EXPECT_EQ("100-continue", Header(rec, "Expect"));
    ASSERT_EQ(1u, rec["parts"].size());
    // Numbers in the record are doubles, which hold a size of this order exactly.
    EXPECT_EQ(static_cast<double>(bytes.size()), rec["parts"][0]["size"].num);
    EXPECT_EQ(Md5HexOfString(bytes), rec["parts"][0]["md5"].str);
    DeleteFileW(path);
}

TEST_F(HttpClientTest, UnreadableFileFailsBeforeSending)
{
    CPostMethod request(stub().HttpUrl(tag) + L"/nofile", 0);
    request.AddField(L"a", L"b");
    request.AddFile(L"file", L"C:\\no\\such\\folder\\page.htm", L"text/html");
    CHttpClient client;
    EXPECT_EQ(1, client.PerformHttpRequest(request));
    // No record under the tag shows that the missing file stopped the request before the stub saw
    // it.
    EXPECT_TRUE(stub().Requests(tag).empty());
}

TEST_F(HttpClientTest, NonAsciiUrlArrivesAsUtf8)
{
    CString reply;
    ASSERT_EQ(0, Get(stub().HttpUrl(tag) + L"/pfad/\u00e9\u6f22\U0001F600?q=\u00fc&r=1", reply));
    Json rec = OnlyRequest();
    // The recorded path begins at /pfad, so whatever HttpUrl(tag) puts in front is not part of it.
    EXPECT_EQ("/pfad/\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x98\x80", rec["path"].str);
    EXPECT_EQ("q=\xc3\xbc&r=1", rec["query"].str);
}

TEST_F(HttpClientTest, PreparingAgainStartsWithAnEmptyResponse)
{
    CGetMethod request(stub().HttpUrl(tag) + L"/twice", 0);
    CHttpClient client;
    ASSERT_EQ(0, client.PerformHttpRequest(request));
    std::string first = request.RawResponse();
    ASSERT_FALSE(first.empty());
    // The same request object is performed again. If the second response were appended to the
    // first, RawResponse would be longer than first.
    ASSERT_EQ(0, client.PerformHttpRequest(request));
    EXPECT_EQ(first, request.RawResponse());
    EXPECT_EQ(2u, stub().Requests(tag).size());
}

struct ReplyCase
{
    const char* fault;
    int rc;
    const wchar_t* expected; // null: compare with the stub's own record
};

TEST_F(HttpClientTest, RepliesReadAsUtf16)
{
    const ReplyCase cases[] = {
        {"empty", 0, L""},
        {"nonutf8", 0, L"UTF Conversion Failure"},
        {"astral", 0, L"\U0001F600 \U0001D11E \u6f22\u5b57 \u00e9 end"},
        {"html404", 0, nullptr},
        {"large", 0, nullptr},
    };
    for (const ReplyCase& c : cases)
    {
        SCOPED_TRACE(c.fault);
        tag = NewTag();
        // Starting from a non-empty text lets the "empty" case show that the old content is
        // replaced.
        CString reply(L"stale");
        CString url = stub().HttpUrl(tag) + L"/_fault/" + CString(c.fault) + L"/reply";
        ASSERT_EQ(c.rc, Get(url, reply));
        Json rec = OnlyRequest();
        // For the null cases the UTF-16 reply is converted back to UTF-8 before hashing, so the
        // digests agree only if the conversion lost nothing.
        if (c.expected)
            EXPECT_STREQ(c.expected, reply.GetString());
        else // the text is the bytes the stub sent
            EXPECT_EQ(rec["reply_md5"].str, Md5HexOfString(WideToUtf8(reply)));
    }
}

TEST_F(HttpClientTest, ErrorStatusIsATransferSuccess)
{
    CString reply;
    // A 404 still returns 0, so a caller has to look at the reply itself to notice an HTTP error.
    EXPECT_EQ(0, Get(stub().HttpUrl(tag) + L"/_fault/html404/x", reply));
    EXPECT_GE(reply.Find(L"404 Not Found"), 0);
    EXPECT_EQ(404, OnlyRequest()["reply_status"].num);
}

TEST_F(HttpClientTest, NoServerFails)
{
    CString url;
    url.Format(L"http://127.0.0.1:%d/nothing", UnusedPort());
    CString reply(L"stale");
    EXPECT_EQ(1, Get(url, reply));
    EXPECT_TRUE(reply.IsEmpty());
}

TEST_F(HttpClientTest, StalledOrDrippingServerEndsAtTheTotalTimeout)
{
    // This limit covers the whole transfer. A server that keeps sending small pieces is never idle
    // for long, so an idle limit alone might not end the drip case.
    config.Set(L"TotalTimeoutMs", L"1500");
    for (const char* fault : {"stall/_ms/20000", "drip/_ms/400"})
    {
        SCOPED_TRACE(fault);
        tag = NewTag();
        CString reply;
        ULONGLONG start = GetTickCount64();
        EXPECT_EQ(1, Get(stub().HttpUrl(tag) + L"/_fault/" + CString(fault) + L"/slow", reply));
        ULONGLONG took = GetTickCount64() - start;
        // The lower bound leaves 200 ms of tolerance below the 1500 ms limit; the upper one stays
        // far below the 20000 in the stall case.
        EXPECT_GE(took, 1300u);
        EXPECT_LT(took, 8000u);
    }
}

TEST_F(HttpClientTest, DroppedConnectionFailsAndKeepsWhatArrived)
{
    CString reply;
    EXPECT_EQ(1, Get(stub().HttpUrl(tag) + L"/_fault/drop/x", reply));
    EXPECT_TRUE(reply.IsEmpty());

    tag = NewTag();
    // Performed without Get, so that the partial body can be read as raw bytes through
    // RawResponse.
    CGetMethod request(stub().HttpUrl(tag) + L"/_fault/drop/_arg/mid/x", 0);
    CHttpClient client;
    EXPECT_EQ(1, client.PerformHttpRequest(request));
    EXPECT_FALSE(request.RawResponse().empty());
    EXPECT_EQ(0u, request.RawResponse().find("{\"stub\""));
}

TEST_F(HttpClientTest, CertificateCheckAgainstSelfSignedServer)
{
    ASSERT_FALSE(stub().HttpsUrl().IsEmpty()) << "the stub has no HTTPS listener (openssl missing?)";
    CString reply;
    // Verification on: the self-signed certificate is refused.
    EXPECT_EQ(1, Get(stub().HttpsUrl(tag) + L"/verify-on", reply, 0));
    // The handshake fails before any HTTP request is sent, so nothing is recorded. The tag is kept
    // for the rest of the test, which is why two records are expected at the end.
    EXPECT_TRUE(stub().Requests(tag).empty());
    // Verification off: the request goes through.
    EXPECT_EQ(0, Get(stub().HttpsUrl(tag) + L"/verify-off", reply, 1));
    EXPECT_GE(reply.Find(L"/verify-off"), 0);
    // A post keeps only the low byte of its flag: 0x101 is 1.
    CPostMethod post(stub().HttpsUrl(tag) + L"/post", 0x101);
    post.AddField(L"a", L"b");
    CHttpClient client;
    EXPECT_EQ(0, client.PerformHttpRequest(post));
    std::vector<Json> recs = stub().Requests(tag);
    // Index 0 is the /verify-off request and index 1 the post.
    ASSERT_EQ(2u, recs.size());
    EXPECT_TRUE(recs[1]["tls"].b);
    EXPECT_EQ("b", recs[1]["parts"][0]["text"].str);
}

TEST_F(HttpClientTest, ConnectTimeoutComesFromTheConfiguration)
{
    // SetUp cleared both settings, so the defaults apply here.
    EXPECT_EQ(kDefaultConnectTimeoutMs, GetConnectTimeoutMs());
    EXPECT_EQ(kDefaultTotalTimeoutMs, GetTotalTimeoutMs());
    // Surrounding blanks are ignored. Zero, negative numbers and text that is not entirely a
    // number give the default, so "12x" does not become 12. A number too large for an int is
    // capped at 2147483647.
    const struct
    {
        const wchar_t* text;
        int ms;
    } cases[] = {{L"2500", 2500},
                 {L" 700 ", 700},
                 {L"0", kDefaultConnectTimeoutMs},
                 {L"-5", kDefaultConnectTimeoutMs},
                 {L"ten", kDefaultConnectTimeoutMs},
                 {L"12x", kDefaultConnectTimeoutMs},
                 {L"99999999999", 2147483647}};
    for (const auto& c : cases)
    {
        // The getter must see each new value at once; a value cached from the first call would
        // fail from the second case on.
        config.Set(L"ConnectTimeoutMs", c.text);
        EXPECT_EQ(c.ms, GetConnectTimeoutMs()) << CStringA(c.text).GetString();
    }
}
} // namespace
