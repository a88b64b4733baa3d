// The HTML editor's source pane: a rich-edit control of version 2 when its
// library loads, else of version 1. A version-1 control takes 8-bit text, so
// characters above 126 are given to it as "&#x%04X;" references.
#pragma once

#include <afxwin.h>

#include "HtmlEditDom.h"

class CUniRichEdit : public CWnd, public HtmlEditDom::cMisc
{
public:
    CUniRichEdit() = default;
    ~CUniRichEdit() override; // frees whichever library it loaded
    BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }

    bool Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetText(const CString& text);
    // The pane's text; with a version-1 control the references SetText made
    // (units above 126) become characters again.
    CString GetText() const;
    void SetEditor(HtmlEditOwner* editor) { m_owner = editor; }
    bool IsVersion1() const { return m_v1 != nullptr; }
    // Where the version-2 library is looked for (a host without it, or a
    // test of the version-1 path, names one that does not load).
    static void SetVersion2Library(const wchar_t* name);

private:
    HMODULE m_v1 = nullptr;
    HMODULE m_v2 = nullptr;
    HtmlEditOwner* m_owner = nullptr;
};
