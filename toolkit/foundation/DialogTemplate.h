// Reading and copying dialog templates in memory, both the plain and the
// extended form: the font a template asks for, a copy with another font,
// and the extended-style word (for the right-to-left layout). Copies are
// owned by a CExtDlgTemplateCopy and DWORD-aligned as CreateDialogIndirect
// wants them. A template that cannot be walked within its bounds gives no copy.
#pragma once

#include <afxwin.h>

#include <vector>

class CExtDlgTemplateCopy
{
public:
    CExtDlgTemplateCopy() {}
    bool IsEmpty() const { return m_data.empty(); }
    const DLGTEMPLATE* Get() const { return m_data.empty() ? NULL : (const DLGTEMPLATE*)m_data.data(); }
    DLGTEMPLATE* Get() { return m_data.empty() ? NULL : (DLGTEMPLATE*)m_data.data(); }
    size_t GetSize() const { return m_nSize; }
    void Free()
    {
        m_data.clear();
        m_nSize = 0;
    }
    // Copies size bytes of t; false (and empty) for a null template.
    bool Assign(const void* t, size_t size);
    std::vector<DWORD>& Storage() { return m_data; }
    void SetSize(size_t size) { m_nSize = size; }

private:
    std::vector<DWORD> m_data;
    size_t m_nSize = 0;
};

namespace ExtDlgTemplate
{
bool IsExtended(const DLGTEMPLATE* t);
DWORD GetStyle(const DLGTEMPLATE* t);
// The template's font; false when it names none (no DS_SETFONT).
bool GetFont(const DLGTEMPLATE* t, CString& face, WORD& pointSize);
// The bytes the template and its controls take; 0 when it cannot be walked
// (the walk never reads more than limit bytes).
size_t GetSize(const DLGTEMPLATE* t, size_t limit = 0x100000);
// A copy of t with the given font (DS_SETFONT added when t had none).
bool CopyWithFont(const DLGTEMPLATE* t, LPCWSTR face, WORD pointSize, CExtDlgTemplateCopy& out);
bool Copy(const DLGTEMPLATE* t, CExtDlgTemplateCopy& out);
// The extended style as the template stores it (offset 8 extended, 4 plain).
DWORD GetExStyle(const DLGTEMPLATE* t);
void SetExStyle(DLGTEMPLATE* t, DWORD exStyle);
} // namespace ExtDlgTemplate
