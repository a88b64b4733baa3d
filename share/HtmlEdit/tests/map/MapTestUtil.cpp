/*
 * Prepares page scripts for checking in Node. PageScripts collects the inline script text of a
 * generated page, and WriteNodeCase stores a script and its expected values as two files of the
 * same base name, in the folder named by ZV_MAP_NODE_DIR.
 */
#include "MapTestUtil.h"

void WriteNodeCase(const std::string& name, const std::string& script, const std::string& want)
{
    std::string dir = CStringA(Env(L"ZV_MAP_NODE_DIR").c_str()).GetString();
    ::CreateDirectoryA(dir.c_str(), NULL);
    std::ofstream(dir + "\\" + name + ".page.js", std::ios::binary | std::ios::trunc) << script;
    std::ofstream(dir + "\\" + name + ".want.json", std::ios::binary | std::ios::trunc) << want;
}

std::string PageScripts(const std::string& page)
{
    std::string out;
    for (size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1))
    {
        size_t open = page.find('>', at);
        if (open == std::string::npos)
            break;
        std::string tag = page.substr(at, open - at);
        size_t end = page.find("</script>", open);
        // A tag with src= is left out, and so is a script without a closing tag.
        if (tag.find("src=") == std::string::npos && end != std::string::npos)
            out += page.substr(open + 1, end - open - 1) + "\n";
    }
    // The embedded files keep their byte-order marks out of the script.
    return out;
}
