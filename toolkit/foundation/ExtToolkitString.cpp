/*
 * Loads through the shared resource manager, counting an empty string as missing.
 */
#include "ExtToolkitString.h"

#include "ResourceManager.h"

CString ExtToolkitString(UINT id, LPCTSTR fallback)
{
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, id) || text.IsEmpty())
        text = fallback;
    return text;
}
