// The stored form of a VARIANT in a stream: a 16-bit type, then fixed-size
// value bytes, a persisted object (or CLSID_NULL), or for every other type
// a 32-bit byte count and the value's UTF-16 text with its terminator.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <oleauto.h>

// E_INVALIDARG for a null VARIANT or stream.
HRESULT VariantStreamWrite(const VARIANT* pVariant, IStream* pStream);
// Clears the VARIANT first; E_FAIL on a short read. A text byte count the
// rest of the stream cannot hold is refused (E_FAIL) before anything is
// allocated for it; so is one above MaxVariantTextBytes when the stream's
// length is unknown. An object of a class that is not registered loads as
// a null object and counts as success.
HRESULT VariantStreamRead(VARIANT* pVariant, IStream* pStream);

const ULONG MaxVariantTextBytes = 64u * 1024u * 1024u;
// Bytes of the fixed-size value of a type, 0 when it has none.
ULONG VariantFixedSize(VARTYPE vt);

// VariantClear and VariantCopy with VT_I8 handled by hand.
HRESULT VariantClearSafe(VARIANT* pVariant);
HRESULT VariantCopySafe(VARIANT* pDest, const VARIANT* pSource);
