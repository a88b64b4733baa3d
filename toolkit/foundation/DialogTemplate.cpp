/*
 * Measures, reads and copies Win32 dialog templates held in memory. Walk moves a bounded Cursor
 * over header, font and controls and records the offsets in a Layout, on which the font, size and
 * copy functions rely. The style functions need no walk, as they use fixed offsets that depend
 * only on the template's form. Both copy functions end in Assign, which puts the bytes into DWORD
 * storage.
 */
#include "DialogTemplate.h"

#include <string.h>

bool CExtDlgTemplateCopy::Assign(const void* t, size_t size)
{
    Free();
    if (t == NULL || size == 0)
        return false;
    // Rounds up to whole DWORDs and zeroes the tail: 18 bytes take 5 DWORDs, while m_nSize stays
    // 18. The source must not lie in this object's own storage, which is overwritten here before
    // the copy.
    m_data.assign((size + 3) / 4, 0);
    memcpy(m_data.data(), t, size);
    m_nSize = size;
    return true;
}

namespace
{
const WORD kExtendedSignature = 0xFFFF;

// A bounded reader over the template's bytes.
struct Cursor
{
    const BYTE* base;
    size_t pos;
    size_t limit;
    // Once false it stays false, so callers can chain several skips and test it once at the end.
    bool ok;

    bool Skip(size_t n)
    {
        // Since pos never passes limit, the subtraction can't wrap, whereas pos + n could with a
        // large n.
        if (!ok || n > limit - pos)
            return ok = false;
        pos += n;
        return true;
    }
    WORD Word()
    {
        // Past the end the result is 0, which also reads as a string terminator.
        WORD w = 0;
        if (pos + 2 <= limit)
            memcpy(&w, base + pos, 2);
        Skip(2);
        return w;
    }
    // Aligns the offset from the template's start, not the address: 30 becomes 32, and 32 stays.
    void Align4() { Skip(((pos + 3) & ~(size_t)3) - pos); }
    // A string or an ordinal (0xFFFF then the number) or nothing (0).
    void SkipNameOrOrdinal()
    {
        // An ordinary string has its first character consumed here, so only the remainder up to
        // the terminator is left to skip.
        WORD first = Word();
        if (first == 0xFFFF)
            Word();
        else if (first != 0)
            SkipStringRest();
    }
    void SkipString()
    {
        while (ok && Word() != 0)
        {
        }
    }
    void SkipStringRest() { SkipString(); }
};

struct Layout
{
    bool extended;
    size_t fontStart; // where the font would be
    size_t fontEnd;   // after the face name (== fontStart without a font)
    size_t itemsStart;
    size_t end;
    WORD items;
};

bool Walk(const DLGTEMPLATE* t, size_t limit, Layout& l)
{
    if (t == NULL)
        return false;
    Cursor c = {(const BYTE*)t, 0, limit, true};
    l.extended = ExtDlgTemplate::IsExtended(t);
    DWORD style = ExtDlgTemplate::GetStyle(t);
    if (l.extended)
    {
        // The count of controls follows 16 bytes in the extended form and 8 in the plain one;
        // position and size take the next 8 in both.
        c.Skip(16);
        l.items = c.Word();
        c.Skip(8);
    }
    else
    {
        c.Skip(8);
        l.items = c.Word();
        c.Skip(8);
    }
    c.SkipNameOrOrdinal(); // menu
    c.SkipNameOrOrdinal(); // class
    c.SkipString();        // title
    l.fontStart = c.pos;
    if (style & DS_SETFONT)
    {
        // Point size alone in the plain form; the extended form adds weight, italic and character
        // set before the face name.
        c.Skip(l.extended ? 6 : 2);
        c.SkipString();
    }
    l.fontEnd = c.pos;
    c.Align4();
    l.itemsStart = c.pos;
    for (WORD i = 0; i < l.items && c.ok; ++i)
    {
        c.Align4();
        c.Skip(l.extended ? 24 : 18);
        c.SkipNameOrOrdinal(); // class
        c.SkipNameOrOrdinal(); // title
        c.Skip(c.Word());      // creation data
    }
    // Ends right after the last control's data, without trailing padding.
    l.end = c.pos;
    return c.ok;
}

// Appends n raw bytes; n counts bytes, not words.
void PutWords(std::vector<BYTE>& out, const void* p, size_t n)
{
    const BYTE* b = (const BYTE*)p;
    out.insert(out.end(), b, b + n);
}
} // namespace

namespace ExtDlgTemplate
{
bool IsExtended(const DLGTEMPLATE* t)
{
    // The second word is the signature in the extended form and the upper half of the style in the
    // plain one.
    return t != NULL && ((const WORD*)t)[1] == kExtendedSignature;
}

DWORD GetStyle(const DLGTEMPLATE* t)
{
    if (t == NULL)
        return 0;
    DWORD style;
    memcpy(&style, (const BYTE*)t + (IsExtended(t) ? 12 : 0), 4);
    return style;
}

DWORD GetExStyle(const DLGTEMPLATE* t)
{
    if (t == NULL)
        return 0;
    DWORD exStyle;
    memcpy(&exStyle, (const BYTE*)t + (IsExtended(t) ? 8 : 4), 4);
    return exStyle;
}

void SetExStyle(DLGTEMPLATE* t, DWORD exStyle)
{
    if (t != NULL)
        memcpy((BYTE*)t + (IsExtended(t) ? 8 : 4), &exStyle, 4);
}

bool GetFont(const DLGTEMPLATE* t, CString& face, WORD& pointSize)
{
    Layout l;
    // Equal offsets mean no font. After a successful walk the face name is known to be terminated
    // within the bound, so it can be read as a string below.
    if (!Walk(t, 0x100000, l) || l.fontEnd == l.fontStart)
        return false;
    const BYTE* p = (const BYTE*)t + l.fontStart;
    memcpy(&pointSize, p, 2);
    face = (LPCWSTR)(p + (l.extended ? 6 : 2));
    return true;
}

size_t GetSize(const DLGTEMPLATE* t, size_t limit)
{
    Layout l;
    return Walk(t, limit, l) ? l.end : 0;
}

bool Copy(const DLGTEMPLATE* t, CExtDlgTemplateCopy& out)
{
    size_t size = GetSize(t);
    return size != 0 && out.Assign(t, size);
}

bool CopyWithFont(const DLGTEMPLATE* t, LPCWSTR face, WORD pointSize, CExtDlgTemplateCopy& out)
{
    Layout l;
    out.Free();
    if (face == NULL || !Walk(t, 0x100000, l))
        return false;
    const BYTE* src = (const BYTE*)t;
    std::vector<BYTE> bytes;
    PutWords(bytes, src, l.fontStart);
    // Points into the vector, so it must not be used after the next append, which may reallocate.
    BYTE* styleAt = bytes.data() + (l.extended ? 12 : 0);
    DWORD style;
    memcpy(&style, styleAt, 4);
    bool hadFont = (style & DS_SETFONT) != 0;
    style |= DS_SETFONT;
    memcpy(styleAt, &style, 4);
    PutWords(bytes, &pointSize, 2);
    if (l.extended)
    {
        // Weight, italic and character set stay as they were.
        BYTE rest[4] = {0, 0, 0, 0};
        // Used only if the source had no font: normal weight, no italic, default character set.
        WORD weight = FW_NORMAL;
        memcpy(rest, &weight, 2);
        rest[3] = DEFAULT_CHARSET;
        PutWords(bytes, hadFont ? src + l.fontStart + 2 : rest, 4);
    }
    PutWords(bytes, face, (wcslen(face) + 1) * sizeof(WCHAR));
    // The controls began at a DWORD offset in the source and must do so again after a face name of
    // another length: 46 bytes grow to 48.
    bytes.resize((bytes.size() + 3) & ~(size_t)3, 0);
    // Items keep their offsets modulo 4, so their inner alignment holds.
    PutWords(bytes, src + l.itemsStart, l.end - l.itemsStart);
    return out.Assign(bytes.data(), bytes.size());
}
} // namespace ExtDlgTemplate
