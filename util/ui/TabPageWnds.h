// CTabPageWnds: the tab page container of the trip, customer, report,
// statistics and profile pages. After a page is selected, the windows listed
// for that page get the focus in list order, so the last one keeps it.
#pragma once

#include <map>

#include "tabs/ExtTabPageContainerWnd.h"
#include "utList.h"

class CTabPageWnds : public CExtTabPageContainerWnd
{
public:
    CTabPageWnds();
    ~CTabPageWnds() override;

    bool OnPageSelectionChanged(int oldIndex, int newIndex, bool before) override;

    // The focus list of a page (created empty on first use).
    utList_C<CWnd>& FocusList(long page) { return m_focus[page]; }

private:
    std::map<long, utList_C<CWnd>> m_focus;
};
