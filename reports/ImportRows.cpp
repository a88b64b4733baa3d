/*
 * Turns either a file list or a line list into selection rows that share one initial check state
 * and trip type.
 */
#include "ImportRows.h"

void CImportRows::Fill(const utList_C<kivLine_C>& lines, const CStringList& files, bool checked, int defaultType)
{
    Reset();
    // With six picker types, 5 is kept, while 6 and -2 both become -1.
    int type = defaultType >= 0 && defaultType < kPickerTripTypes ? defaultType : -1;
    m_bFiles = !files.IsEmpty();
    if (m_bFiles)
    {
        for (POSITION pos = files.GetHeadPosition(); pos;)
        {
            CImportRow row;
            row.strPath = files.GetNext(pos);
            row.bChecked = checked;
            row.nTripType = type;
            m_Rows.push_back(row);
        }
        return;
    }
    // Reached without files; an empty line list leaves no rows.
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
    {
        CImportRow row;
        row.pLine = utList_C<kivLine_C>::GetNext(pos);
        row.bChecked = checked;
        row.nTripType = type;
        m_Rows.push_back(row);
    }
}

void CImportRows::Reset()
{
    m_Rows.clear();
    m_bFiles = false;
}

void CImportRows::SetAllChecked(bool checked)
{
    for (CImportRow& row : m_Rows)
        row.bChecked = checked;
}
