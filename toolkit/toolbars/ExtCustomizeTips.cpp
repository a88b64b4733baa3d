// Screen tips, key tips and the memory-archive clone.
#include "ExtCustomizeTips.h"

#include "paint/PaintManager.h"

// Stores the content of screen tips and key tips, copies and compares it, and moves it in and out
// of archives. Copying takes two routes: the copy constructors and operator= go through
// AssignFromOther member by member, while Clone stores the object into a memory archive and loads
// a new one from it, so a field left out of Serialize is lost in a clone. Each Serialize loads
// into locals, in the order of storing, and assigns the members last. Measuring and painting are
// handed to a paint manager.
IMPLEMENT_SERIAL(CExtCustomizeCmdScreenTip, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtCustomizeCmdKeyTip, CObject, VERSIONABLE_SCHEMA | 1)

CObject* ExtCloneSerializable(const CObject* source)
{
    if (source == NULL)
        return NULL;
    // Declared outside the try so that a half-loaded object can still be deleted below when
    // Serialize throws.
    CObject* copy = NULL;
    try
    {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            // Serialize is not const because the same method also loads, hence the cast.
            const_cast<CObject*>(source)->Serialize(ar);
            // Close flushes what is still in the 4096-byte buffer; without it the end of the data
            // would be missing when the file is rewound.
            ar.Close();
        }
        file.SeekToBegin();
        // The runtime class gives the most derived type, which must support dynamic creation.
        // Serialize is called directly and not through the archive's object operators, so no class
        // name or schema number goes into the data.
        copy = source->GetRuntimeClass()->CreateObject();
        if (copy == NULL)
            return NULL;
        CArchive ar(&file, CArchive::load, 4096);
        copy->Serialize(ar);
        ar.Close();
        return copy;
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and freed with Delete; control then falls through
        // to the delete of the partial copy.
        e->Delete();
    }
    delete copy;
    return NULL;
}

void ExtCheckArchiveCount(CArchive& ar, ULONGLONG count, UINT minItemBytes)
{
    // A storing archive has nothing to check, and an item size of 0 would divide by zero below.
    if (!ar.IsLoading() || minItemBytes == 0)
        return;
    CFile* file = ar.GetFile();
    // Bytes waiting in the archive's buffer already lie behind the file position, so both parts
    // are added to get what is left to read.
    ULONGLONG available = ar.GetBufferedBytes();
    if (file != NULL)
    {
        const ULONGLONG length = file->GetLength(), position = file->GetPosition();
        if (length > position)
            available += length - position;
    }
    // Dividing avoids the overflow that count * minItemBytes could have. With 396 bytes left and 4
    // bytes an item the limit is 99: a count of 99 passes, 100 throws.
    if (count > available / minItemBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// ---------------------------------------------------------------------------
// Screen tip

CExtCustomizeCmdScreenTip::CExtCustomizeCmdScreenTip() : m_dwFlags(flagSeparator), m_dwFlags2(0) {}

CExtCustomizeCmdScreenTip::CExtCustomizeCmdScreenTip(const CExtCustomizeCmdScreenTip& other)
    : CObject(), m_dwFlags(flagSeparator), m_dwFlags2(0)
{
    // A virtual call in a constructor runs this class's version, so a derived class has to copy
    // its own fields itself.
    AssignFromOther(other);
}

CExtCustomizeCmdScreenTip& CExtCustomizeCmdScreenTip::operator=(const CExtCustomizeCmdScreenTip& other)
{
    AssignFromOther(other);
    return *this;
}

CExtCustomizeCmdScreenTip::~CExtCustomizeCmdScreenTip()
{
    CExtCustomizeCmdScreenTip::Empty();
}

void CExtCustomizeCmdScreenTip::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        // The archive holds no field names, so the loading half must read in exactly this order.
        ar << m_dwFlags << m_dwFlags2;
        ar << m_strCaptionMain << m_strCaptionSecondary << m_strTextMain << m_strTextSecondary;
        m_bmpMain.Serialize(ar);
        m_bmpSecondary.Serialize(ar);
        return;
    }
    DWORD flags = 0, flags2 = 0;
    CString captionMain, captionSecondary, textMain, textSecondary;
    CExtBitmap bmpMain, bmpSecondary;
    ar >> flags >> flags2;
    ar >> captionMain >> captionSecondary >> textMain >> textSecondary;
    bmpMain.Serialize(ar);
    bmpSecondary.Serialize(ar);
    // Reached only after all reads succeeded, since a failing read throws before this line.
    m_dwFlags = flags;
    m_dwFlags2 = flags2;
    m_strCaptionMain = captionMain;
    m_strCaptionSecondary = captionSecondary;
    m_strTextMain = textMain;
    m_strTextSecondary = textSecondary;
    m_bmpMain = bmpMain;
    m_bmpSecondary = bmpSecondary;
}

void CExtCustomizeCmdScreenTip::Empty()
{
    // Back to the default constructor's state, in which the separator flag is set, not cleared.
    m_dwFlags = flagSeparator;
    m_dwFlags2 = 0;
    m_strCaptionMain.Empty();
    m_strCaptionSecondary.Empty();
    m_strTextMain.Empty();
    m_strTextSecondary.Empty();
    m_bmpMain.Empty();
    m_bmpSecondary.Empty();
}

bool CExtCustomizeCmdScreenTip::IsEmpty() const
{
    return m_strCaptionMain.IsEmpty() && m_strCaptionSecondary.IsEmpty() && m_strTextMain.IsEmpty() &&
           m_strTextSecondary.IsEmpty() && m_bmpMain.IsEmpty() && m_bmpSecondary.IsEmpty();
}

CObject* CExtCustomizeCmdScreenTip::Clone() const
{
    return ExtCloneSerializable(this);
}

void CExtCustomizeCmdScreenTip::AssignFromOther(const CExtCustomizeCmdScreenTip& other)
{
    if (&other == this)
        return;
    m_dwFlags = other.m_dwFlags;
    m_dwFlags2 = other.m_dwFlags2;
    m_strCaptionMain = other.m_strCaptionMain;
    m_strCaptionSecondary = other.m_strCaptionSecondary;
    m_strTextMain = other.m_strTextMain;
    m_strTextSecondary = other.m_strTextSecondary;
    m_bmpMain = other.m_bmpMain;
    m_bmpSecondary = other.m_bmpSecondary;
}

bool CExtCustomizeCmdScreenTip::IsEqual(const CExtCustomizeCmdScreenTip& other) const
{
    return m_dwFlags == other.m_dwFlags && m_dwFlags2 == other.m_dwFlags2 &&
           m_strCaptionMain == other.m_strCaptionMain && m_strCaptionSecondary == other.m_strCaptionSecondary &&
           m_strTextMain == other.m_strTextMain && m_strTextSecondary == other.m_strTextSecondary;
}

DWORD CExtCustomizeCmdScreenTip::GetFlags() const
{
    return m_dwFlags;
}

DWORD CExtCustomizeCmdScreenTip::ModifyFlags(DWORD add, DWORD remove)
{
    const DWORD old = m_dwFlags;
    // remove is applied last and wins over add: with old 0x1, add 0x6 and remove 0x3 the new value
    // is 0x4, and 0x1 is returned.
    m_dwFlags = (old | add) & ~remove;
    return old;
}

DWORD CExtCustomizeCmdScreenTip::GetFlags2() const
{
    return m_dwFlags2;
}

DWORD CExtCustomizeCmdScreenTip::ModifyFlags2(DWORD add, DWORD remove)
{
    const DWORD old = m_dwFlags2;
    m_dwFlags2 = (old | add) & ~remove;
    return old;
}

LPCTSTR CExtCustomizeCmdScreenTip::GetCaptionMain() const
{
    // The pointer leads into the member's own buffer, so it must not be kept past a change of the
    // caption or the life of the tip.
    return m_strCaptionMain;
}

void CExtCustomizeCmdScreenTip::SetCaptionMain(LPCTSTR text)
{
    m_strCaptionMain = text != NULL ? text : _T("");
}

LPCTSTR CExtCustomizeCmdScreenTip::GetCaptionSecondary() const
{
    return m_strCaptionSecondary;
}

void CExtCustomizeCmdScreenTip::SetCaptionSecondary(LPCTSTR text)
{
    m_strCaptionSecondary = text != NULL ? text : _T("");
}

LPCTSTR CExtCustomizeCmdScreenTip::GetTextMain() const
{
    return m_strTextMain;
}

void CExtCustomizeCmdScreenTip::SetTextMain(LPCTSTR text)
{
    m_strTextMain = text != NULL ? text : _T("");
}

LPCTSTR CExtCustomizeCmdScreenTip::GetTextSecondary() const
{
    return m_strTextSecondary;
}

void CExtCustomizeCmdScreenTip::SetTextSecondary(LPCTSTR text)
{
    m_strTextSecondary = text != NULL ? text : _T("");
}

CExtBitmap* CExtCustomizeCmdScreenTip::GetBmpMain()
{
    // Hands out the member itself, so a caller can change the image in place without SetBmpMain.
    return &m_bmpMain;
}

void CExtCustomizeCmdScreenTip::SetBmpMain(const CExtBitmap& bmp)
{
    m_bmpMain = bmp;
}

CExtBitmap* CExtCustomizeCmdScreenTip::GetBmpSecondary()
{
    return &m_bmpSecondary;
}

void CExtCustomizeCmdScreenTip::SetBmpSecondary(const CExtBitmap& bmp)
{
    m_bmpSecondary = bmp;
}

SIZE* CExtCustomizeCmdScreenTip::Measure(SIZE* result, CDC* dc, CExtPaintManager* pm)
{
    if (result == NULL)
        return NULL;
    // Zeroed before the DC is tested, so the caller reads 0 x 0 also when there is no paint
    // manager to ask.
    result->cx = result->cy = 0;
    if (dc == NULL)
        return result;
    if (pm == NULL)
        pm = g_PaintManagerHolder.GetPaintManager();
    if (pm != NULL)
        pm->MeasureScreenTip(*result, *dc, *this, NULL);
    return result;
}

void CExtCustomizeCmdScreenTip::Paint(CDC* dc, const RECT* rect, CExtPaintManager* pm)
{
    if (dc == NULL || rect == NULL)
        return;
    if (pm == NULL)
        pm = g_PaintManagerHolder.GetPaintManager();
    if (pm != NULL)
        pm->PaintScreenTip(*dc, *rect, *this, NULL);
}

// ---------------------------------------------------------------------------
// Key tip

CExtCustomizeCmdKeyTip::CExtCustomizeCmdKeyTip() : m_dwFlags(0), m_dwFlags2(0) {}

CExtCustomizeCmdKeyTip::CExtCustomizeCmdKeyTip(const CExtCustomizeCmdKeyTip& other)
    : CObject(), m_dwFlags(0), m_dwFlags2(0)
{
    AssignFromOther(other);
}

CExtCustomizeCmdKeyTip& CExtCustomizeCmdKeyTip::operator=(const CExtCustomizeCmdKeyTip& other)
{
    AssignFromOther(other);
    return *this;
}

CExtCustomizeCmdKeyTip::~CExtCustomizeCmdKeyTip()
{
    m_arrKeys.RemoveAll();
}

void CExtCustomizeCmdKeyTip::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_dwFlags << m_dwFlags2;
        // The count has a variable-length form in the archive, so it must be read back with
        // ReadCount.
        ar.WriteCount(m_arrKeys.GetSize());
        for (INT_PTR i = 0; i < m_arrKeys.GetSize(); i++)
            ar << m_arrKeys[i];
        return;
    }
    DWORD flags = 0, flags2 = 0;
    ar >> flags >> flags2;
    const DWORD_PTR count = ar.ReadCount();
    // Has to stand before SetSize, which would otherwise allocate for whatever count the archive
    // names. Ten keys need at least 40 bytes still to read.
    ExtCheckArchiveCount(ar, count, sizeof(DWORD));
    KeyArray_t keys;
    keys.SetSize((INT_PTR)count);
    for (DWORD_PTR i = 0; i < count; i++)
        ar >> keys[(INT_PTR)i];
    m_dwFlags = flags;
    m_dwFlags2 = flags2;
    m_arrKeys.Copy(keys);
}

void CExtCustomizeCmdKeyTip::Empty()
{
    RemoveAllKeys();
}

bool CExtCustomizeCmdKeyTip::IsEmpty() const
{
    return m_arrKeys.GetSize() == 0;
}

CObject* CExtCustomizeCmdKeyTip::Clone() const
{
    return ExtCloneSerializable(this);
}

void CExtCustomizeCmdKeyTip::SetKeyText(LPCTSTR text)
{
    // The old keys go first, so a text that is refused below, including one of 0x40000000
    // characters or more, also leaves the tip without keys.
    RemoveAllKeys();
    if (text == NULL)
        return;
    const size_t length = _tcslen(text);
    if (length == 0 || length >= 0x40000000)
        return;
    // The WORD cast keeps the upper 16 bits of the key zero even where TCHAR is signed. "AB" gives
    // the keys 0x41 and 0x42.
    for (size_t i = 0; i < length; i++)
        AppendKey((DWORD)(WORD)text[i]);
}

void CExtCustomizeCmdKeyTip::AssignFromOther(const CExtCustomizeCmdKeyTip& other)
{
    // Needed for more than speed: on self-assignment the Empty call below would remove the very
    // keys that are to be copied.
    if (&other == this)
        return;
    Empty();
    m_dwFlags = other.m_dwFlags;
    m_dwFlags2 = other.m_dwFlags2;
    m_arrKeys.Copy(other.m_arrKeys);
}

bool CExtCustomizeCmdKeyTip::IsEqual(const CExtCustomizeCmdKeyTip& other) const
{
    if (m_arrKeys.GetSize() != other.m_arrKeys.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_arrKeys.GetSize(); i++)
        if (m_arrKeys[i] != other.m_arrKeys[i])
            return false;
    return true;
}

CString CExtCustomizeCmdKeyTip::GetKeyText(int firstIndex) const
{
    CString text;
    if (firstIndex < 0)
        firstIndex = 0;
    // Only the low 16 bits of a key reach the text. For the keys of "ABC" a firstIndex of 1 gives
    // "BC".
    for (INT_PTR i = firstIndex; i < m_arrKeys.GetSize(); i++)
        text += (TCHAR)(WORD)m_arrKeys[i];
    return text;
}

DWORD CExtCustomizeCmdKeyTip::GetFlags() const
{
    return m_dwFlags;
}

DWORD CExtCustomizeCmdKeyTip::ModifyFlags(DWORD add, DWORD remove)
{
    const DWORD old = m_dwFlags;
    m_dwFlags = (old | add) & ~remove;
    return old;
}

DWORD CExtCustomizeCmdKeyTip::GetFlags2() const
{
    return m_dwFlags2;
}

DWORD CExtCustomizeCmdKeyTip::ModifyFlags2(DWORD add, DWORD remove)
{
    const DWORD old = m_dwFlags2;
    m_dwFlags2 = (old | add) & ~remove;
    return old;
}

int CExtCustomizeCmdKeyTip::GetKeyCount() const
{
    return (int)m_arrKeys.GetSize();
}

DWORD CExtCustomizeCmdKeyTip::GetKeyAt(int index) const
{
    // A stored key of 0 looks the same as a bad index; GetKeyCount tells the two apart.
    if (index < 0 || index >= m_arrKeys.GetSize())
        return 0;
    return m_arrKeys[index];
}

void CExtCustomizeCmdKeyTip::SetKeyAt(int index, DWORD key)
{
    if (index < 0 || index >= m_arrKeys.GetSize())
        return;
    m_arrKeys[index] = key;
}

void CExtCustomizeCmdKeyTip::InsertKeyAt(int position, DWORD key)
{
    // AppendKey relies on the negative case by passing -1.
    if (position < 0 || position > m_arrKeys.GetSize())
        position = (int)m_arrKeys.GetSize();
    m_arrKeys.InsertAt(position, key);
}

int CExtCustomizeCmdKeyTip::RemoveKeys(int start, int count)
{
    const int size = (int)m_arrKeys.GetSize();
    if (start < 0 || start >= size || count <= 0)
        return 0;
    // Compared with size - start because start + count could overflow an int. With 5 keys, start 3
    // and count 10, the count becomes 2.
    if (count > size - start)
        count = size - start;
    m_arrKeys.RemoveAt(start, count);
    return count;
}

int CExtCustomizeCmdKeyTip::RemoveAllKeys()
{
    const int count = (int)m_arrKeys.GetSize();
    m_arrKeys.RemoveAll();
    return count;
}

bool CExtCustomizeCmdKeyTip::StartsWith(const CExtCustomizeCmdKeyTip& other, int n) const
{
    const int otherCount = other.GetKeyCount();
    if (n < 0)
        n = otherCount;
    // Keeps the loop inside both arrays. An n of 0 passes and gives true, so a tip without keys
    // counts as a prefix of any other.
    if (n > otherCount || n > GetKeyCount())
        return false;
    for (int i = 0; i < n; i++)
        if (m_arrKeys[i] != other.m_arrKeys[i])
            return false;
    return true;
}
