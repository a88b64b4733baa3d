// The ribbon bar of the structure tests, with helpers that describe its
// quick access toolbar and save or load its state through memory archives.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "../structure/RibbonBarFixture.h"

typedef std::vector<BYTE> Bytes;

class RibbonQuickAccessTest : public RibbonStructureTest
{
protected:
    enum : UINT
    {
        kAdd = 30511,
        kRemove = 30512,
        kReset = 30514,
        kBelow = 30515,
        kAbove = 30516,
        kMinimize = 30522,
    };

    // The quick access entries in order, without the content-expand
    // button: "301" visible default, "(301)" hidden, "102*" user-added.
    CString Describe() const
    {
        CString text;
        for (int i = 0; i < m_pBar->GetQuickAccessButtonCount(); i++)
        {
            CExtBarButton* button = m_pBar->GetQuickAccessButton(i);
            if (button == (CExtBarButton*)m_pBar->GetQuickAccessExpandButton())
                continue;
            CString part;
            part.Format(button->IsHidden() ? _T("(%u)") : _T("%u"), button->GetCmdNode()->GetCmdID(false));
            if (CExtRibbonBar::IsUserQuickAccessButton(button))
                part += _T('*');
            text += (text.IsEmpty() ? _T("") : _T(" ")) + part;
        }
        return text;
    }
    // The index of the ribbon button (not a quick access copy) of the command.
    int IndexOf(UINT id) const { return m_pBar->CommandToIndex(id); }
    int QuickIndex(int i) const { return m_pBar->FindButtonIndex(m_pBar->GetQuickAccessButton(i)); }
    void Command(UINT id, int target = -1)
    {
        m_pBar->SetContextMenuTarget(target);
        m_pBar->SendMessage(WM_COMMAND, id, 0);
        PumpPending();
    }

    // The whole state, or the page's part followed by what tail writes.
    template <typename Tail> Bytes Store(Tail tail)
    {
        return StoredBytes(
            [&](CArchive& ar)
            {
                EXPECT_TRUE(m_pBar->CExtRibbonPage::SerializeState(ar));
                tail(ar);
            });
    }
    Bytes Store()
    {
        return StoredBytes([&](CArchive& ar) { EXPECT_TRUE(m_pBar->SerializeState(ar)); });
    }
    bool Load(Bytes bytes)
    {
        CMemFile file(bytes.data(), (UINT)bytes.size());
        CArchive ar(&file, CArchive::load);
        const bool ok = m_pBar->SerializeState(ar);
        ar.Abort();
        return ok;
    }
};

// Answers the first message box with the caption from another thread; the
// caller's thread runs the box.
class MessageBoxAnswer
{
public:
    MessageBoxAnswer(LPCTSTR caption, UINT answer) : m_caption(caption)
    {
        m_thread = std::thread(
            [this, answer]
            {
                for (int i = 0; i < 500 && !m_stop; i++)
                {
                    if (HWND box = ::FindWindow(_T("#32770"), m_caption))
                    {
                        m_seen = true;
                        ::PostMessage(box, WM_COMMAND, answer, 0);
                        return;
                    }
                    ::Sleep(20);
                }
            });
    }
    ~MessageBoxAnswer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether a box was answered, once the box has returned.
    bool Seen()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }

private:
    CString m_caption;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
};
