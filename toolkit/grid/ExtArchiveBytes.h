// What a loading archive can still deliver: its buffer and the rest of its
// file. Loaders compare a count read from the archive with it before they
// allocate anything for the count.
#pragma once

#include <afx.h>

inline ULONGLONG ExtArchiveBytesLeft(CArchive& ar)
{
    ULONGLONG left = ar.GetBufferedBytes();
    CFile* file = ar.GetFile();
    if (file != NULL)
    {
        const ULONGLONG length = file->GetLength(), position = file->GetPosition();
        if (length > position)
            left += length - position;
    }
    return left;
}
