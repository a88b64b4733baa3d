/*
 * Helps tests talk to a local web service and check what it received. GetStub loads key=value
 * lines once into a shared Stub, and the URL methods and Requests read from that map, so ok()
 * comes first. A test takes a tag from NewTag, puts it into the URL, sends its request and passes
 * the same tag to Requests to find the record, which the small recursive JSON parser turns into
 * Json values. Header, HeaderCount and Base64Decode pick such records apart, while the remaining
 * helpers redirect registry settings and supply ports and files.
 */
#include <winsock2.h>
#include <windows.h>

#include "WebStub.h"

#include "HttpClient.h"
#include "WebServiceConfig.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace webstub
{
// ------------------------------------------------------------------- JSON

namespace
{
// Failed lookups return a reference to this one object, so it must stay unchanged. Its empty items
// and str turn a chain such as record["headers"].items into an empty loop instead of an error.
const Json kNull;

// Recursive descent over s with i as the single read position. A method that returns false may
// leave i inside a token, so callers give up at once; the exceptions are Literal, which does not
// move on a miss, and the surrogate look-ahead in Str, which restores i. The text is held by
// reference and has to outlive the parser.
struct Parser
{
    const std::string& s;
    size_t i = 0;

    void Space()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
            ++i;
    }

    // Moves i only on a full match, which lets Value try true, false and null in turn at the same
    // position. compare clips at the end of s, so a cut-off "tru" simply differs.
    bool Literal(const char* word)
    {
        size_t n = strlen(word);
        if (s.compare(i, n, word) != 0)
            return false;
        i += n;
        return true;
    }

    // The size of cp selects one to four bytes: the lead byte takes the top bits and each further
    // byte six more. For example 0x20AC falls in the three-byte range and becomes E2 82 AC.
    static void PutUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
        {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The length test up front lets the loop index s without checking each digit. Every digit
    // shifts the earlier ones up four bits, so "00e9" gives 0xE9.
    bool Hex4(unsigned& v)
    {
        if (i + 4 > s.size())
            return false;
        v = 0;
        for (int k = 0; k < 4; ++k)
        {
            char c = s[i++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }

    // Appends to out without clearing it, so callers pass an empty string. Success means the
    // closing quote was consumed; text that ends early, an unknown escape or a bad hex digit
    // fails.
    bool Str(std::string& out)
    {
        if (i >= s.size() || s[i] != '"')
            return false;
        ++i;
        while (i < s.size())
        {
            char c = s[i++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (i >= s.size())
                return false;
            char e = s[i++];
            switch (e)
            {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
            {
                unsigned cp;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp < 0xDC00 && s.compare(i, 2, "\\u") == 0)
                {
                    // If the second escape is not a low surrogate, i returns here so that the main
                    // loop decodes that escape by itself; otherwise its character would be lost.
                    size_t keep = i;
                    i += 2;
                    unsigned lo;
                    if (Hex4(lo) && lo >= 0xDC00 && lo < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    else
                        i = keep;
                }
                PutUtf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    // Expects a fresh Json, because members, items and text are appended to whatever v holds.
    // Nested values recurse into a local Json that is moved into its parent only once it has
    // parsed completely.
    bool Value(Json& v)
    {
        Space();
        if (i >= s.size())
            return false;
        char c = s[i];
        if (c == '{')
        {
            v.kind = Json::Object;
            ++i;
            Space();
            if (i < s.size() && s[i] == '}')
                return ++i, true;
            // The empty object was handled above, so each turn requires a key. That also rejects a
            // trailing comma: after {"a":1, the next turn finds } where Str wants a quote.
            for (;;)
            {
                Space();
                std::string key;
                if (!Str(key))
                    return false;
                Space();
                if (i >= s.size() || s[i++] != ':')
                    return false;
                Json member;
                if (!Value(member))
                    return false;
                v.members.emplace_back(std::move(key), std::move(member));
                Space();
                if (i < s.size() && s[i] == ',')
                {
                    ++i;
                    continue;
                }
                return i < s.size() && s[i++] == '}';
            }
        }
        if (c == '[')
        {
            v.kind = Json::Array;
            ++i;
            Space();
            if (i < s.size() && s[i] == ']')
                return ++i, true;
            for (;;)
            {
                Json item;
                if (!Value(item))
                    return false;
                v.items.push_back(std::move(item));
                Space();
                if (i < s.size() && s[i] == ',')
                {
                    ++i;
                    continue;
                }
                return i < s.size() && s[i++] == ']';
            }
        }
        if (c == '"')
        {
            v.kind = Json::String;
            return Str(v.str);
        }
        if (Literal("true"))
            return v.kind = Json::Bool, v.b = true, true;
        if (Literal("false"))
            return v.kind = Json::Bool, v.b = false, true;
        if (Literal("null"))
            return v.kind = Json::Null, true;
        // Gathers the run of characters a number may contain and leaves the check of its form to
        // the stream below. An empty run means that no kind of value starts here.
        size_t start = i;
        while (i < s.size() && strchr("+-0123456789.eE", s[i]))
            ++i;
        if (i == start)
            return false;
        v.kind = Json::Number;
        std::istringstream in(s.substr(start, i - start));
        // The classic locale keeps the point as decimal separator even if the program has set a
        // global locale that uses a comma.
        in.imbue(std::locale::classic());
        in >> v.num;
        return !in.fail();
    }
};
} // namespace

// Searches in document order, so the first of duplicate keys wins. On a value that is not an
// object, members is empty and the result is the shared null.
const Json& Json::operator[](const std::string& key) const
{
    for (const auto& m : members)
        if (m.first == key)
            return m.second;
    return kNull;
}

const Json& Json::operator[](size_t i) const
{
    return i < items.size() ? items[i] : kNull;
}

// Only white space may follow the value, so "1 2" is rejected. After a failure out can hold the
// part read so far.
bool ParseJson(const std::string& text, Json& out)
{
    Parser p{text};
    out = Json();
    if (!p.Value(out))
        return false;
    p.Space();
    return p.i == text.size();
}

// ------------------------------------------------------------------- stub

const Stub& GetStub()
{
    // The lambda runs on the first call only, so a failure is remembered as well: setting the
    // variable later in the same process has no effect.
    static Stub stub = []
    {
        Stub s;
        const char* path = getenv("ZV_WEBSTUB_INFO");
        if (!path || !*path)
        {
            s.error = "ZV_WEBSTUB_INFO is not set: run the test through ctest (fixture webstub)";
            return s;
        }
        std::ifstream in(path);
        if (!in)
        {
            s.error = std::string("cannot read the stub's info file ") + path;
            return s;
        }
        std::string line;
        while (std::getline(in, line))
        {
            // Splits at the first equals sign, so a value may contain further ones. Lines without
            // any are ignored.
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                s.info[line.substr(0, eq)] = line.substr(eq + 1);
        }
        if (s.info["http_port"].empty())
            s.error = std::string("no port in ") + path;
        return s;
    }();
    return stub;
}

// With no base URL in the info map the result is just the tag part, or empty when there is no tag
// either.
static CString WithTag(const std::string& base, const std::string& tag)
{
    std::string url = base;
    if (!tag.empty())
        url += "/_tag/" + tag;
    return Utf8ToWide(url);
}

CString Stub::HttpUrl(const std::string& tag) const
{
    auto it = info.find("http_url");
    return WithTag(it == info.end() ? std::string() : it->second, tag);
}

CString Stub::HttpsUrl(const std::string& tag) const
{
    auto it = info.find("https_url");
    return WithTag(it == info.end() ? std::string() : it->second, tag);
}

// Reads the transcript anew on each call, so requests recorded since the last call show up. A
// missing info entry or an unreadable file gives an empty list, the same as no match.
std::vector<Json> Stub::Requests(const std::string& tag) const
{
    std::vector<Json> out;
    auto it = info.find("transcript_win");
    if (it == info.end())
        return out;
    std::ifstream in(it->second, std::ios::binary);
    std::string line;
    // A cheap text filter that spares parsing other tests' lines. It depends on the exact spacing
    // after the colon in the transcript; a differently formatted line would be passed over.
    std::string needle = "\"tag\": \"" + tag + "\"";
    while (std::getline(in, line))
    {
        if (line.find(needle) == std::string::npos)
            continue;
        Json rec;
        // The filter text could also occur deeper inside a record, so the top-level tag is
        // compared once more. Lines that do not parse are skipped.
        if (ParseJson(line, rec) && rec["tag"].str == tag)
            out.push_back(std::move(rec));
    }
    return out;
}

std::string NewTag()
{
    // Process id and tick count separate processes and runs; the counter separates calls that fall
    // within the same tick, and being atomic it does so across threads too.
    static std::atomic<int> counter{0};
    char buf[64];
    snprintf(buf, sizeof buf, "t%lu-%llu-%d", GetCurrentProcessId(), static_cast<unsigned long long>(GetTickCount64()),
             ++counter);
    return buf;
}

std::string Base64Decode(const std::string& text)
{
    auto val = [](char c) -> int
    {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : text)
    {
        int v = val(c);
        if (v < 0)
            continue;
        // For "TWE=" the values 19 and 22 make 1238 with 12 bits; shifting by 4 yields 77, 'M'.
        // Adding 4 makes 10 bits and yields 97, 'a'. The two bits left over are dropped, and "="
        // is skipped like line breaks. Old high bits may run off the top of acc, since only the
        // low ones are still needed.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

static bool SameName(const std::string& a, const std::string& b)
{
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

// The first header of that name wins, and a missing one looks the same as an empty one;
// HeaderCount tells the two apart.
std::string Header(const Json& record, const std::string& name)
{
    for (const Json& h : record["headers"].items)
        if (SameName(h[0].str, name))
            return h[1].str;
    return std::string();
}

int HeaderCount(const Json& record, const std::string& name)
{
    int n = 0;
    for (const Json& h : record["headers"].items)
        if (SameName(h[0].str, name))
            ++n;
    return n;
}

// ---------------------------------------------------------------- registry

ScopedWebConfig::ScopedWebConfig() {}

ScopedWebConfig::~ScopedWebConfig()
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kWebServicesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // Values that existed are written back and those that did not are deleted, so the test's own
    // values do not remain. The sizes include the terminating null, as REG_SZ data requires.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
    {
        if (it->second.first)
            RegSetValueExW(key, it->first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(it->second.second.c_str()),
                           static_cast<DWORD>((it->second.second.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, it->first.c_str());
    }
    RegCloseKey(key);
}

void ScopedWebConfig::Save(const wchar_t* name)
{
    // Only the state before the first change counts. Saving again on a second Set would record the
    // test's own value as the one to restore.
    for (const auto& s : m_saved)
        if (s.first == name)
            return;
    wchar_t buf[2048];
    DWORD size = sizeof buf;
    bool had =
        RegGetValueW(HKEY_CURRENT_USER, kWebServicesKey, name, RRF_RT_REG_SZ, nullptr, buf, &size) == ERROR_SUCCESS;
    m_saved.push_back({name, {had, had ? std::wstring(buf) : std::wstring()}});
}

void ScopedWebConfig::Set(const wchar_t* name, const CString& value)
{
    Save(name);
    RegSetKeyValueW(HKEY_CURRENT_USER, kWebServicesKey, name, REG_SZ, value.GetString(),
                    static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
}

void ScopedWebConfig::Clear(const wchar_t* name)
{
    Save(name);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kWebServicesKey, name);
}

// ------------------------------------------------------------------- misc

int UnusedPort()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system choose a free port, which getsockname then reports. The socket never
    // listens, and the result stays 0 if bind fails.
    addr.sin_port = 0;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
    {
        int len = sizeof addr;
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    closesocket(s);
    return port;
}

CString WriteTempFile(const std::wstring& name, const std::string& bytes)
{
    // A folder per process keeps the file's own name for the form part.
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring folder = std::wstring(dir) + L"zv_webapi_" + std::to_wstring(GetCurrentProcessId());
    // Fails harmlessly when an earlier call has already made the folder. A file of the same name
    // from this process is overwritten.
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + L"\\" + name;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f)
    {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return CString(path.c_str());
}
} // namespace webstub
