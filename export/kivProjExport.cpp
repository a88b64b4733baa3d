/*
 * Turns the lists handed to an exporter into null-terminated arrays and puts lines in order of
 * start time. Each array getter frees its previous array and builds a new one, so a pointer from
 * an earlier call is dead after the next. The exporter owns these arrays, but not the options, the
 * lists or the objects in them. Both sort functions share the ordering in kivSortLineArray.
 */
#include "kivProjExport.h"

#include <algorithm>
#include <vector>

#include "kivExportText.h"

kivExportOption_S::kivExportOption_S(int m) : mode(m), reserved(0), chinaOffset(0), encodedLevels(1) {}

kivProjExport_C::kivProjExport_C(kivExportOption_S* options, utList_C<kivLine_C>* lines, utList_C<kivPOI_C>* pois,
                                 utList_C<kivFileD_C>* files)
    : m_options(options), m_lines(lines), m_pois(pois), m_files(files), m_poiArray(nullptr), m_lineArray(nullptr)
{
}

kivProjExport_C::~kivProjExport_C()
{
    delete[] m_poiArray;
    delete[] m_lineArray;
}

kivPOI_C** kivProjExport_C::GetPOIArray()
{
    // The member is cleared before the empty check, so an early return cannot leave a freed
    // pointer for the destructor to delete again.
    delete[] m_poiArray;
    m_poiArray = nullptr;
    if (!m_pois || m_pois->IsEmpty())
        return nullptr;
    m_poiArray = new kivPOI_C*[size_t(m_pois->GetCount()) + 1];
    int i = 0;
    utListNode_S* pos = m_pois->GetHeadPosition();
    while (pos)
        m_poiArray[i++] = utList_C<kivPOI_C>::GetNext(pos);
    m_poiArray[i] = nullptr;
    return m_poiArray;
}

kivLine_C** kivProjExport_C::GetSortedLineArray()
{
    delete[] m_lineArray;
    m_lineArray = nullptr;
    if (!m_lines || m_lines->IsEmpty())
        return nullptr;
    m_lineArray = new kivLine_C*[size_t(m_lines->GetCount()) + 1];
    int i = 0;
    utListNode_S* pos = m_lines->GetHeadPosition();
    while (pos)
        m_lineArray[i++] = utList_C<kivLine_C>::GetNext(pos);
    m_lineArray[i] = nullptr;
    if (i > 1)
        kivSortLineArray(m_lineArray, i);
    return m_lineArray;
}

bool kivProjExport_C::PassesFilter(const kivFileD_C* file) const
{
    return !m_files || m_files->Find(file) != nullptr;
}

void kivSortLineArray(kivLine_C** lines, int count)
{
    if (!lines || count < 2)
        return;
    struct Keyed
    {
        kivLine_C* line;
        bool has;
        uint64_t time;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        // Each time is read once here, not in every comparison; a null entry counts as a line
        // without a time.
        Keyed k{lines[i], false, 0};
        uint32_t high, low;
        // The store corrects a stale start time to the first logged fix.
        k.has = lines[i] && lines[i]->GetTime(high, low);
        if (k.has)
            k.time = kivTimeCount(high, low);
        keyed.push_back(k);
    }
    // Equal times and untimed lines keep their input order. Starts of 9:00, none and 8:00 come out
    // as 8:00, 9:00, none.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b)
                     {
                         if (a.has != b.has)
                             return a.has;
                         return a.has && a.time < b.time;
                     });
    for (int i = 0; i < count; ++i)
        lines[i] = keyed[size_t(i)].line;
}

void kivSortLineList(utList_C<kivLine_C>& lines)
{
    int n = lines.GetCount();
    if (n < 2)
        return;
    std::vector<kivLine_C*> items;
    utListNode_S* pos = lines.GetHeadPosition();
    while (pos)
        items.push_back(utList_C<kivLine_C>::GetNext(pos));
    kivSortLineArray(items.data(), n);
    // The list is refilled from the copied pointers, so positions taken before the call must not
    // be used afterwards.
    lines.RemoveAll();
    for (kivLine_C* line : items)
        lines.AddTail(line);
}
