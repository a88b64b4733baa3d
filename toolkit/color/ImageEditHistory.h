// The bounded history of the image editor: full copies of every state,
// newest first. Undo and redo only move the shown position; an edit pushes a
// copy of the shown state and discards the states that were undone.
#pragma once

#include <afxwin.h>
#include <vector>

#include "ImageEditRecord.h"

class CImageEditHistory
{
public:
    enum
    {
        DEFAULT_LIMIT = 64
    };

    CImageEditHistory(); // one empty record
    ~CImageEditHistory();
    CImageEditHistory(const CImageEditHistory&) = delete;
    CImageEditHistory& operator=(const CImageEditHistory&) = delete;

    CImageEditRecord& Shown() { return *m_records[HistoryPosition]; }
    const CImageEditRecord& Shown() const { return *m_records[HistoryPosition]; }
    // The record `index` places older than the shown one, or NULL.
    const CImageEditRecord* Older(int index = 1) const;
    const CImageEditRecord* Record(int index) const;
    int Count() const { return (int)m_records.size(); }
    int Position() const { return HistoryPosition; }
    int Limit() const { return HistoryLimit; }
    int UndoCount() const { return Count() - HistoryPosition - 1; }
    int RedoCount() const { return HistoryPosition; }

    // Copies the shown state as the new newest record with `reason`.
    void Push(UINT reason);
    // Positive undoes, negative redoes; returns the steps actually moved (signed).
    int Move(int steps);
    // `undoSteps` undo states plus the shown one.
    void SetLimit(int undoSteps);
    void Clear();
    // Record 0 alone and empty again, the limit kept.
    void Reset();
    // Makes the shown record a copy of the next older one (the state before a drag).
    bool RestoreShownFromOlder();

private:
    void RemoveAt(int index);

    std::vector<CImageEditRecord*> m_records;
    int HistoryPosition;
    int HistoryLimit;
};
