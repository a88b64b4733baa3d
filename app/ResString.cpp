#include "ResString.h"

#include <atomic>

namespace {

std::atomic<LANGID> g_language(kFallbackLanguage);

HMODULE ResourceModule()
{
    return GetModuleHandleW(nullptr);
}

enum class Load { Missing, Empty, Text };

// String id from the string-table block of exactly that language.
Load LoadForLanguage(UINT id, LANGID language, CString& text)
{
    text.Empty();
    HMODULE module = ResourceModule();
    HRSRC res = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1), language);
    if (!res)
        return Load::Missing;
    HGLOBAL data = LoadResource(module, res);
    const WORD* p = data ? static_cast<const WORD*>(LockResource(data)) : nullptr;
    if (!p)
        return Load::Missing;
    // Sixteen entries, each a length in units followed by that many units.
    const WORD* end = p + SizeofResource(module, res) / sizeof(WORD);
    for (UINT i = 0; i < (id & 15); ++i) {
        if (p >= end)
            return Load::Empty;
        p += 1 + *p;
    }
    if (p >= end || *p == 0)
        return Load::Empty;
    UINT length = *p++;
    if (p + length > end)
        length = (UINT)(end - p);
    text = CString(reinterpret_cast<const wchar_t*>(p), (int)length);
    return Load::Text;
}

// Found in the language, else in U.S. English when that block is missing.
Load LoadWithFallback(UINT id, LANGID language, CString& text)
{
    Load r = LoadForLanguage(id, language, text);
    if (r == Load::Missing && language != kFallbackLanguage)
        r = LoadForLanguage(id, kFallbackLanguage, text);
    return r;
}

void CutAtLineFeed(CString& text)
{
    int lf = text.Find(L'\n');
    if (lf >= 0)
        text = text.Left(lf);
}

} // namespace

void SetResStringLanguage(LANGID language)
{
    g_language = language;
}

LANGID GetResStringLanguage()
{
    return g_language;
}

void LoadResString(UINT id, CString& text)
{
    text.Empty();
    CString loaded;
    Load r = LoadWithFallback(id, g_language, loaded);
    if (r == Load::Missing)
        return;
    if (r == Load::Empty && LoadForLanguage(id, kFallbackLanguage, loaded) != Load::Text)
        return;
    CutAtLineFeed(loaded);
    text = loaded;
}
