// The default queries that the tab folder answers once it has installed its
// answers; before that they answer "no such object".
#include "PaintSubjectQueries.h"

namespace
{
// One pointer for the whole program, not owned and never deleted here. While it is null, the
// queries below that use it return their fixed fallback values.
CExtTabPaintAnswersBase* g_pTabAnswers = nullptr;
}

CExtTabPaintAnswersBase* ExtTabPaintAnswers()
{
    return g_pTabAnswers;
}

// The object must outlive its installation, since only the pointer is kept. Passing null brings
// the fallbacks back.
void ExtSetTabPaintAnswers(CExtTabPaintAnswersBase* answers)
{
    g_pTabAnswers = answers;
}

bool CExtPaintSubjectQueries::GetPageContainerPage(CObject* container, CObject* page, bool verticalCaption,
                                                   PageContainerPage& data)
{
    // The null test short-circuits the call, so without installed answers the result is false and
    // data keeps whatever the caller had in it. Callers must test the result before reading it.
    return g_pTabAnswers != nullptr && g_pTabAnswers->GetPageContainerPage(container, page, verticalCaption, data);
}

bool CExtPaintSubjectQueries::GetPageContainerStyle(CObject* container, DWORD& style, bool& verticalCaptions)
{
    // Without answers, style and verticalCaptions are left unwritten.
    return g_pTabAnswers != nullptr && g_pTabAnswers->GetPageContainerStyle(container, style, verticalCaptions);
}

const CExtPaintManager::GlyphRec* CExtPaintSubjectQueries::GetPageContainerExpandGlyph(CObject* container,
                                                                                       CObject* page, bool expanded)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetPageContainerExpandGlyph(container, page, expanded) : nullptr;
}

bool CExtPaintSubjectQueries::GetTabStripFacts(CObject* source, CExtTabWnd* tabWnd, CObject* item, TabStripFacts& facts)
{
    // As with the page queries, facts is filled only by the installed answers; a false result from
    // the null test leaves it untouched.
    return g_pTabAnswers != nullptr && g_pTabAnswers->GetTabStripFacts(source, tabWnd, item, facts);
}

CObject* CExtPaintSubjectQueries::GetTabWndObject(CExtTabWnd* tab)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetTabWndObject(tab) : nullptr;
}

bool CExtPaintSubjectQueries::IsTabWnd(CObject* object)
{
    return g_pTabAnswers != nullptr && g_pTabAnswers->IsTabWnd(object);
}

DWORD CExtPaintSubjectQueries::GetTabWndStyle(CObject* tab)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetTabWndStyle(tab) : 0;
}

bool CExtPaintSubjectQueries::HasTabItem(CObject* tab, LONG index)
{
    return g_pTabAnswers != nullptr && g_pTabAnswers->HasTabItem(tab, index);
}

bool CExtPaintSubjectQueries::IsTabItemEnabled(CObject* tab, LONG index)
{
    // The one fallback here that is true: with no answers installed an item counts as enabled,
    // hence the reversed test with "or".
    return g_pTabAnswers == nullptr || g_pTabAnswers->IsTabItemEnabled(tab, index);
}

CExtCmdIcon* CExtPaintSubjectQueries::GetItemCloseButtonIcon(CObject* tab, LONG index)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetItemCloseButtonIcon(tab, index) : nullptr;
}

int CExtPaintSubjectQueries::GetItemCloseButtonState(CObject* tab, LONG index)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetItemCloseButtonState(tab, index) : 0;
}

RECT CExtPaintSubjectQueries::GetTabItemCloseRect(CObject* tab, LONG index)
{
    // The fallback is an empty rectangle, which contains no point and gives nothing to paint.
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetTabItemCloseRect(tab, index) : RECT{0, 0, 0, 0};
}

LONG CExtPaintSubjectQueries::GetTabHoverIndex(CObject* tab)
{
    // The fallback is -1 and not 0, because 0 is a valid item index and would mark the first item
    // as hovered.
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetTabHoverIndex(tab) : -1;
}

LONG CExtPaintSubjectQueries::GetTabPushedIndex(CObject* tab)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetTabPushedIndex(tab) : -1;
}

bool CExtPaintSubjectQueries::IsMdiTabStrip(CObject* tab)
{
    return g_pTabAnswers != nullptr && g_pTabAnswers->IsMdiTabStrip(tab);
}

CObject* CExtPaintSubjectQueries::GetTabItemAssociatedObject(CObject* tab, LONG index)
{
    return g_pTabAnswers != nullptr ? g_pTabAnswers->GetTabItemAssociatedObject(tab, index) : nullptr;
}
