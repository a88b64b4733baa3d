// The source pane under Xvfb with both rich-edit libraries.
#include "EditorTestUtil.h"
#include "UniRichEdit.h"

TEST(HtmlEditSourcePane, TextAboveAsciiReachesEitherControlVersion)
{
    // The same text goes in both times. The default library shows the letter itself, while a
    // library that fails to load leaves the version-1 control, which gets the reference &#x00E9;.
    struct Case
    {
        const wchar_t* v2Library;
        bool v1;
        const wchar_t* shown;
    } cases[] = {
        {nullptr, false, L"<DIV>\u00E9</DIV>"},
        {L"no-such-richedit.dll", true, L"<DIV>&#x00E9;</DIV>"},
    };
    for (const auto& c : cases)
    {
        CUniRichEdit::SetVersion2Library(c.v2Library);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
        {
            // In a scope of its own, so the pane is gone before its parent window is destroyed.
            CUniRichEdit pane;
            ASSERT_TRUE(pane.Create(WS_EX_CLIENTEDGE, 0x403130C4 & ~WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 55553));
            EXPECT_EQ(pane.IsVersion1(), c.v1);
            EXPECT_EQ(GetDlgCtrlID(pane.m_hWnd), 55553);
            pane.SetText(L"<DIV>\u00E9</DIV>");
            wchar_t text[64] = {};
            GetWindowTextW(pane.m_hWnd, text, 64);
            EXPECT_STREQ(text, c.shown);
        }
        parent.DestroyWindow();
    }
    // The setting is shared by later panes, so the default is put back.
    CUniRichEdit::SetVersion2Library(nullptr);
}
