// Text between the editor's CString and the document model's std::wstring.
#pragma once

#include <afxstr.h>

#include <string>

inline CString ModelToText(const std::wstring& s)
{
    return CString(s.c_str());
}

inline std::wstring TextToModel(const CString& s)
{
    return std::wstring(static_cast<LPCWSTR>(s));
}
