// Layers that add state to any cell class, each deriving from its argument:
// CExtGCC per-state colours, CExtGCF single font-attribute overrides,
// CExtGCE extents with extra space, CExtGCP a proportional width factor.
// Each layer stores its base first, then its own fields (little-endian).
#pragma once

#include "ExtGridCell.h"

// Colours by state: 0 always (wins when set), 1 normal, 2 selected, 3 hover.
template <class T> class CExtGCC : public T
{
public:
    explicit CExtGCC(CExtGridDataProvider* pDataProvider = NULL) : T(pDataProvider)
    {
        // COLORREF(-1), that is 0xFFFFFFFF, marks a colour as unset; no RGB value can equal it, as
        // RGB leaves the top byte 0.
        for (int i = 0; i < 8; i++)
            m_clr[i] = COLORREF(-1);
    }

    // Text takes the odd slot of a state's pair and background the even one: state 2 keeps its
    // background in slot 4 and its text in slot 5.
    COLORREF SetStateTextColor(INT nState, COLORREF clr) override { return SetColor(nState * 2 + 1, nState, clr); }
    COLORREF GetStateTextColor(INT nState) const override { return GetColor(nState * 2 + 1, nState); }
    COLORREF SetStateBkColor(INT nState, COLORREF clr) override { return SetColor(nState * 2, nState, clr); }
    COLORREF GetStateBkColor(INT nState) const override { return GetColor(nState * 2, nState); }

    void CopyFrom(const CExtGridCell& other) override
    {
        T::CopyFrom(other);
        for (INT nState = 0; nState < 4; nState++)
        {
            // Read through the virtual getters, so the source may be of any cell class and need
            // not have this layer. Unset colours are copied too and replace whatever was set here.
            m_clr[nState * 2] = other.GetStateBkColor(nState);
            m_clr[nState * 2 + 1] = other.GetStateTextColor(nState);
        }
    }

    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override
    {
        // Colours outrank the base comparison; T decides only between cells whose colours tie.
        int n = CompareColors(other);
        if (n != 0)
            return n;
        return T::Compare(other, dwStyleMask, dwStyleExMask);
    }

    void Serialize(CArchive& ar) override
    {
        // The base comes first in both directions, so the nesting order of the layers is part of
        // the stored layout. Eight DWORDs follow, 32 bytes without count or version: changing the
        // number or order of slots makes stored data unreadable.
        T::Serialize(ar);
        for (int i = 0; i < 8; i++)
        {
            if (ar.IsStoring())
                ar << (DWORD)m_clr[i];
            else
            {
                DWORD dw = 0;
                ar >> dw;
                m_clr[i] = dw;
            }
        }
    }

protected:
    // Background first, then text: this cell's state-0 colour, else its
    // state-1 colour, against the other's colour of that state.
    int CompareColors(const CExtGridCell& other) const
    {
        for (int nKind = 0; nKind < 2; nKind++)
        {
            bool bText = nKind == 1;
            COLORREF a = bText ? GetStateTextColor(0) : GetStateBkColor(0);
            INT nState = 0;
            // The state chosen for this cell also selects the other's colour, so like is compared
            // with like: with state 0 unset and state 1 set here, the other's state 1 is used even
            // if it has a state-0 colour.
            if (a == COLORREF(-1))
            {
                a = bText ? GetStateTextColor(1) : GetStateBkColor(1);
                nState = 1;
            }
            COLORREF b = bText ? other.GetStateTextColor(nState) : other.GetStateBkColor(nState);
            if (a == COLORREF(-1))
                b = COLORREF(-1);
            // Colours order as plain numbers, in which blue weighs most: RGB(255, 0, 0) is
            // 0x0000FF and sorts before RGB(0, 0, 1), 0x010000. A set colour sorts before an unset
            // one.
            if (a != b)
                return a < b ? -1 : 1;
        }
        return 0;
    }

    // Returns the colour held before. The same -1 comes back for an unset slot and for a state out
    // of range, so the result cannot tell them apart.
    COLORREF SetColor(INT nSlot, INT nState, COLORREF clr)
    {
        // Callers compute nSlot before the state is checked, so this test must stand ahead of any
        // access: state 4 would give slot 8 or 9, beyond the array.
        if (nState < 0 || nState > 3)
            return COLORREF(-1);
        COLORREF clrOld = m_clr[nSlot];
        m_clr[nSlot] = clr;
        return clrOld;
    }
    COLORREF GetColor(INT nSlot, INT nState) const
    {
        if (nState < 0 || nState > 3)
            return COLORREF(-1);
        return m_clr[nSlot];
    }

    // Pairs per state, background first.
    COLORREF m_clr[8];
};

// Overrides of single LOGFONT fields over the font the cell paints with.
template <class T> class CExtGCF : public T
{
public:
    // FontFaceNameReset, reached through ResetAll, is virtual, but during construction the call
    // resolves to this class, so a derived override does not run here.
    explicit CExtGCF(CExtGridDataProvider* pDataProvider = NULL) : T(pDataProvider) { ResetAll(); }

    // Height, width and weight use long slots 0, 1 and 2. The same numbers fix their order in the
    // archive and in comparisons.
    void SetFontHeight(LONG n) override { SetLong(0, n); }
    bool GetFontHeight(LONG& n) const override { return GetLong(0, n); }
    void FontHeightReset() override { ResetLong(0); }
    void SetFontWidth(LONG n) override { SetLong(1, n); }
    bool GetFontWidth(LONG& n) const override { return GetLong(1, n); }
    void FontWidthReset() override { ResetLong(1); }
    void SetFontWeight(LONG n) override { SetLong(2, n); }
    bool GetFontWeight(LONG& n) const override { return GetLong(2, n); }
    void FontWeightReset() override { ResetLong(2); }
    // Storing 0 is an override that forces italic off, unlike the reset value -1, which leaves the
    // base font's setting alone.
    void SetFontItalic(bool b) override { m_nShort[ItalicSlot] = b ? 1 : 0; }
    bool GetFontItalic(bool& b) const override { return GetBool(ItalicSlot, b); }
    void FontItalicReset() override { m_nShort[ItalicSlot] = -1; }
    void SetFontUnderline(bool b) override { m_nShort[UnderlineSlot] = b ? 1 : 0; }
    bool GetFontUnderline(bool& b) const override { return GetBool(UnderlineSlot, b); }
    void FontUnderlineReset() override { m_nShort[UnderlineSlot] = -1; }
    void SetFontStrikeOut(bool b) override { m_nShort[StrikeOutSlot] = b ? 1 : 0; }
    bool GetFontStrikeOut(bool& b) const override { return GetBool(StrikeOutSlot, b); }
    void FontStrikeOutReset() override { m_nShort[StrikeOutSlot] = -1; }
    // A byte widens to 0..255 in the SHORT slot, so even 255 stays distinct from the unset mark
    // -1.
    void SetFontCharset(BYTE n) override { m_nShort[CharsetSlot] = n; }
    bool GetFontCharset(BYTE& n) const override { return GetByte(CharsetSlot, n); }
    void FontCharsetReset() override { m_nShort[CharsetSlot] = -1; }
    void SetFontQuality(BYTE n) override { m_nShort[QualitySlot] = n; }
    bool GetFontQuality(BYTE& n) const override { return GetByte(QualitySlot, n); }
    void FontQualityReset() override { m_nShort[QualitySlot] = -1; }
    void SetFontFaceName(LPCTSTR s) override
    {
        // Null becomes an empty name that still counts as set, so it replaces the base font's
        // face. Use FontFaceNameReset to drop the override.
        m_strFaceName = s ? s : _T("");
        m_bFaceNameUnset = false;
    }
    bool GetFontFaceName(CString& s) const override
    {
        if (m_bFaceNameUnset)
            return false;
        s = m_strFaceName;
        return true;
    }
    void FontFaceNameReset() override
    {
        m_strFaceName.Empty();
        m_bFaceNameUnset = true;
    }

    // Tests whether anything is set, not whether it would alter the font: an override equal to the
    // base font's value still makes GetPaintFont build a new font.
    bool HasFontOverrides() const
    {
        for (int i = 0; i < 3; i++)
            if (!m_bLongUnset[i])
                return true;
        for (int i = 0; i < 5; i++)
            if (m_nShort[i] != -1)
                return true;
        return !m_bFaceNameUnset;
    }

    // The font the base font becomes with the overrides set; the charset is
    // the override or DEFAULT_CHARSET, never the base font's. Null when the
    // font cannot be made. The caller deletes it.
    HFONT BuildOverrideFont(HFONT hBaseFont) const
    {
        LOGFONT lf;
        memset(&lf, 0, sizeof(lf));
        // A missing or unreadable base font is replaced by the stock GUI font, so the overrides
        // always have a filled LOGFONT to start from. Stock objects need no deletion.
        if (hBaseFont == NULL || !GetObject(hBaseFont, sizeof(lf), &lf))
            GetObject((HFONT)GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        LONG n = 0;
        bool b = false;
        BYTE by = 0;
        // Each getter returns false and leaves its argument alone when unset, so the base font's
        // field stays.
        if (GetFontHeight(n))
            lf.lfHeight = n;
        if (GetFontWidth(n))
            lf.lfWidth = n;
        if (GetFontWeight(n))
            lf.lfWeight = n;
        if (GetFontItalic(b))
            lf.lfItalic = b ? 1 : 0;
        if (GetFontUnderline(b))
            lf.lfUnderline = b ? 1 : 0;
        if (GetFontStrikeOut(b))
            lf.lfStrikeOut = b ? 1 : 0;
        if (GetFontQuality(by))
            lf.lfQuality = by;
        // The return value must decide here, since by may still hold the quality read just before.
        // One consequence is that an override of italic alone also changes the charset to
        // DEFAULT_CHARSET.
        lf.lfCharSet = GetFontCharset(by) ? by : DEFAULT_CHARSET;
        CString strFace;
        if (GetFontFaceName(strFace))
        {
            // The face field holds 31 characters and the terminator.
            lstrcpyn(lf.lfFaceName, strFace, LF_FACESIZE);
        }
        return CreateFontIndirect(&lf);
    }

    // The grid's default font stands in when the base gives none; it comes
    // with the grid window.
    HFONT GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                       bool& bFontMustBeDestroyed) const override
    {
        // Ownership of the base font is tracked apart from that of the result, since the two may
        // differ.
        bool bDestroyBase = false;
        HFONT hBase = T::GetPaintFont(wndGrid, nColNo, nRowNo, nColType, nRowType, bDestroyBase);
        // Without overrides the base font passes straight through together with its own ownership
        // flag, and no GDI font is created for the paint.
        if (!HasFontOverrides())
        {
            bFontMustBeDestroyed = bDestroyBase;
            return hBase;
        }
        HFONT hFont = BuildOverrideFont(hBase);
        // The base font may go only after BuildOverrideFont has read it, and only when it was
        // handed over to be destroyed; deleting a shared font would break its other users.
        if (bDestroyBase && hBase)
            DeleteObject(hBase);
        // A new font belongs to the caller, who must delete it after painting or leak a GDI handle
        // each time. Null leaves nothing to delete.
        bFontMustBeDestroyed = hFont != NULL;
        return hFont;
    }

    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override
    {
        int n = CompareFontOverrides(other);
        if (n != 0)
            return n;
        return T::Compare(other, dwStyleMask, dwStyleExMask);
    }

    void CopyFrom(const CExtGridCell& other) override
    {
        T::CopyFrom(other);
        // Clears the old overrides first, because the copies below touch only what the source has
        // set; otherwise a former italic would survive copying a cell that has none.
        ResetAll();
        LONG n = 0;
        bool b = false;
        BYTE by = 0;
        CString s;
        if (other.GetFontHeight(n))
            SetFontHeight(n);
        if (other.GetFontWidth(n))
            SetFontWidth(n);
        if (other.GetFontWeight(n))
            SetFontWeight(n);
        if (other.GetFontItalic(b))
            SetFontItalic(b);
        if (other.GetFontUnderline(b))
            SetFontUnderline(b);
        if (other.GetFontStrikeOut(b))
            SetFontStrikeOut(b);
        if (other.GetFontCharset(by))
            SetFontCharset(by);
        if (other.GetFontQuality(by))
            SetFontQuality(by);
        if (other.GetFontFaceName(s))
            SetFontFaceName(s);
    }

    void Serialize(CArchive& ar) override
    {
        T::Serialize(ar);
        if (ar.IsStoring())
        {
            // Each number is an unset flag byte, followed by the value only when the flag is 0.
            // With just the weight set to 700 this layer writes 1, 1, 0, 700, five shorts of -1
            // and a final 1: 3 + 4 + 10 + 1 = 18 bytes.
            for (int i = 0; i < 3; i++)
            {
                ar << (BYTE)(m_bLongUnset[i] ? 1 : 0);
                if (!m_bLongUnset[i])
                    ar << (LONG)m_nLong[i];
            }
            // The archive takes charset before quality, the reverse of the slot order. The loading
            // branch has the same table, and the two must stay equal.
            static const int order[5] = {ItalicSlot, UnderlineSlot, StrikeOutSlot, CharsetSlot, QualitySlot};
            for (int i = 0; i < 5; i++)
                ar << (short)m_nShort[order[i]];
            ar << (BYTE)(m_bFaceNameUnset ? 1 : 0);
            if (!m_bFaceNameUnset)
                ar << m_strFaceName;
            return;
        }
        // Loading into a cell in use must drop its overrides first, since an unset flag in the
        // archive brings no value to overwrite them.
        ResetAll();
        for (int i = 0; i < 3; i++)
        {
            BYTE nUnset = 1;
            ar >> nUnset;
            if (nUnset == 0)
            {
                LONG n = 0;
                ar >> n;
                SetLong(i, n);
            }
        }
        static const int order[5] = {ItalicSlot, UnderlineSlot, StrikeOutSlot, CharsetSlot, QualitySlot};
        for (int i = 0; i < 5; i++)
        {
            short n = -1;
            ar >> n;
            m_nShort[order[i]] = n;
        }
        BYTE nUnset = 1;
        ar >> nUnset;
        if (nUnset == 0)
        {
            CString s;
            ar >> s;
            // Goes through the setter so that the name and its unset flag change together; an
            // empty stored name remains an override.
            SetFontFaceName(s);
        }
    }

protected:
    // Fields lie in the order italic, underline, strike-out, quality, charset.
    enum
    {
        ItalicSlot = 0,
        UnderlineSlot = 1,
        StrikeOutSlot = 2,
        // Quality lies before charset here, while Serialize and CompareFontOverrides take charset
        // first, so reach the slots by these names and not by position.
        QualitySlot = 3,
        CharsetSlot = 4,
    };

    void ResetAll()
    {
        for (int i = 0; i < 3; i++)
            ResetLong(i);
        for (int i = 0; i < 5; i++)
            m_nShort[i] = -1;
        FontFaceNameReset();
    }
    void SetLong(int i, LONG n)
    {
        m_nLong[i] = n;
        m_bLongUnset[i] = false;
    }
    bool GetLong(int i, LONG& n) const
    {
        // The flag decides, not the value: the -1 left by ResetLong is also a valid font height.
        // On false the argument is untouched, which the callers rely on.
        if (m_bLongUnset[i])
            return false;
        n = m_nLong[i];
        return true;
    }
    void ResetLong(int i)
    {
        m_nLong[i] = -1;
        m_bLongUnset[i] = true;
    }
    bool GetBool(int i, bool& b) const
    {
        if (m_nShort[i] == -1)
            return false;
        // Only the low byte counts, so any loaded value with a non-zero low byte reads as true,
        // while 256 reads as false.
        b = (m_nShort[i] & 0xFF) != 0;
        return true;
    }
    bool GetByte(int i, BYTE& n) const
    {
        if (m_nShort[i] == -1)
            return false;
        n = (BYTE)(m_nShort[i] & 0xFF);
        return true;
    }

    // Order height, width, weight (signed), italic, underline, strike-out
    // (false < true), charset, quality (bytes), face name; unset counts as 0
    // or the empty name.
    int CompareFontOverrides(const CExtGridCell& other) const
    {
        LONG a = 0, b = 0;
        // Pointers to the base class's virtual getters let one loop serve several fields, and
        // calls through them still dispatch to the real class. The other cell therefore needs no
        // font layer of its own.
        bool (CExtGridCell::*longs[3])(LONG&)
            const = {&CExtGridCell::GetFontHeight, &CExtGridCell::GetFontWidth, &CExtGridCell::GetFontWeight};
        for (int i = 0; i < 3; i++)
        {
            // Both must be cleared each time round, because a getter leaves its argument alone
            // when unset and the previous field's value would be compared again. A height of -13
            // against an unset one compares as -13 with 0 and gives -1.
            a = b = 0;
            (this->*longs[i])(a);
            (other.*longs[i])(b);
            if (a != b)
                return a < b ? -1 : 1;
        }
        bool (CExtGridCell::*bools[3])(bool&)
            const = {&CExtGridCell::GetFontItalic, &CExtGridCell::GetFontUnderline, &CExtGridCell::GetFontStrikeOut};
        for (int i = 0; i < 3; i++)
        {
            bool x = false, y = false;
            (this->*bools[i])(x);
            (other.*bools[i])(y);
            if (x != y)
                return x ? 1 : -1;
        }
        bool (CExtGridCell::*bytes[2])(BYTE&) const = {&CExtGridCell::GetFontCharset, &CExtGridCell::GetFontQuality};
        for (int i = 0; i < 2; i++)
        {
            BYTE x = 0, y = 0;
            (this->*bytes[i])(x);
            (other.*bytes[i])(y);
            if (x != y)
                return x < y ? -1 : 1;
        }
        CString s1, s2;
        this->GetFontFaceName(s1);
        other.GetFontFaceName(s2);
        LPCTSTR p = s1, q = s2;
        // Runs until both names end. If one ends first, its terminator differs from the other's
        // character and returns at once, so neither pointer passes its end: "Arial" sorts before
        // "Arial Black". The comparison is case-sensitive.
        for (; *p || *q; p++, q++)
            if ((WORD)*p != (WORD)*q)
                return (WORD)*p < (WORD)*q ? -1 : 1;
        return 0;
    }

    LONG m_nLong[3];
    bool m_bLongUnset[3];
    // -1 means unset; the other values are 0 or 1 for the three switches and 0..255 for quality
    // and charset when set through the setters.
    SHORT m_nShort[5];
    CString m_strFaceName;
    bool m_bFaceNameUnset;
};

// Extents of a header cell's column or row, and the space before and after.
template <class T> class CExtGCE : public T
{
public:
    // The starting extent follows the system's scroll bar height: 17 pixels gives 18. The limits
    // begin at 0 and 32767.
    explicit CExtGCE(CExtGridDataProvider* pDataProvider = NULL)
        : T(pDataProvider), m_nExtentCurrent(GetSystemMetrics(SM_CYHSCROLL) + 1), m_nExtentMin(0), m_nExtentMax(0x7FFF),
          m_nExtraSpaceAfter(0), m_nExtraSpaceBefore(0)
    {
    }

    // nKind < 0 minimum, 0 current, > 0 maximum.
    bool AccessExtent(INT& nValue, bool bGet, INT nKind) override
    {
        // One reference serves reading and writing. Nothing is clamped: a current extent outside
        // minimum and maximum is stored as given, so keeping them in order is up to the caller.
        INT& n = nKind < 0 ? m_nExtentMin : (nKind > 0 ? m_nExtentMax : m_nExtentCurrent);
        if (bGet)
            nValue = n;
        else
            n = nValue;
        // True tells the caller that this cell keeps extents at all; CopyFrom depends on that
        // answer from its source.
        return true;
    }
    bool AccessExtraSpace(INT& nValue, bool bGet, bool bAfter) override
    {
        INT& n = bAfter ? m_nExtraSpaceAfter : m_nExtraSpaceBefore;
        if (bGet)
            nValue = n;
        else
            n = nValue;
        return true;
    }

    void CopyFrom(const CExtGridCell& other) override
    {
        T::CopyFrom(other);
        // The accessors also write and so are not const. The cast serves reading only, as bGet is
        // true in each call on the source.
        CExtGridCell& src = const_cast<CExtGridCell&>(other);
        INT n = 0;
        // Visits minimum, current and maximum as -1, 0 and 1. A source that answers false leaves
        // this cell's value as it was.
        for (INT nKind = -1; nKind <= 1; nKind++)
            if (src.AccessExtent(n, true, nKind))
                AccessExtent(n, false, nKind);
        if (src.AccessExtraSpace(n, true, true))
            m_nExtraSpaceAfter = n;
        if (src.AccessExtraSpace(n, true, false))
            m_nExtraSpaceBefore = n;
    }

    void Serialize(CArchive& ar) override
    {
        T::Serialize(ar);
        if (ar.IsStoring())
        {
            // Five LONGs, 20 bytes, with the current extent ahead of the limits, unlike the -1, 0,
            // 1 order of AccessExtent. The reading below must keep this order.
            ar << (LONG)m_nExtentCurrent << (LONG)m_nExtentMin << (LONG)m_nExtentMax << (LONG)m_nExtraSpaceAfter
               << (LONG)m_nExtraSpaceBefore;
            return;
        }
        LONG a = 0, b = 0, c = 0, d = 0, e = 0;
        ar >> a >> b >> c >> d >> e;
        m_nExtentCurrent = a;
        m_nExtentMin = b;
        m_nExtentMax = c;
        m_nExtraSpaceAfter = d;
        m_nExtraSpaceBefore = e;
    }

protected:
    INT m_nExtentCurrent;
    INT m_nExtentMin;
    INT m_nExtentMax;
    INT m_nExtraSpaceAfter;
    INT m_nExtraSpaceBefore;
};

// Proportional width factor used when columns fit the window.
template <class T> class CExtGCP : public T
{
public:
    explicit CExtGCP(CExtGridDataProvider* pDataProvider = NULL) : T(pDataProvider), m_lfExtentPercent(0.5) {}

    // The factor is stored without a range check, so a zero or negative value reaches whoever
    // reads it.
    bool AccessProportion(double& lfValue, bool bGet) override
    {
        if (bGet)
            lfValue = m_lfExtentPercent;
        else
            m_lfExtentPercent = lfValue;
        return true;
    }

    void CopyFrom(const CExtGridCell& other) override
    {
        T::CopyFrom(other);
        double lf = 0.0;
        // A source without a factor leaves the present one in place, which is the default 0.5 in a
        // new cell.
        if (const_cast<CExtGridCell&>(other).AccessProportion(lf, true))
            m_lfExtentPercent = lf;
    }

    void Serialize(CArchive& ar) override
    {
        T::Serialize(ar);
        // The factor takes 8 bytes after the base's data, as a raw double.
        if (ar.IsStoring())
            ar << m_lfExtentPercent;
        else
            ar >> m_lfExtentPercent;
    }

protected:
    double m_lfExtentPercent;
};
