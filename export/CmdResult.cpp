#include "CmdResult.h"

void CCmdResult::Reset()
{
    m_nCode = eNothing;
    m_Value.ClearContent();
}

void CCmdResult::SetReturn(int code, bool ok)
{
    m_nCode = code;
    m_Value.SetObject();
    m_Value.AddMember(L"return", new JSONValue_C(ok ? L"true" : L"false"));
}
