/*
 * Moves edit records between two linked stacks through one shared step. Push links a record onto
 * the undo stack; DoUndo and DoRedo take the top record off one stack, run it and put it on the
 * other, so a record stays owned by the stacks until they are cleared. The undone flag, set by
 * DoUndo, tells the next Push to drop the old history first.
 */
#include "UndoMgr.h"

#include <windows.h>

namespace
{

UndoObj_V* s_pUndoTop = nullptr;
UndoObj_V* s_pRedoTop = nullptr;
bool s_bUndone = false;

void DeleteStack(UndoObj_V*& top)
{
    while (top)
    {
        UndoObj_V* next = top->m_pNext;
        delete top;
        top = next;
    }
}

} // namespace

int g_nUndoStep = 0;

CCmdWaitCursor::CCmdWaitCursor()
{
    m_hOld = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

CCmdWaitCursor::~CCmdWaitCursor()
{
    SetCursor((HCURSOR)m_hOld);
}

void UndoObj_V::Push()
{
    // The flag outlives a redo: undo, redo, then push still clears everything. This runs before
    // the record is linked, or it would delete itself.
    if (s_bUndone)
        ClearUndoStacks();
    m_pNext = s_pUndoTop;
    s_pUndoTop = this;
    ClearRedoStack();
    s_bUndone = false;
}

void ClearUndoStacks()
{
    DeleteStack(s_pUndoTop);
    ClearRedoStack();
    s_bUndone = false;
}

void ClearRedoStack()
{
    DeleteStack(s_pRedoTop);
}

bool CanUndo()
{
    return s_pUndoTop != nullptr;
}

bool CanRedo()
{
    return s_pRedoTop != nullptr;
}

UndoObj_V* GetUndoTop()
{
    return s_pUndoTop;
}

UndoObj_V* GetRedoTop()
{
    return s_pRedoTop;
}

bool IsUndoneFlagSet()
{
    return s_bUndone;
}

namespace
{

// One step: the top record of one stack runs and goes on top of the other.
// It is off both stacks while it runs: a grouped record undoes the records
// below it through these very steps.
void Step(CCmdResult& result, const wchar_t* name, UndoObj_V*& from, UndoObj_V*& to, bool undo)
{
    result.Reset();
    if (!from)
        return;
    CCmdWaitCursor wait;
    CCmdMgr::GetInstance()->LogCommand(name, nullptr);
    UndoObj_V* record = from;
    from = record->m_pNext;
    record->m_pNext = nullptr;
    if (undo)
        record->Undo();
    else
        record->Redo();
    // A group's records have already crossed by now, so the group lands above them and is again
    // met first.
    record->m_pNext = to;
    to = record;
    result.SetReturn(CCmdResult::eDone, true);
}

} // namespace

const CCmdResult* DoUndo()
{
    static CCmdResult s_result;
    Step(s_result, L"undo", s_pUndoTop, s_pRedoTop, true);
    if (s_result.m_nCode == CCmdResult::eDone)
        s_bUndone = true;
    return &s_result;
}

const CCmdResult* DoRedo()
{
    static CCmdResult s_result;
    Step(s_result, L"redo", s_pRedoTop, s_pUndoTop, false);
    return &s_result;
}

// Construct this after the command's records are pushed, while the counter still holds their
// number.
MultiUndoObj_C::MultiUndoObj_C() : m_nCount(g_nUndoStep) {}

void MultiUndoObj_C::Undo()
{
    for (int i = 0; i < m_nCount; ++i)
        DoUndo();
}

void MultiUndoObj_C::Redo()
{
    for (int i = 0; i < m_nCount; ++i)
        DoRedo();
}
