/*
 * Holds the state common to grid cells, namely two style words, icon and font indexes, an
 * application value and a provider pointer, and gives neutral answers for what derived cells
 * override. A cell is made on the ordinary heap through its run-time class, then cloned into the
 * caller's allocator. Loading reads the class, creates the cell that way and lets it read its own
 * data, in the order in which storing wrote them. Icon and font indexes have no meaning without a
 * provider, which the cell points to but does not own.
 */
#include "ExtGridCell.h"

#include "ExtGridDataProvider.h"
#include "ExtGridWnd.h"
#include "ExtGridValueCompare.h"

// CreateObject and the class lookup in InstanceLoad depend on this registration, so a derived cell
// needs its own to be cloned or loaded as its own type.
IMPLEMENT_SERIAL(CExtGridCell, CObject, VERSIONABLE_SCHEMA | 1)

CExtGridCell* CExtGridCell::g_pCellMenuTracking = NULL;

CExtGridCell::CExtGridCell(CExtGridDataProvider* pDataProvider)
    : m_pDataProvider(pDataProvider), m_dwStyle(__EGCS_DEFAULT), m_dwStyleEx(__EGCS_EX_DEFAULT), m_nIconIndex(-1),
      m_nFontIndex(-1), m_lParam(0)
{
}

CExtGridCell::~CExtGridCell()
{
    // Keeps the shared pointer from outliving its cell. The comparison matters because
    // InstanceCreate also destroys a temporary cell, which must not disturb another cell's
    // tracking.
    if (g_pCellMenuTracking == this)
        g_pCellMenuTracking = NULL;
}

// ---------------------------------------------------------------------------
// Allocator life

void* CExtGridCell::PlacementAlloc(size_t nSize, IMalloc* pMalloc, bool bThrow)
{
    // A missing allocator or a size of zero gives NULL without an exception, even with bThrow. An
    // exception is raised just when Alloc itself fails.
    void* p = (pMalloc && nSize) ? pMalloc->Alloc(nSize) : NULL;
    if (p == NULL && pMalloc && nSize && bThrow)
        AfxThrowMemoryException();
    return p;
}

void CExtGridCell::PlacementFree(void* p, IMalloc* pMalloc, bool bThrow)
{
    if (p == NULL)
        return;
    // DidAlloc answers 1 for a block of this allocator, 0 for a foreign one and -1 when it cannot
    // tell. Memory is freed on 1 alone; otherwise the block is left as it is and bThrow decides
    // whether that is reported.
    if (pMalloc && pMalloc->DidAlloc(p) == 1)
    {
        pMalloc->Free(p);
        return;
    }
    if (bThrow)
        AfxThrowMemoryException();
}

// Works in two steps because CreateObject cannot be told which allocator to use: a temporary cell
// is made first and its clone is returned.
CExtGridCell* CExtGridCell::InstanceCreate(CRuntimeClass* pRTC, IMalloc* pMalloc, bool bThrow)
{
    CObject* pTemp = NULL;
    try
    {
        // The null test has to come before IsDerivedFrom, and the class test is what makes the
        // static_cast further down valid.
        if (pRTC == NULL || !pRTC->IsDerivedFrom(RUNTIME_CLASS(CExtGridCell)))
            AfxThrowInvalidArgException();
        pTemp = pRTC->CreateObject();
        if (pTemp == NULL)
            AfxThrowMemoryException();
        CExtGridCell* pCell = static_cast<CExtGridCell*>(pTemp)->Clone(pMalloc);
        delete pTemp;
        // Cleared so that the handler does not delete the temporary a second time when the throw
        // below is taken.
        pTemp = NULL;
        if (pCell == NULL && bThrow)
            AfxThrowMemoryException();
        return pCell;
    }
    catch (CException* e)
    {
        delete pTemp;
        // Rethrowing hands the same exception object to the caller, who then has to delete it. It
        // is deleted here when it is swallowed, through Delete, since MFC exceptions are not all
        // on the heap.
        if (bThrow)
            throw;
        e->Delete();
    }
    return NULL;
}

// The memory came from the allocator, so a plain delete would return it to the wrong heap. The
// virtual destructor runs first and then the raw block is given back.
void CExtGridCell::InstanceDestroy(CExtGridCell* pCell, IMalloc* pMalloc, bool bThrow)
{
    if (pCell == NULL)
        return;
    pCell->~CExtGridCell();
    PlacementFree(pCell, pMalloc, bThrow);
}

// Writes the class record and then the cell's data; InstanceLoad reads them in the same order.
// After a failure the archive may already hold part of the record.
bool CExtGridCell::InstanceStore(CExtGridCell& cell, CArchive& ar, bool bThrow)
{
    try
    {
        ar.WriteClass(cell.GetRuntimeClass());
        cell.Serialize(ar);
        return true;
    }
    catch (CException* e)
    {
        if (bThrow)
            throw;
        e->Delete();
    }
    return false;
}

CExtGridCell* CExtGridCell::InstanceLoad(CArchive& ar, IMalloc* pMalloc, bool bThrow)
{
    CRuntimeClass* pRTC = NULL;
    try
    {
        DWORD dwObTag = 0;
        pRTC = ar.ReadClass(RUNTIME_CLASS(CExtGridCell), NULL, &dwObTag);
        // ReadClass is given a tag variable and can then return NULL when the archive holds no
        // class record at this place. That is turned into an exception so that both kinds of
        // failure end in the handler below.
        if (pRTC == NULL)
            AfxThrowArchiveException(CArchiveException::badClass);
    }
    catch (CException* e)
    {
        if (bThrow)
            throw;
        e->Delete();
        return NULL;
    }
    // Creation runs with bThrow off, so a failure here comes back as NULL whatever the caller
    // passed. Callers need to test the result in either mode.
    CExtGridCell* pCell = InstanceCreate(pRTC, pMalloc, false);
    if (pCell == NULL)
        return NULL;
    try
    {
        pCell->Serialize(ar);
        return pCell;
    }
    catch (CException* e)
    {
        // Destroys the half-read cell with bThrow off, so that a failing release cannot replace
        // the exception being handled.
        InstanceDestroy(pCell, pMalloc, false);
        if (bThrow)
            throw;
        e->Delete();
    }
    return NULL;
}

// ---------------------------------------------------------------------------
// Data slots

void CExtGridCell::Serialize(CArchive& ar)
{
    // The provider is not part of the stored data, so a loaded cell has to be given one before
    // GetIcon or GetFont can find anything.
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        // The application value is kept as 32 bits: its low half.
        ar << (DWORD)m_dwStyle << (DWORD)m_dwStyleEx << (LONG)m_nIconIndex << (LONG)m_nFontIndex
           << (DWORD)(DWORD_PTR)m_lParam;
        return;
    }
    // The locals fix each value at 32 bits, matching the five values written above. Changing a
    // type or the order on one side alone would shift everything read after it.
    DWORD dwStyle = 0, dwStyleEx = 0, dwLParam = 0;
    LONG nIcon = -1, nFont = -1;
    ar >> dwStyle >> dwStyleEx >> nIcon >> nFont >> dwLParam;
    m_dwStyle = dwStyle;
    m_dwStyleEx = dwStyleEx;
    m_nIconIndex = nIcon;
    m_nFontIndex = nFont;
    // Going through LONG extends the sign: a stored -1 comes back as -1 in a 64-bit build, where a
    // direct cast from DWORD would give 4294967295.
    m_lParam = (LPARAM)(LONG)dwLParam;
}

LPARAM CExtGridCell::GetLParam() const
{
    return m_lParam;
}

LPARAM CExtGridCell::SetLParam(LPARAM lParam)
{
    LPARAM lOld = m_lParam;
    m_lParam = lParam;
    return lOld;
}

DWORD CExtGridCell::GetStyle() const
{
    return m_dwStyle;
}

// Bits are removed before the others are added, so a bit named in both ends up set. Style 5 with
// add 2 and remove 3 gives 6. Returns the style from before the change, and two zeros just read
// it.
DWORD CExtGridCell::ModifyStyle(DWORD dwStyleAdd, DWORD dwStyleRemove)
{
    DWORD dwOld = m_dwStyle;
    if (dwStyleAdd || dwStyleRemove)
        m_dwStyle = dwStyleAdd | (m_dwStyle & ~dwStyleRemove);
    return dwOld;
}

DWORD CExtGridCell::GetStyleEx() const
{
    return m_dwStyleEx;
}

DWORD CExtGridCell::ModifyStyleEx(DWORD dwStyleExAdd, DWORD dwStyleExRemove)
{
    DWORD dwOld = m_dwStyleEx;
    if (dwStyleExAdd || dwStyleExRemove)
        m_dwStyleEx = dwStyleExAdd | (m_dwStyleEx & ~dwStyleExRemove);
    return dwOld;
}

CExtGridDataProvider* CExtGridCell::GetDataProvider()
{
    return m_pDataProvider;
}

// Hands back the old provider without deleting it. The icon and font indexes stay the same and are
// from now on looked up in the new provider.
CExtGridDataProvider* CExtGridCell::SetDataProvider(CExtGridDataProvider* pDataProvider)
{
    CExtGridDataProvider* pOld = m_pDataProvider;
    m_pDataProvider = pDataProvider;
    return pOld;
}

// Emptiness is a style bit, not a test of the text, so it travels with the extended style when a
// cell is copied or stored.
bool CExtGridCell::IsEmpty() const
{
    return (m_dwStyleEx & __EGCS_EX_EMPTY) != 0;
}

void CExtGridCell::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        m_dwStyleEx |= __EGCS_EX_EMPTY;
    else
        m_dwStyleEx &= ~__EGCS_EX_EMPTY;
}

void CExtGridCell::Reset()
{
    SetEmpty(true);
    ResetBase();
}

// Restores the constructor's defaults and also drops the provider, so GetIcon and GetFont answer
// NULL until one is set again.
void CExtGridCell::ResetBase()
{
    m_pDataProvider = NULL;
    m_dwStyle = __EGCS_DEFAULT;
    m_dwStyleEx = __EGCS_EX_DEFAULT;
    m_nIconIndex = -1;
    m_nFontIndex = -1;
    m_lParam = 0;
}

void CExtGridCell::CopyFrom(const CExtGridCell& other)
{
    CopyBase(other);
}

// The provider is not copied, so the target keeps its own. The indexes are copied as plain numbers
// and mean the same icon or font just when both cells use the same provider.
void CExtGridCell::CopyBase(const CExtGridCell& other)
{
    m_dwStyle = other.GetStyle();
    m_dwStyleEx = other.GetStyleEx();
    m_nIconIndex = other.GetIconIndex();
    m_nFontIndex = other.GetFontIndex();
    m_lParam = other.GetLParam();
}

int CExtGridCell::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    LPCTSTR a = GetTextBuffer();
    LPCTSTR b = other.GetTextBuffer();
    // With two text buffers, characters are compared by code, without locale or case rules, so "Z"
    // sorts before "a". The loop runs until both strings end: "ab" against "abc" meets the
    // terminator against "c" and gives -1.
    if (a && b)
    {
        int n = 0;
        for (; *a || *b; a++, b++)
        {
            if ((WORD)*a != (WORD)*b)
            {
                n = (WORD)*a < (WORD)*b ? -1 : 1;
                break;
            }
        }
        if (n != 0)
            return n;
    }
    else
    {
        // Used when at least one cell has no text buffer. Both variants are initialised first,
        // because GetVariant clears what it is given, and are released before the result is looked
        // at.
        VARIANT v1, v2;
        VariantInit(&v1);
        VariantInit(&v2);
        GetVariant(v1);
        other.GetVariant(v2);
        int n = VariantCompare(&v1, &v2, LOCALE_USER_DEFAULT, 0);
        VariantClear(&v1);
        VariantClear(&v2);
        if (n != 0)
            return n;
    }
    // Styles decide just between cells with equal values.
    return CompareStyles(other, dwStyleMask, dwStyleExMask);
}

int CExtGridCell::CompareStyles(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    if (dwStyleMask == 0)
        return 0;
    DWORD a = GetStyle() & dwStyleMask, b = other.GetStyle() & dwStyleMask;
    if (a != b)
        return a < b ? -1 : 1;
    a = GetStyleEx() & dwStyleExMask;
    b = other.GetStyleEx() & dwStyleExMask;
    if (a != b)
        return a < b ? -1 : 1;
    return 0;
}

void CExtGridCell::GetText(CString& strText, bool bAllowUsingProvider) const
{
    (void)bAllowUsingProvider;
    strText.Empty();
}

void CExtGridCell::SetText(LPCTSTR str, bool bAllowChangeDataType)
{
    (void)str;
    (void)bAllowChangeDataType;
}

// The variant must be initialised by the caller, since its old content is cleared first. It stays
// VT_EMPTY when there is no text or the string cannot be allocated. Otherwise the caller owns the
// string and frees it with VariantClear.
void CExtGridCell::GetVariant(VARIANT& varCopy) const
{
    VariantClear(&varCopy);
    CString strText;
    GetText(strText);
    if (strText.IsEmpty())
        return;
    BSTR b = SysAllocStringLen(strText, (UINT)strText.GetLength());
    if (b == NULL)
        return;
    // The type is set after the allocation has succeeded, so the variant never claims a string it
    // does not have.
    varCopy.vt = VT_BSTR;
    varCopy.bstrVal = b;
}

// NULL makes Compare take the variant route. A derived cell that returns a buffer here is compared
// character by character when the other cell has one too.
LPCTSTR CExtGridCell::GetTextBuffer() const
{
    return NULL;
}

CExtGridCell* CExtGridCell::Clone(IMalloc* pMalloc) const
{
    if (pMalloc)
        return CloneAs<CExtGridCell>(this, pMalloc);
    // The base class is made through its run-time class, as loading does.
    CExtGridCell* pCopy = NULL;
    try
    {
        pCopy = static_cast<CExtGridCell*>(GetRuntimeClass()->CreateObject());
        if (pCopy)
            pCopy->CopyFrom(*this);
        return pCopy;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    // Reached after an exception. If CopyFrom threw, the new object exists and is released here;
    // if creation threw, the pointer is still NULL and the delete does nothing.
    delete pCopy;
    return NULL;
}

// ---------------------------------------------------------------------------
// Painting: the rest, the font, margins and arrow sizes. The layout and
// the parts are painted in ExtGridCellPaint.cpp.

void CExtGridCell::PaintRest(const CExtGridWnd&, CDC&, LONG, LONG, INT, INT, const RECT&, DWORD, DWORD) const {}

HFONT CExtGridCell::GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                 bool& bFontMustBeDestroyed) const
{
    bFontMustBeDestroyed = false;
    CExtGridDataProvider* pProvider = wndGrid.m_pDataProvider;
    // The index is looked up in the grid's provider, not the cell's own. A font found there is
    // shared, so the destroy flag stays false. Otherwise the grid chooses, and if it sets the flag
    // the caller has to delete the font after use.
    if (m_nFontIndex >= 0 && pProvider != NULL && m_nFontIndex < pProvider->GetFontEntryCount())
        if (HFONT hFont = pProvider->GetFontEntry(m_nFontIndex))
            return hFont;
    return const_cast<CExtGridWnd&>(wndGrid).OnGetPaintFont(*this, nColNo, nRowNo, nColType, nRowType,
                                                            bFontMustBeDestroyed);
}

CRect CExtGridCell::GetIconMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    return CRect(0, 0, 0, 0);
}

// The rectangle carries four separate margins, not a position. A cell with an icon gets one more
// pixel on the left.
CRect CExtGridCell::GetRestMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    CRect rc(1, 1, 1, 1);
    if (GetIcon() != NULL)
        rc.left = 2;
    return rc;
}

CRect CExtGridCell::GetTextMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    return CRect(2, 0, 2, 0);
}

// Column type and row type are both 0 for a data cell; a non-zero value in either makes it an
// outer cell. Data cells therefore get no arrow space even with the style bit set.
CSize CExtGridCell::GetSortArrowWidth(const CExtGridWnd&, LONG, LONG, INT nColType, INT nRowType) const
{
    bool bOuter = nColType != 0 || nRowType != 0;
    if (bOuter && (GetStyle() & __EGCS_SORT_ARROW))
        return CSize(14, 14);
    return CSize(0, 0);
}

CSize CExtGridCell::GetFocusArrowSize(const CExtGridWnd&, LONG, LONG, INT nColType, INT nRowType,
                                      DWORD dwHelperPaintFlags) const
{
    bool bOuter = nColType != 0 || nRowType != 0;
    // The reserve bit alone gives the same size as the display bit, so a cell that reserves space
    // keeps its layout when the arrow is switched on.
    if (!bOuter || !(GetStyle() & (__EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE | __EGCS_HDR_FOCUS_ARROW_DISPLAY)))
        return CSize(0, 0);
    // Needs 0x8000 together with at least one bit of 0x1C00. Flags 0x8400 give no space, while
    // 0x8000 alone still gives 12 by 12.
    if ((dwHelperPaintFlags & 0x8000) && (dwHelperPaintFlags & 0x1C00))
        return CSize(0, 0);
    return CSize(12, 12);
}

// Numbers are shown from 1, so row index 0 reads "1". The column type is tested first, so a cell
// where both types are non-zero shows its row number. Data cells get empty text.
void CExtGridCell::FormatIndexText(CString& strText, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) const
{
    if (nColType != 0)
        strText.Format(_T("%ld"), (long)nRowNo + 1);
    else if (nRowType != 0)
        strText.Format(_T("%ld"), (long)nColNo + 1);
    else
        strText.Empty();
}

bool CExtGridCell::IsExStyle100() const
{
    return (GetStyleEx() & __EGCS_EX_VERTICAL) != 0;
}

// The colour is the grid's decision. The const_cast is needed because a const cell is painting
// while the grid's hook is called on a non-const window.
COLORREF CExtGridCell::GetBkColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                  DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    return const_cast<CExtGridWnd&>(wndGrid).OnGetBkColor(*this, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                                          dwHelperPaintFlags);
}

void CExtGridCell::OnCellHoverChange(CExtGridWnd&, const CExtGridHitTestInfo&, bool, bool) {}

bool CExtGridCell::OnSetCursor(CExtGridWnd&, const CExtGridHitTestInfo&)
{
    return false;
}

// One routine both reads and writes, depending on bGet. False says the cell keeps no proportion; a
// read still sets the value to 0.0.
bool CExtGridCell::AccessProportion(double& lfValue, bool bGet)
{
    if (bGet)
        lfValue = 0.0;
    return false;
}

bool CExtGridCell::IsExStyle800() const
{
    return (GetStyleEx() & __EGCS_EX_AUTO_WIDTH) != 0;
}

// False means no extent is kept, and the value is left untouched. Callers of GetExtent have to
// test the result or set a default beforehand.
bool CExtGridCell::AccessExtent(INT&, bool, INT)
{
    return false;
}

bool CExtGridCell::AccessExtraSpace(INT&, bool, bool)
{
    return false;
}

// Tooltips and content expansion are in ExtGridCellTips.cpp.

INT CExtGridCell::GetIconIndex() const
{
    return m_nIconIndex;
}

INT CExtGridCell::SetIconIndex(INT nIconIndex)
{
    INT nOld = m_nIconIndex;
    m_nIconIndex = nIconIndex;
    return nOld;
}

INT CExtGridCell::GetFontIndex() const
{
    return m_nFontIndex;
}

INT CExtGridCell::SetFontIndex(INT nFontIndex)
{
    INT nOld = m_nFontIndex;
    m_nFontIndex = nFontIndex;
    return nOld;
}

CExtGridProviderIcon* CExtGridCell::GetIcon() const
{
    if (m_pDataProvider == NULL)
        return NULL;
    return m_pDataProvider->GetIconEntry(GetIconIndex());
}

// A missing or empty icon has size zero, so callers need no separate test before using the size in
// a layout.
CSize CExtGridCell::GetIconSize() const
{
    CExtGridProviderIcon* pIcon = GetIcon();
    if (pIcon == NULL || pIcon->IsEmpty())
        return CSize(0, 0);
    SIZE size = pIcon->GetSize();
    return CSize(size.cx, size.cy);
}

// Asks the cell's own provider and passes the index on without a range test, whereas GetPaintFont
// checks the range and asks the grid's provider.
HFONT CExtGridCell::GetFont() const
{
    if (m_pDataProvider == NULL)
        return NULL;
    return m_pDataProvider->GetFontEntry(GetFontIndex());
}

// ---------------------------------------------------------------------------
// In-place editing: the base answers (the editing hooks are in ExtGridCellEdit.cpp).

bool CExtGridCell::OnInplaceIdle(HWND, CExtGridWnd&, LONG)
{
    return false;
}

// An empty cell or one with an undefined role starts editing with blank text, even if GetText
// would return something.
void CExtGridCell::GetInplaceText(CString& strText) const
{
    strText.Empty();
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) || IsEmpty())
        return;
    GetText(strText);
}

TCHAR CExtGridCell::GetPasswordChar() const
{
    return _T('*');
}

// Accepts any text but NULL and stores nothing. Derived cells can turn down text they cannot
// convert.
HRESULT CExtGridCell::ParseText(LPCTSTR sText) const
{
    return sText == NULL ? E_INVALIDARG : S_OK;
}

// ---------------------------------------------------------------------------
// Outer-cell tracking

bool CExtGridCell::OnOuterCellTrackBegin(CExtGridWnd&, const CExtGridHitTestInfo&, INT, UINT)
{
    return false;
}

void CExtGridCell::OnOuterCellTrackStep(CExtGridWnd&, const CExtGridHitTestInfo&, INT, UINT, bool) {}

bool CExtGridCell::OnOuterCellTrackEnd(CExtGridWnd&, const CExtGridHitTestInfo&, INT, UINT, bool, bool)
{
    return false;
}

bool CExtGridCell::OnOuterCellDragBegin(CExtGridWnd&, const CExtGridHitTestInfo&, INT, UINT)
{
    return false;
}

bool CExtGridCell::OnOuterCellDrop(CExtGridWnd&, bool, const CExtGridHitTestInfo&, const CExtGridHitTestInfo&)
{
    return false;
}

bool CExtGridCell::OnOuterCellDropOutside(CExtGridWnd&, const CExtGridHitTestInfo&)
{
    return false;
}

bool CExtGridCell::IsExStyle1000() const
{
    return (GetStyleEx() & __EGCS_EX_HEADER_FLAG) != 0;
}

void CExtGridCell::SetExStyle1000(bool bSet)
{
    if (bSet)
        ModifyStyleEx(__EGCS_EX_HEADER_FLAG, 0);
    else
        ModifyStyleEx(0, __EGCS_EX_HEADER_FLAG);
}

// ---------------------------------------------------------------------------
// Colour and font layers: nothing in the base.

COLORREF CExtGridCell::SetStateTextColor(INT, COLORREF)
{
    // All bits set is not a value RGB can produce, since its top byte is zero, so it can stand for
    // "no colour". The colour passed in is dropped.
    return COLORREF(-1);
}

COLORREF CExtGridCell::GetStateTextColor(INT) const
{
    return COLORREF(-1);
}

COLORREF CExtGridCell::SetStateBkColor(INT, COLORREF)
{
    return COLORREF(-1);
}

COLORREF CExtGridCell::GetStateBkColor(INT) const
{
    return COLORREF(-1);
}

// From here to the last reset, the setters discard their value and the getters return false
// without touching the output. A caller has to supply its own default for whatever a getter
// declines.
void CExtGridCell::SetFontHeight(LONG) {}
bool CExtGridCell::GetFontHeight(LONG&) const
{
    return false;
}
void CExtGridCell::FontHeightReset() {}
void CExtGridCell::SetFontWidth(LONG) {}
bool CExtGridCell::GetFontWidth(LONG&) const
{
    return false;
}
void CExtGridCell::FontWidthReset() {}
void CExtGridCell::SetFontWeight(LONG) {}
bool CExtGridCell::GetFontWeight(LONG&) const
{
    return false;
}
void CExtGridCell::FontWeightReset() {}
void CExtGridCell::SetFontItalic(bool) {}
bool CExtGridCell::GetFontItalic(bool&) const
{
    return false;
}
void CExtGridCell::FontItalicReset() {}
void CExtGridCell::SetFontUnderline(bool) {}
bool CExtGridCell::GetFontUnderline(bool&) const
{
    return false;
}
void CExtGridCell::FontUnderlineReset() {}
void CExtGridCell::SetFontStrikeOut(bool) {}
bool CExtGridCell::GetFontStrikeOut(bool&) const
{
    return false;
}
void CExtGridCell::FontStrikeOutReset() {}
void CExtGridCell::SetFontCharset(BYTE) {}
bool CExtGridCell::GetFontCharset(BYTE&) const
{
    return false;
}
void CExtGridCell::FontCharsetReset() {}
void CExtGridCell::SetFontQuality(BYTE) {}
bool CExtGridCell::GetFontQuality(BYTE&) const
{
    return false;
}
void CExtGridCell::FontQualityReset() {}
void CExtGridCell::SetFontFaceName(LPCTSTR) {}
bool CExtGridCell::GetFontFaceName(CString&) const
{
    return false;
}
void CExtGridCell::FontFaceNameReset() {}

// ---------------------------------------------------------------------------
// Measuring helpers: neutral; Measure itself is in ExtGridCellPaint.cpp.

CSize CExtGridCell::MeasureHelper(const CExtGridWnd&, CDC&, const CExtGridHitTestInfo&, DWORD)
{
    return CSize(0, 0);
}

INT CExtGridCell::MeasureHelper2(const CExtGridWnd&, CDC&, LONG, LONG, INT, INT, DWORD, bool)
{
    return 0;
}

// ---------------------------------------------------------------------------
// Non-virtual helpers

bool CExtGridCell::GetExtent(INT& nValue, INT nKind) const
{
    // The access routine is not const because it also writes. An override must leave the cell
    // unchanged when bGet is true, since this call can reach it through a const cell.
    return const_cast<CExtGridCell*>(this)->AccessExtent(nValue, true, nKind);
}

bool CExtGridCell::SetExtent(INT nValue, INT nKind)
{
    // The access routine takes the value by reference, but this is a local copy, so a value
    // adjusted by an override does not get back to the caller.
    return AccessExtent(nValue, false, nKind);
}

bool CExtGridCell::GetExtraSpace(INT& nValue, bool bAfter) const
{
    return const_cast<CExtGridCell*>(this)->AccessExtraSpace(nValue, true, bAfter);
}

bool CExtGridCell::SetExtraSpace(INT nValue, bool bAfter)
{
    return AccessExtraSpace(nValue, false, bAfter);
}

bool CExtGridCell::GetExtentPercent(double& lfValue) const
{
    return const_cast<CExtGridCell*>(this)->AccessProportion(lfValue, true);
}

bool CExtGridCell::SetExtentPercent(double lfValue)
{
    // Returns false for a cell that does not override AccessProportion, and the value is then
    // lost.
    return AccessProportion(lfValue, false);
}
