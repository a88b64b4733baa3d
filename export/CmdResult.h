// A command's result, one class for the command manager and the command
// objects of every layer above this one (the device link's among them): code
// 0 nothing done, 1 done, 2 failed; the value is {"return": "true"/"false"}
// once a body has run.
#pragma once

#include <cstdint>

#include "JSONValue.h"

class CCmdResult
{
public:
    enum
    {
        eNothing = 0,
        eDone = 1,
        eFailed = 2
    };
    CCmdResult() : m_nCode(eNothing) {}
    CCmdResult(const CCmdResult&) = delete;
    CCmdResult& operator=(const CCmdResult&) = delete;

    // Code 0, value emptied (its kind stays).
    void Reset();
    // The code with {"return": "true"} for success, {"return": "false"}
    // otherwise.
    void SetReturn(int code, bool ok);

    int32_t m_nCode;
    JSONValue_C m_Value;
};
