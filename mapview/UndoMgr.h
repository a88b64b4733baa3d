// The process-wide edit history: an undo stack and a redo stack of records,
// and the "undo" and "redo" command bodies. The stacks own their records.
#pragma once

#include "CmdMgr.h"

class UndoObj_V
{
public:
    UndoObj_V() : m_pNext(nullptr) {}
    virtual ~UndoObj_V() {}
    UndoObj_V(const UndoObj_V&) = delete;
    UndoObj_V& operator=(const UndoObj_V&) = delete;

    virtual void Undo() = 0;
    virtual void Redo() = 0;

    // Puts this record on top of the undo stack. The first push after an
    // undo discards the whole history; any push discards the redo stack.
    void Push();

    UndoObj_V* m_pNext; // the record below on its stack
};

// One undo step for several records pushed by one command just below it.
class MultiUndoObj_C : public UndoObj_V
{
public:
    // Takes the count from the undo step counter.
    MultiUndoObj_C();
    void Undo() override;
    void Redo() override;

    int m_nCount;
};

void ClearUndoStacks();
void ClearRedoStack();
bool CanUndo();
bool CanRedo();
const CCmdResult* DoUndo();
const CCmdResult* DoRedo();

// Records pushed by the running multi-object command.
extern int g_nUndoStep;

// The stacks from the top down (tests, diagnostics).
UndoObj_V* GetUndoTop();
UndoObj_V* GetRedoTop();
bool IsUndoneFlagSet();

// The platform wait cursor for the length of a scope.
class CCmdWaitCursor
{
public:
    CCmdWaitCursor();
    ~CCmdWaitCursor();

private:
    void* m_hOld;
};
