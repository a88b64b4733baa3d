// The hook on the browser's document window ("Internet Explorer_Server") of
// the HTML editor: no context menu while editing, the Ctrl shortcuts of edit
// mode, and focus loss, paste and key-up reported to the editor.
#pragma once

#include <afxwin.h>

class CHtmlEditor;

class CMsieWnd : public CWnd
{
public:
    CMsieWnd() = default;
    ~CMsieWnd() override;
    void SetEditor(CHtmlEditor* editor) { m_owner = editor; }
    // Ctrl+H, N, O, R, S, T in edit mode (neither Shift nor Alt held); a
    // handled key never reaches the browser.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CHtmlEditor* m_owner = nullptr;
};
