// The date picker tests' host window (records the selection notifications
// and cancel-mode messages) and fixture (a picker on that host, en-US).
#pragma once

#include "ExtDatePickerWnd.h"
#include "ControlTestKit.h"

#include <gtest/gtest.h>

#include <vector>

// Gives a date picker test a live picker on a parent window that records what it is told. The
// picker reports to its parent by messages: the host keeps each selection notification as a note,
// counts cancel-mode messages and hands all but the notifications on to CWnd. SetUp makes the host
// alone, so a test calls Create for the picker before it clicks, and then compares m_notes with
// what it expects.
class CTestHost : public CWnd
{
public:
    struct Note
    {
        COleDateTime begin, end;
        BYTE flags;
        LPARAM cookie;
    };
    std::vector<Note> m_notes;
    int m_nCancelModes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtDatePickerWnd::g_nMsgSelectionNotification)
        {
            const auto* data = reinterpret_cast<const CExtDatePickerWnd::SELECTION_NOTIFY_DATA*>(wParam);
            // Copies, not the pointer: the notes are read after the sender's call has returned.
            m_notes.push_back({data->m_dtBegin, data->m_dtEnd, data->m_nFlags, lParam});
            return 0;
        }
        if (message == WM_CANCELMODE)
            ++m_nCancelModes;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DatePicker : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(CreateTestHost(m_host, 700, 500)); }
    void TearDown() override
    {
        m_picker.DestroyWindow();
        m_host.DestroyWindow();
    }
    void Create(int across, int down, DWORD style = CExtDatePickerWnd::DPS_DEFAULT)
    {
        // Set before the size is worked out, because CalcSizeForMonths is not given the style.
        m_picker.m_dwPickerStyle = style;
        const CSize size = m_picker.CalcSizeForMonths(across, down);
        ASSERT_TRUE(m_picker.Create(&m_host, CRect(CPoint(0, 0), size), 100, across, down, across, down,
                                    WS_CHILD | WS_VISIBLE, style));
    }
    void Click(CPoint at)
    {
        m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        m_picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // A date can show in two neighbouring months, so the index tells which cell is meant. With no
    // match the failure is not fatal: the test runs on with a point outside the window.
    CPoint CellCentre(int month, const COleDateTime& date)
    {
        const auto* m = m_picker.GetMonths()[month];
        for (const auto* d : m->m_pDays)
            if (d->m_date == date)
                return d->m_rcCell.CenterPoint();
        ADD_FAILURE() << "no cell";
        return CPoint(-1, -1);
    }
    // Declared first, so it outlives the host and the picker.
    ThemeAndEnUsScope m_scope;
    CTestHost m_host;
    CExtDatePickerWnd m_picker;
};
