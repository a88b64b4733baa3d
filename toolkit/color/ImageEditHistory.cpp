/*
 * Owns the picture states in a vector with index 0 the newest, and shows the one at
 * HistoryPosition. Undo raises that index and redo lowers it. At least one record must exist,
 * since Shown and Push use one unchecked; the constructor adds it and every removal here leaves
 * one.
 */
#include "ImageEditHistory.h"

#include <algorithm>

CImageEditHistory::CImageEditHistory() : HistoryPosition(0), HistoryLimit(DEFAULT_LIMIT)
{
    m_records.push_back(new CImageEditRecord());
}

CImageEditHistory::~CImageEditHistory()
{
    for (CImageEditRecord* record : m_records)
        delete record;
}

const CImageEditRecord* CImageEditHistory::Record(int index) const
{
    return index >= 0 && index < Count() ? m_records[index] : NULL;
}

const CImageEditRecord* CImageEditHistory::Older(int index) const
{
    return Record(HistoryPosition + index);
}

void CImageEditHistory::RemoveAt(int index)
{
    delete m_records[index];
    m_records.erase(m_records.begin() + index);
}

void CImageEditHistory::Push(UINT reason)
{
    // Undone states go first, which brings the shown record to index 0, the one copied below.
    for (; HistoryPosition > 0; --HistoryPosition)
        RemoveAt(0);
    if (Count() >= HistoryLimit && HistoryLimit > 1)
        RemoveAt(Count() - 1);
    CImageEditRecord* copy = new CImageEditRecord(*m_records[0], false);
    copy->Reason = reason;
    m_records.insert(m_records.begin(), copy);
    if (HistoryLimit == 1)
        RemoveAt(1);
    copy->VacatedRect.SetRectEmpty();
}

int CImageEditHistory::Move(int steps)
{
    // With 3 records at position 1, Move(5) moves 1 and Move(-5) returns -1.
    int moved = steps > 0 ? std::min(steps, UndoCount()) : -std::min(-steps, RedoCount());
    HistoryPosition += moved;
    return moved;
}

void CImageEditHistory::SetLimit(int undoSteps)
{
    HistoryLimit = std::max(undoSteps, 1) + 1;
    // The oldest go first, even the shown one: 10 records at position 6 become 4 at position 3
    // after SetLimit(3).
    while (Count() > HistoryLimit)
        RemoveAt(Count() - 1);
    if (HistoryPosition >= HistoryLimit)
        HistoryPosition = HistoryLimit - 1;
}

void CImageEditHistory::Clear()
{
    while (Count() > 1)
        RemoveAt(Count() - 1);
    HistoryPosition = 0;
}

void CImageEditHistory::Reset()
{
    Clear();
    m_records[0]->DeleteSelectionBitmap();
    m_records[0]->DeletePicture();
    m_records[0]->SelectionRect.SetRectEmpty();
    m_records[0]->SelectionFlags = 0;
}

bool CImageEditHistory::RestoreShownFromOlder()
{
    const CImageEditRecord* older = Older();
    if (older == NULL)
        return false;
    Shown().RestoreFrom(*older);
    return true;
}
