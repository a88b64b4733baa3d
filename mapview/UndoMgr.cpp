#include "UndoMgr.h"

#include <windows.h>

namespace {

UndoObj_V* s_pUndoTop = nullptr;
UndoObj_V* s_pRedoTop = nullptr;
bool s_bUndone = false;

void DeleteStack(UndoObj_V*& top)
{
    while (top) {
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

const CCmdResult* DoUndo()
{
    static CCmdResult s_result;
    s_result.Reset();
    if (!s_pUndoTop)
        return &s_result;
    CCmdWaitCursor wait;
    CCmdMgr::GetInstance()->LogCommand(L"undo", nullptr);
    // Off the stack before it runs: a grouped record undoes the records
    // below it through this very function.
    UndoObj_V* record = s_pUndoTop;
    s_pUndoTop = record->m_pNext;
    record->m_pNext = nullptr;
    record->Undo();
    record->m_pNext = s_pRedoTop;
    s_pRedoTop = record;
    s_bUndone = true;
    s_result.SetReturn(CCmdResult::eDone, true);
    return &s_result;
}

const CCmdResult* DoRedo()
{
    static CCmdResult s_result;
    s_result.Reset();
    if (!s_pRedoTop)
        return &s_result;
    CCmdWaitCursor wait;
    CCmdMgr::GetInstance()->LogCommand(L"redo", nullptr);
    UndoObj_V* record = s_pRedoTop;
    s_pRedoTop = record->m_pNext;
    record->m_pNext = nullptr;
    record->Redo();
    record->m_pNext = s_pUndoTop;
    s_pUndoTop = record;
    s_result.SetReturn(CCmdResult::eDone, true);
    return &s_result;
}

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
