// The source pane over whichever rich-edit library loads.
#include "UniRichEdit.h"

#include <vector>

namespace
{

const wchar_t* g_v2Library = L"RICHED20.DLL";

} // namespace

void CUniRichEdit::SetVersion2Library(const wchar_t* name)
{
    // Null restores the default name. Only a later Create that has no library loaded yet reads it.
    g_v2Library = name ? name : L"RICHED20.DLL";
}

CUniRichEdit::~CUniRichEdit()
{
    // The window goes first, because its window procedure lives in the library that is freed next.
    if (m_hWnd)
        DestroyWindow();
    if (m_v2)
        FreeLibrary(m_v2);
    if (m_v1)
        FreeLibrary(m_v1);
}

bool CUniRichEdit::Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const wchar_t* cls = L"RichEdit20W";
    // A library loaded by an earlier Create is kept, so a repeated call neither loads it twice nor
    // switches versions.
    if (!m_v2 && !m_v1)
        m_v2 = LoadLibraryW(g_v2Library);
    if (!m_v2)
    {
        cls = L"RICHEDIT";
        if (!m_v1)
            m_v1 = LoadLibraryW(L"RICHED32.DLL");
        if (!m_v1)
            return false;
    }
    return CreateEx(exStyle, cls, L"", style, rect, parent, id) != FALSE;
}

void CUniRichEdit::SetText(const CString& text)
{
    if (!m_hWnd)
        return;
    if (!m_v1)
    {
        ::SetWindowTextW(m_hWnd, text);
        return;
    }
    // A reference such as "&#x00E9;" takes 8 bytes, so 8 per unit plus the terminator covers the
    // longest result: 2 units need 17 bytes.
    int units = text.GetLength(), bytes = units * 8 + 1;
    std::vector<char> buf(bytes);
    EncodeAscii(text, &units, buf.data(), &bytes);
    ::SetWindowTextA(m_hWnd, buf.data());
}

namespace
{

// Replaces each "&#xHHHH;" of a unit above 126 by the unit itself; other
// references stay as written (they may mean markup characters).
CString DecodeHighReferences(const CString& text)
{
    CString out;
    int i = 0, n = text.GetLength();
    while (i < n)
    {
        // The length test keeps text[i + 7] inside the string.
        if (i + 8 <= n && text.Mid(i, 3) == L"&#x" && text[i + 7] == L';')
        {
            wchar_t* end = nullptr;
            CString hex = text.Mid(i + 3, 4);
            unsigned long unit = wcstoul(hex, &end, 16);
            // The end pointer shows that all four characters were read as hexadecimal. "&#x00E9;"
            // becomes one character, while "&#x003C;" is 60 and stays as written.
            if (end == static_cast<LPCWSTR>(hex) + 4 && unit > 126)
            {
                out += static_cast<wchar_t>(unit);
                i += 8;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace

CString CUniRichEdit::GetText() const
{
    if (!m_hWnd)
        return CString();
    if (!m_v1)
    {
        int n = ::GetWindowTextLengthW(m_hWnd);
        // One unit more than the reported length leaves room for the terminating null.
        std::vector<wchar_t> buf(n + 1);
        ::GetWindowTextW(m_hWnd, buf.data(), n + 1);
        return CString(buf.data());
    }
    int n = ::GetWindowTextLengthA(m_hWnd);
    std::vector<char> buf(n + 1);
    ::GetWindowTextA(m_hWnd, buf.data(), n + 1);
    return DecodeHighReferences(CString(buf.data()));
}
