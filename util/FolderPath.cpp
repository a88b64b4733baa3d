/*
 * Adds the closing backslash only where a nonempty folder lacks one.
 */
#include "FolderPath.h"

CString WithBackslash(const CString& folder)
{
    return folder.IsEmpty() || folder.Right(1) == L"\\" ? folder : folder + L"\\";
}
