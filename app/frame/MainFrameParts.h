// The three small window classes of the main frame: the tool bar that takes
// a dock row of its own, the status bar that passes scroll messages to the
// main window, and the splitter whose bands take the theme's bar colour.
#pragma once

#include "MainFrameBars.h"
#include "navigation/ExtSplitterWnd.h"
#include "toolbars/ExtToolControlBar.h"

class CMyToolControlBar : public CExtToolControlBar
{
public:
    bool IsFullRowMode() const override { return true; }
    // Switches the content-expand (chevron) button off: the one the bar has
    // goes, and no later rebuild of its buttons makes another.
    void SwitchOffContentExpand();
    CExtBarContentExpandButton* CreateContentExpandButton() override;

private:
    bool m_bNoContentExpand = false;
};

class CMyStatusBar : public CExtStatusControlBar
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CMySplitterWnd : public CExtSplitterWnd
{
public:
    // Bars 4 pixels wide and high.
    CMySplitterWnd() { m_cxSplitter = m_cySplitter = 4; }
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
};

// The splitter's drawing without a window: what OnDrawSplitter paints into
// dc for a client rectangle, a part's type and rectangle and a bar width.
void DrawSplitterPart(CDC& dc, const CRect& client, CSplitterWnd::ESplitType type, const CRect& rect, int barWidth,
                      COLORREF face);
