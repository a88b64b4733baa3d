// A document model loaded from text, its wrapper, and a recorder of the
// editor's message boxes.
#pragma once

#include "HtmlEditDom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using H = HtmlEditDom;

// Failures show the text, not the pointer.
inline void PrintTo(const CString& s, std::ostream* os)
{
    *os << ::testing::PrintToString(std::wstring(static_cast<LPCWSTR>(s)));
}

struct ShownMessage
{
    CString text, caption;
    UINT flags;
};

inline std::vector<ShownMessage>& ShownMessages()
{
    static std::vector<ShownMessage> shown;
    return shown;
}

// The save dialogs asked for: the paths proposed, and the answer to give
// (the path to choose; empty cancels).
struct SavePrompts
{
    std::vector<std::wstring> proposed;
    std::wstring answer = L"="; // "=" keeps the proposed path
};
inline SavePrompts& SavePromptsAsked()
{
    static SavePrompts prompts;
    return prompts;
}

class DomFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavePromptsAsked() = SavePrompts();
        m_oldPrompt = SetHtmlEditSavePromptFn(
            [](HWND, std::wstring& path)
            {
                SavePromptsAsked().proposed.push_back(path);
                if (SavePromptsAsked().answer != L"=")
                    path = SavePromptsAsked().answer;
                return !path.empty();
            });
        ShownMessages().clear();
        m_old = SetHtmlEditMessageFn(
            [](HWND, const CString& text, const CString& caption, UINT flags)
            {
                ShownMessages().push_back({text, caption, flags});
                return IDOK;
            });
    }
    void TearDown() override
    {
        SetHtmlEditMessageFn(m_old);
        SetHtmlEditSavePromptFn(m_oldPrompt);
    }

    void Load(const wchar_t* html)
    {
        model.LoadText(html);
        doc.Attach(&model, nullptr);
    }
    H::cHtmlElement First(const wchar_t* tag, int index = 0)
    {
        H::cHtmlCollection c;
        doc.GetElementsByTagName(tag, c);
        return H::cHtmlElement::GetCollectionItem(c, index);
    }
    CString BodyHtml() { return First(L"BODY").GetInnerHtml(); }

    zvdom::Document model;
    H::cHtmlDocument doc;

private:
    HtmlEditMessageFn m_old = nullptr;
    HtmlEditSavePromptFn m_oldPrompt = nullptr;
};
