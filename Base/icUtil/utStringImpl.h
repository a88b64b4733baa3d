// Internal: the steps the wide and the narrow string class take alike, as
// templates over the unit type. Each works on a class's own buffer and
// length; the classes keep their members and their rules.
#pragma once

#include <stdlib.h>

// The unit at index, clamped into the text; 0 for an empty text.
template <class C> C utStrUnitAt(const C* buffer, int length, int index)
{
    if (length <= 0)
        return 0;
    if (index < 0)
        index = 0;
    if (index >= length)
        index = length - 1;
    return buffer[index];
}

// Cuts the text to n units (the buffer holds at least n + 1); n <= 0 empties it.
template <class C> void utStrCut(C* buffer, int& length, int n)
{
    if (!buffer || n <= 0)
    {
        length = 0;
        if (buffer)
            buffer[0] = 0;
        return;
    }
    length = n;
    buffer[n] = 0;
}

// Frees the target's buffer and takes the source's, leaving the source empty.
template <class C> void utStrMove(C*& buffer, int& length, C*& fromBuffer, int& fromLength)
{
    free(buffer);
    buffer = fromBuffer;
    length = fromLength;
    fromBuffer = nullptr;
    fromLength = 0;
}

// How many units at the start pass the test.
template <class C, class Test> int utStrLeading(const C* buffer, int length, Test test)
{
    int n = 0;
    while (n < length && test(buffer[n]))
        ++n;
    return n;
}

// The length left once the units at the end that pass the test are cut.
template <class C, class Test> int utStrKept(const C* buffer, int length, Test test)
{
    int n = length;
    while (n > 0 && test(buffer[n - 1]))
        --n;
    return n;
}
