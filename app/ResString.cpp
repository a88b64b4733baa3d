/*
 * Gets a string through the resource manager, tries once more in U.S. English if it came back
 * empty, and trims it before handing it over.
 */
#include "ResString.h"

#include "ResourceManager.h"

namespace
{

void CutAtLineFeed(CString& text)
{
    int lf = text.Find(L'\n');
    if (lf >= 0)
        text = text.Left(lf);
}

} // namespace

void LoadResString(UINT id, CString& text)
{
    // Cleared first, so both early returns leave an empty text.
    text.Empty();
    CString loaded;
    if (!g_ResourceManagerHolder->LoadString(loaded, id))
        return;
    // Empty in the chosen language: U.S. English only, once more.
    if (loaded.IsEmpty() &&
        !g_ResourceManagerHolder->LoadStringForLanguages(loaded, id, kFallbackLanguage, kFallbackLanguage))
        return;
    CutAtLineFeed(loaded);
    text = loaded;
}

CString LoadResString(UINT id)
{
    CString text;
    LoadResString(id, text);
    return text;
}
