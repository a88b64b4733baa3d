// CExtCustomizeCmdScreenTip: the content of a rich tool tip (a main and a
// secondary part, each with a caption, a text and an image); the paint
// manager measures and draws it, the tip has no window of its own.
// CExtCustomizeCmdKeyTip: the characters that pick a command while key tips
// are shown. Both are serializable values (schema 1, versionable) that a
// command tree node owns. ExtCloneSerializable copies any serializable
// object through a memory archive.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "paint/ExtBitmap.h"

class CExtPaintManager;

// A new object of the source's runtime class, loaded from what the source
// stored into a memory archive; NULL on any failure (every exception is
// caught). The caller owns the result.
CObject* ExtCloneSerializable(const CObject* source);

// Throws CArchiveException::endOfFile when a loading archive cannot hold
// count items of at least minItemBytes each, so that a damaged count never
// makes a reader allocate or loop for what is not there.
void ExtCheckArchiveCount(CArchive& ar, ULONGLONG count, UINT minItemBytes);

class CExtCustomizeCmdScreenTip : public CObject
{
    DECLARE_SERIAL(CExtCustomizeCmdScreenTip)
public:
    enum : DWORD
    {
        flagSeparator = 0x1, // a separator between the main and the secondary part
    };

    CExtCustomizeCmdScreenTip();
    CExtCustomizeCmdScreenTip(const CExtCustomizeCmdScreenTip& other);
    CExtCustomizeCmdScreenTip& operator=(const CExtCustomizeCmdScreenTip& other);

    virtual ~CExtCustomizeCmdScreenTip();
    // Loading reads everything first: a damaged archive leaves the tip unchanged.
    void Serialize(CArchive& ar) override;
    virtual void Empty();
    // The flags are not looked at.
    virtual bool IsEmpty() const;
    virtual CObject* Clone() const;
    virtual void AssignFromOther(const CExtCustomizeCmdScreenTip& other);
    // Flags and texts; the images are not compared.
    virtual bool IsEqual(const CExtCustomizeCmdScreenTip& other) const;
    virtual DWORD GetFlags() const;
    virtual DWORD ModifyFlags(DWORD add, DWORD remove = 0);
    virtual DWORD GetFlags2() const;
    virtual DWORD ModifyFlags2(DWORD add, DWORD remove = 0);
    // Getters never return NULL; setters take NULL as "".
    virtual LPCTSTR GetCaptionMain() const;
    virtual void SetCaptionMain(LPCTSTR text);
    virtual LPCTSTR GetCaptionSecondary() const;
    virtual void SetCaptionSecondary(LPCTSTR text);
    virtual LPCTSTR GetTextMain() const;
    virtual void SetTextMain(LPCTSTR text);
    virtual LPCTSTR GetTextSecondary() const;
    virtual void SetTextSecondary(LPCTSTR text);
    virtual CExtBitmap* GetBmpMain();
    virtual void SetBmpMain(const CExtBitmap& bmp);
    virtual CExtBitmap* GetBmpSecondary();
    virtual void SetBmpSecondary(const CExtBitmap& bmp);
    // The paint manager's size for this tip (pm NULL: the installed one);
    // a NULL DC gives 0 x 0. Returns result.
    virtual SIZE* Measure(SIZE* result, CDC* dc, CExtPaintManager* pm = NULL);
    virtual void Paint(CDC* dc, const RECT* rect, CExtPaintManager* pm = NULL);

protected:
    DWORD m_dwFlags;
    DWORD m_dwFlags2;
    CString m_strCaptionMain;
    CString m_strCaptionSecondary;
    CString m_strTextMain;
    CString m_strTextSecondary;
    CExtBitmap m_bmpMain;
    CExtBitmap m_bmpSecondary;
};

class CExtCustomizeCmdKeyTip : public CObject
{
    DECLARE_SERIAL(CExtCustomizeCmdKeyTip)
public:
    typedef CArray<DWORD, DWORD&> KeyArray_t;

    CExtCustomizeCmdKeyTip();
    CExtCustomizeCmdKeyTip(const CExtCustomizeCmdKeyTip& other);
    CExtCustomizeCmdKeyTip& operator=(const CExtCustomizeCmdKeyTip& other);

    virtual ~CExtCustomizeCmdKeyTip();
    // Loading reads everything first: a damaged archive leaves the tip unchanged.
    void Serialize(CArchive& ar) override;
    // Removes the keys; the flags stay.
    virtual void Empty();
    virtual bool IsEmpty() const;
    virtual CObject* Clone() const;
    // Each character of the text becomes one key; NULL or "" leaves no keys.
    virtual void SetKeyText(LPCTSTR text);
    virtual void AssignFromOther(const CExtCustomizeCmdKeyTip& other);
    // The keys in order; the flags are not compared.
    virtual bool IsEqual(const CExtCustomizeCmdKeyTip& other) const;
    // The keys from firstIndex on as characters ("" at or past the end).
    virtual CString GetKeyText(int firstIndex = 0) const;
    virtual DWORD GetFlags() const;
    virtual DWORD ModifyFlags(DWORD add, DWORD remove = 0);
    virtual DWORD GetFlags2() const;
    virtual DWORD ModifyFlags2(DWORD add, DWORD remove = 0);
    virtual int GetKeyCount() const;
    // 0 outside 0..count-1.
    virtual DWORD GetKeyAt(int index) const;
    // Ignored outside 0..count-1.
    virtual void SetKeyAt(int index, DWORD key);
    // A negative position or one past the last key appends.
    virtual void InsertKeyAt(int position, DWORD key);
    // Clipped to the end; returns how many went.
    virtual int RemoveKeys(int start, int count);
    virtual int RemoveAllKeys();
    // n -1: the other's key count. False when n exceeds either key count,
    // else whether the first n keys of both are equal.
    virtual bool StartsWith(const CExtCustomizeCmdKeyTip& other, int n = -1) const;

    void AppendKey(DWORD key) { InsertKeyAt(-1, key); }

protected:
    DWORD m_dwFlags;
    DWORD m_dwFlags2;
    KeyArray_t m_arrKeys;
};
