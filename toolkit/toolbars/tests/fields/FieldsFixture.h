// Fixture of the field and customize-menu tests: the customization-site
// frame of SiteFixture.h with a site that records and answers the hooks
// these tests reach.
#pragma once

#include "SiteFixture.h"

#include <vector>

#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"

class CFieldsFrame : public CSiteFrame
{
public:
    // The item context menu: 1 toggles the group start, 2 removes the command.
    int m_nItemMenuAction = 0;
    bool m_bItemMenuNotFirst = false;
    // Texts containing this character are refused.
    TCHAR m_cRefused = 0;
    std::vector<CString> m_verified;
    int m_nDateSelections = 0;
    int m_nListContents = 0;
    // The status prompts the frame was asked to show.
    std::vector<UINT> m_prompts;

    // Customize mode as the site sees it, without the form and its loop.
    void SetCustomizing(bool on) { m_nState = (BYTE)(on ? m_nState | 0x02 : m_nState & ~0x02); }
    // Item-covering notifications of bar buttons (kind each), answered with m_nCoveringAnswer.
    std::vector<int> m_coverings;
    BYTE m_nCoveringAnswer = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgItemCoveringNotification && message != 0)
        {
            auto* data = (CExtPopupMenuWnd::ITEM_COVERING_DATA*)wParam;
            if (data->m_pPopup == NULL && data->m_pBarButton != NULL)
                m_coverings.push_back(data->m_nKind);
            data->m_nFlags = m_nCoveringAnswer;
            return 0;
        }
        if (message == WM_SETMESSAGESTRING)
            m_prompts.push_back((UINT)wParam);
        return CSiteFrame::WindowProc(message, wParam, lParam);
    }

    bool MenuItemContextMenu(CExtCustomizeCmdTreeNode* node, CExtCmdItem*, bool& remove, bool notFirst,
                             CExtPopupMenuWnd*) override
    {
        m_bItemMenuNotFirst = notFirst;
        if (m_nItemMenuAction == 1)
            node->ModifyFlags(node->GetFlags() & 0x10 ? 0 : 0x10, node->GetFlags() & 0x10);
        remove = m_nItemMenuAction == 2;
        return m_nItemMenuAction != 0;
    }
    bool OnTextFieldVerify(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPCTSTR, LPCTSTR newText) override
    {
        m_verified.push_back(newText);
        return m_cRefused == 0 || _tcschr(newText, m_cRefused) == NULL;
    }
    bool OnPopupDatePickerSelChange(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPVOID) override
    {
        m_nDateSelections++;
        return true;
    }
    CSize m_textMargins = CSize(2, 1);
    CSize& OnPopupListBoxGetTextMargins(CSize& size, CExtBarButton*, CExtCustomizeCmdTreeNode*) override
    {
        return size = m_textMargins;
    }
    bool OnPopupListBoxInitContent(CExtBarButton* button, CExtCustomizeCmdTreeNode*, CListBox* list) override
    {
        m_nListContents++;
        if (button != NULL)
            return false;
        list->AddString(_T("from the site"));
        return true;
    }
};

class FieldsTest : public testing::Test, public SiteFixture
{
protected:
    void SetUp() override
    {
        pfnMakeFrame = []() -> CSiteFrame* { return new CFieldsFrame; };
        Create();
    }
    void TearDown() override { Destroy(); }
    CFieldsFrame* Frame() { return static_cast<CFieldsFrame*>(pFrame); }
    // Pumps until no menu is opening (its timer has ticked), at most 10 s.
    static bool PumpUntilMenuAtRest()
    {
        const DWORD start = ::GetTickCount();
        for (;;)
        {
            PumpPending();
            if (g_PopupMenuSite.GetAnimatingMenu() == NULL)
                return true;
            if (::GetTickCount() - start > 10000)
                return false;
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        }
    }
    CExtCustomizeCmdTreeNode* MenuNode(int index) { return pFrame->MenuInfoGetDefault()->GetNode()->GetNodeAt(index); }
};
