// Test side of the stand-in web service (tests/stub/webstub.py): where it
// listens, what it recorded, and the registry values that point the
// program's web-service calls at it.
#pragma once

#include <afxstr.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace webstub
{
// A parsed JSON value; strings are UTF-8.
struct Json
{
    enum Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    } kind = Null;
    bool b = false;
    double num = 0;
    std::string str;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json& operator[](const std::string& key) const; // Null when missing
    const Json& operator[](size_t i) const;
    size_t size() const { return kind == Array ? items.size() : members.size(); }
    bool isNull() const { return kind == Null; }
};

bool ParseJson(const std::string& text, Json& out);

struct Stub
{
    std::map<std::string, std::string> info;
    std::string error; // why the stub could not be found

    bool ok() const { return error.empty(); }
    // "http://127.0.0.1:port" (or https) followed by "/_tag/<tag>" when a tag is given.
    CString HttpUrl(const std::string& tag = std::string()) const;
    CString HttpsUrl(const std::string& tag = std::string()) const;
    // Every recorded request carrying this tag, in order.
    std::vector<Json> Requests(const std::string& tag) const;
};

// Reads the stub's info file named by ZV_WEBSTUB_INFO.
const Stub& GetStub();

// A tag no other request of this run carries.
std::string NewTag();

std::string Base64Decode(const std::string& text);

// Header value of a recorded request or part (case-insensitive name).
std::string Header(const Json& record, const std::string& name);
int HeaderCount(const Json& record, const std::string& name);

// Sets values of the web-service key for a test and puts the previous
// state back afterwards.
class ScopedWebConfig
{
public:
    ScopedWebConfig();
    ~ScopedWebConfig();
    void Set(const wchar_t* name, const CString& value);
    void Clear(const wchar_t* name);

private:
    std::vector<std::pair<std::wstring, std::pair<bool, std::wstring>>> m_saved;
    void Save(const wchar_t* name);
};

// A closed port on 127.0.0.1: connecting to it is refused.
int UnusedPort();

// Writes bytes to a new file under the temporary folder; returns its path.
CString WriteTempFile(const std::wstring& name, const std::string& bytes);
} // namespace webstub
