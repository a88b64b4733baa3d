// The wrappers' static helpers: text conversions, tag and affix trimming,
// registry writers and the editor's message boxes.
#include "HtmlEditDom.h"

#include <commdlg.h>

namespace
{

// Shared owner window for the message boxes and the save prompt; while null, they have no owner.
HWND g_messageOwner = nullptr;

int DefaultMessage(HWND owner, const CString& text, const CString& caption, UINT flags)
{
    return MessageBoxW(owner, text, caption, flags);
}

// Not null at any time, because the setter replaces null with the default; ShowMessage can
// therefore call it unchecked. g_savePromptFn follows the same rule.
HtmlEditMessageFn g_messageFn = DefaultMessage;

bool DefaultSavePrompt(HWND owner, std::wstring& path)
{
    wchar_t file[MAX_PATH] = {};
    // The incoming path is the name first shown in the dialog, cut to MAX_PATH - 1 characters plus
    // the terminator. On cancel or failure the caller's path stays as it was.
    lstrcpynW(file, path.c_str(), MAX_PATH);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&ofn))
        return false;
    path = file;
    return true;
}

HtmlEditSavePromptFn g_savePromptFn = DefaultSavePrompt;

} // namespace

// Null brings back the standard dialog. The previous function is returned so that a caller can put
// it back later.
HtmlEditSavePromptFn SetHtmlEditSavePromptFn(HtmlEditSavePromptFn fn)
{
    HtmlEditSavePromptFn old = g_savePromptFn;
    g_savePromptFn = fn ? fn : DefaultSavePrompt;
    return old;
}

bool HtmlEditDom::cMisc::PromptSavePath(std::wstring& path)
{
    return g_savePromptFn(g_messageOwner, path);
}

HtmlEditMessageFn SetHtmlEditMessageFn(HtmlEditMessageFn fn)
{
    HtmlEditMessageFn old = g_messageFn;
    g_messageFn = fn ? fn : DefaultMessage;
    return old;
}

void HtmlEditDom::cMisc::SetMessageOwner(HWND owner)
{
    g_messageOwner = owner;
}

int HtmlEditDom::cMisc::ShowMessage(const CString& text, const CString& caption, UINT flags)
{
    return g_messageFn(g_messageOwner, text, caption, flags);
}

// Takes ownership: the BSTR is freed here and must not be used afterwards. Its stored length is
// used, so embedded null characters survive. Null gives an empty string.
CString HtmlEditDom::cMisc::BstrToString(BSTR text)
{
    CString s = text ? CString(text, static_cast<int>(SysStringLen(text))) : CString();
    SysFreeString(text);
    return s;
}

// On entry the counters hold the units available and the buffer size; on return, the units
// consumed and the bytes written without the terminator. A caller can go on from src + *units when
// the buffer fills.
void HtmlEditDom::cMisc::EncodeAscii(const wchar_t* src, int* units, char* dst, int* bytes)
{
    int capacity = *bytes, written = 0, used = 0;
    // The room for one whole reference is checked before every unit.
    while (used < *units && written + 8 < capacity && src[used] != 0)
    {
        wchar_t u = src[used++];
        if (u <= 126)
            dst[written++] = static_cast<char>(u);
        else
            written += wsprintfA(dst + written, "&#x%04X;", static_cast<unsigned>(u));
    }
    if (capacity > 0)
        dst[written] = 0;
    *units = used;
    *bytes = written;
}

// The variant keeps its string. VARIANT_TRUE is -1, so a true value gives the text -1, not 1;
// types not listed give an empty string.
CString HtmlEditDom::cMisc::VariantToString(const VARIANT& value)
{
    CString s;
    switch (value.vt)
    {
    case VT_I4:
        s.Format(L"%d", value.lVal);
        break;
    case VT_BOOL:
        s.Format(L"%d", static_cast<int>(value.boolVal));
        break;
    case VT_BSTR:
        s = value.bstrVal ? CString(value.bstrVal) : CString();
        break;
    default:
        break;
    }
    return s;
}

CString HtmlEditDom::cMisc::RemoveEnclosingTag(const CString& html, const CString& tag)
{
    CString text = html;
    text.Trim(L" \t\r\n");
    CString upper = tag;
    upper.MakeUpper();
    // The opening tag is matched without its closing bracket so that attributes are allowed. Text
    // that does not match is returned trimmed, not in its original form.
    CString opening = L"<" + upper, closing = L"</" + upper + L">";
    if (text.GetLength() < opening.GetLength() + closing.GetLength() ||
        text.Left(opening.GetLength()).CompareNoCase(opening) != 0 ||
        text.Right(closing.GetLength()).CompareNoCase(closing) != 0)
        return text;
    int start = text.Find(L'>', opening.GetLength());
    int end = text.GetLength() - closing.GetLength();
    // With abc inside a plain DIV the length is 14, start is 4 and end is 8, so Mid(5, 3) yields
    // abc. The test rejects an opening tag whose bracket is missing before the closing tag.
    if (start < 0 || start + 1 > end)
        return text;
    return text.Mid(start + 1, end - start - 1);
}

// Removes at most one copy of the affix, ignoring case, and returns the text unchanged when it
// does not match.
CString HtmlEditDom::cMisc::CutAffix(const CString& text, const CString& affix, bool atEnd)
{
    int n = affix.GetLength();
    if (text.IsEmpty() || affix.IsEmpty() || text.GetLength() < n)
        return text;
    if (atEnd && text.Right(n).CompareNoCase(affix) == 0)
        return text.Left(text.GetLength() - n);
    if (!atEnd && text.Left(n).CompareNoCase(affix) == 0)
        return text.Mid(n);
    return text;
}

void HtmlEditDom::cMisc::RegWriteString(HKEY root, const CString& subKey, const CString& name, const CString& text)
{
    HKEY key;
    if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The size of a REG_SZ value is in bytes and includes the terminating null, hence the + 1.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCWSTR>(text)),
                   (text.GetLength() + 1) * sizeof(wchar_t));
    RegCloseKey(key);
}

void HtmlEditDom::cMisc::RegWriteDword(HKEY root, const CString& subKey, const CString& name, DWORD value)
{
    HKEY key;
    if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}
