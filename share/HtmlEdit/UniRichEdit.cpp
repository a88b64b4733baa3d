// The source pane over whichever rich-edit library loads.
#include "UniRichEdit.h"

#include <vector>

namespace
{

const wchar_t* g_v2Library = L"RICHED20.DLL";

} // namespace

void CUniRichEdit::SetVersion2Library(const wchar_t* name)
{
    g_v2Library = name ? name : L"RICHED20.DLL";
}

CUniRichEdit::~CUniRichEdit()
{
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
    int units = text.GetLength(), bytes = units * 8 + 1;
    std::vector<char> buf(bytes);
    EncodeAscii(text, &units, buf.data(), &bytes);
    ::SetWindowTextA(m_hWnd, buf.data());
}
