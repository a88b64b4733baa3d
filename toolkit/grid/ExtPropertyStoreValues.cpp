// Property values as texts: joined and common texts, compound parsing, the
// modified state and resets.
#include "ExtPropertyGrid.h"
#include "foundation/ResourceManager.h"

namespace
{
// Turns property values into text and back. A plain value reads its texts from a default and an
// active cell. A compound joins the texts of its parts and keeps copies of the result in two cells
// of its own, so a changed part calls for an update of the compound and its ancestors. Parsing
// runs the other way and hands one token to each part in order. A mixed compound shows a text its
// sources agree on and passes parsed text on to them.
const TCHAR kTrimDefault[] = _T(" \r\n\t");

// A missing cell reads as empty text. The marker bit is put back after the read, so the cell is
// left as it was found.
CString CellText(CExtGridCell* pCell, bool bActive)
{
    CString sText;
    if (pCell == NULL)
        return sText;
    // The mixed marker must not change what the cell says.
    DWORD dwMarker = bActive ? (pCell->GetStyleEx() & 8) : 0;
    if (dwMarker)
        pCell->ModifyStyleEx(0, dwMarker);
    pCell->GetText(sText);
    if (dwMarker)
        pCell->ModifyStyleEx(dwMarker, 0);
    sText.Trim(kTrimDefault);
    return sText;
}

void ItemText(CExtPropertyItem* pItem, CString& sText, bool bActive)
{
    if (bActive)
        pItem->ActiveTextGet(sText);
    else
        pItem->DefaultTextGet(sText);
}

} // namespace

// The result is never empty; with an empty separator NextToken would take a whole list as one
// token.
CString CExtPropertyItem::GetListSeparator()
{
    TCHAR sz[5] = {};
    if (g_ResourceManagerHolder->GetLocaleInfo(LOCALE_SLIST, sz, 4) <= 0 || sz[0] == 0)
        return _T(";");
    return sz;
}

// Children without values are left out, while one with values and an empty text still gets its
// place once the text has begun: "10", "" and "20" with ";" become "10; ; 20".
void CExtPropertyItem::JoinChildTexts(CString& sText, bool bActive)
{
    sText.Empty();
    CString sSeparator = GetListSeparator();
    for (INT i = 0; i < ItemGetCount(); i++)
    {
        CExtPropertyItem* pChild = ItemGetAt(i);
        if (!pChild->HasValues())
            continue;
        CString sChild;
        ItemText(pChild, sChild, bActive);
        if (!sText.IsEmpty())
            sText += sSeparator + _T(" ");
        sText += sChild;
    }
}

void CExtPropertyItem::DefaultTextGet(CString& sText)
{
    JoinChildTexts(sText, false);
}

void CExtPropertyItem::ActiveTextGet(CString& sText)
{
    JoinChildTexts(sText, true);
}

// --- plain values ------------------------------------------------------------

void CExtPropertyValue::DefaultTextGet(CString& sText)
{
    sText = CellText(m_pCellDefault, false);
}

void CExtPropertyValue::ActiveTextGet(CString& sText)
{
    sText = CellText(m_pCellActive, true);
}

// Copies into the existing active cell instead of replacing the object. If either cell is missing,
// nothing happens.
void CExtPropertyValue::ActiveValueAssign(const CExtGridCell* pCell)
{
    if (pCell == NULL || m_pCellActive == NULL)
        return;
    m_pCellActive->CopyFrom(*pCell);
    m_pCellActive->ModifyStyleEx(4, 0);
}

// A value lacking one of its two cells counts as unmodified.
bool CExtPropertyValue::IsModified()
{
    return m_pCellDefault != NULL && m_pCellActive != NULL && m_pCellDefault->Compare(*m_pCellActive, 0xB0000) != 0;
}

// Climbs to the root and skips ancestors that aren't compounds, where CellUpdateParents stops at
// the first such one.
void CExtPropertyValue::UpdateCompoundAncestors()
{
    for (CExtPropertyItem* pUp = ParentGet(); pUp != NULL; pUp = pUp->ParentGet())
    {
        CExtPropertyValueCompound* pCompound = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, pUp);
        CExtGridCell* pCell = pCompound != NULL ? pCompound->ActiveCellGet() : NULL;
        if (pCell == NULL)
            continue;
        CString sText;
        pCompound->ActiveTextGet(sText);
        pCell->SetText(sText);
    }
}

// False means there is no default to go back to. The ancestors come after the copy, because they
// join the new active text.
bool CExtPropertyValue::ResetToDefault()
{
    if (m_pCellDefault == NULL)
        return false;
    ActiveValueAssign(m_pCellDefault);
    UpdateCompoundAncestors();
    return true;
}

// --- compound values ---------------------------------------------------------

CExtPropertyValueCompound::CExtPropertyValueCompound(LPCTSTR sName) : CExtPropertyValue(sName) {}

CExtPropertyValueCompound::~CExtPropertyValueCompound()
{
    RemoveAllChildren();
}

CExtPropertyItem::ItemArray* CExtPropertyValueCompound::Children() const
{
    return &m_arrParts;
}

// A compound without parts, or with none that hold values, answers false, and JoinChildTexts then
// leaves it out of its parent's text.
bool CExtPropertyValueCompound::HasValues() const
{
    for (INT i = 0; i < ItemGetCount(); i++)
        if (ItemGetAt(i)->HasValues())
            return true;
    return false;
}

CExtGridCell* CExtPropertyValueCompound::CompoundCellGet(bool bActive)
{
    CExtGridCell*& pSlot = bActive ? m_pCellActive : m_pCellDefault;
    if (pSlot != NULL)
        return pSlot;
    pSlot = new CExtPropertyGridCellCompound;
    // The slot must be filled before this point: the update asks for the same cell through
    // ActiveCellGet or DefaultCellGet, and an empty slot would make it create cells without end.
    if (bActive)
        ActiveCellUpdate();
    else
        DefaultCellUpdate();
    return pSlot;
}

CExtGridCell* CExtPropertyValueCompound::DefaultCellGet()
{
    return CompoundCellGet(false);
}

CExtGridCell* CExtPropertyValueCompound::ActiveCellGet()
{
    return CompoundCellGet(true);
}

// Bypasses the cell reading of CExtPropertyValue: the compound's cell is filled from this text, so
// the text has to come from the parts.
void CExtPropertyValueCompound::DefaultTextGet(CString& sText)
{
    CExtPropertyItem::DefaultTextGet(sText);
}

void CExtPropertyValueCompound::ActiveTextGet(CString& sText)
{
    CExtPropertyItem::ActiveTextGet(sText);
}

// Sets this compound's cell only; the ancestors need DefaultCellUpdateParents.
void CExtPropertyValueCompound::DefaultCellUpdate()
{
    CString sText;
    DefaultTextGet(sText);
    if (CExtGridCell* pCell = DefaultCellGet())
        pCell->SetText(sText);
}

void CExtPropertyValueCompound::ActiveCellUpdate()
{
    CString sText;
    ActiveTextGet(sText);
    if (CExtGridCell* pCell = ActiveCellGet())
        pCell->SetText(sText);
}

// Takes only items derived from CExtPropertyValue. A position below 0 or past the end means
// append: with 3 parts, -1 and 7 both become 3.
bool CExtPropertyValueCompound::ItemInsert(CExtPropertyItem* pItem, INT nPos)
{
    if (pItem == NULL || !pItem->IsKindOf(RUNTIME_CLASS(CExtPropertyValue)))
        return false;
    if (nPos < 0 || nPos > (INT)m_arrParts.GetSize())
        nPos = (INT)m_arrParts.GetSize();
    pItem->ParentSet(this);
    m_arrParts.InsertAt(nPos, pItem);
    DefaultCellUpdate();
    ActiveCellUpdate();
    return true;
}

bool CExtPropertyValueCompound::ItemRemove(INT nFirst, INT nCount)
{
    bool bRemoved = CExtPropertyValue::ItemRemove(nFirst, nCount);
    if (bRemoved)
    {
        DefaultCellUpdate();
        ActiveCellUpdate();
    }
    return bRemoved;
}

bool CExtPropertyValueCompound::IsModified()
{
    return CExtPropertyItem::IsModified();
}

bool CExtPropertyValueCompound::ResetToDefault()
{
    if (!CExtPropertyItem::ResetToDefault())
        return false;
    // Copies the default cell over the active one and refreshes the ancestors. Without a default
    // cell it does nothing, and its result doesn't change the answer.
    CExtPropertyValue::ResetToDefault();
    return true;
}

// Returns how many characters are used up, separator included, so the caller can step on by that
// much. For "10 ; 20" with ";" the token is "10" and the result 4; the rest, " 20", gives "20" and
// uses 3. sText must not be NULL.
INT CExtPropertyValueCompound::NextToken(LPCTSTR sText, CString& sToken, LPCTSTR sSeparator, LPCTSTR sTrim)
{
    sToken.Empty();
    // NULL selects the default blanks; an empty sTrim turns this trimming off.
    LPCTSTR sCut = sTrim != NULL ? sTrim : kTrimDefault;
    LPCTSTR pFound = (sSeparator != NULL && *sSeparator != 0) ? _tcsstr(sText, sSeparator) : NULL;
    if (pFound == NULL)
    {
        sToken = sText;
        if (!sToken.IsEmpty() && *sCut != 0)
            sToken.Trim(sCut);
        return lstrlen(sText);
    }
    INT n = (INT)(pFound - sText);
    sToken = CString(sText, n);
    if (!sToken.IsEmpty())
    {
        if (*sCut != 0)
            sToken.Trim(sCut);
        // Trim takes the separator as a set of characters, which matters for longer ones: with ",
        // " the text ",1, 2" is cut to ",1" and then becomes "1".
        sToken.Trim(sSeparator);
    }
    return n + lstrlen(sSeparator);
}

// Returns the number of characters used, without the token that failed: "1;x;3" with x refused
// returns 2 and reports the second part. The first part keeps its new text unless bVerifyOnly is
// set. The compound's own cell isn't updated here; that is left to the caller.
INT CExtPropertyValueCompound::TextParse(LPCTSTR sText, bool bActive, bool bVerifyOnly, CExtPropertyItem** ppFailed,
                                         LPCTSTR sSeparator, LPCTSTR sTrim)
{
    if (ppFailed)
        *ppFailed = NULL;
    if (sText == NULL)
        return 0;
    CString strSeparator = sSeparator != NULL ? CString(sSeparator).Left(8) : GetListSeparator();
    LPCTSTR p = sText;
    // Ends when parts or text run out: "1;2" leaves a third part as it was, and text beyond the
    // last part stays out of the returned count.
    for (INT i = 0; i < (INT)m_arrParts.GetSize() && *p != 0; i++)
    {
        CExtPropertyItem* pPart = m_arrParts[i];
        CExtPropertyValueCompound* pCompound = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, pPart);
        if (pCompound != NULL)
        {
            CExtPropertyItem* pFailed = NULL;
            p += pCompound->TextParse(p, bActive, bVerifyOnly, &pFailed, NULL, NULL);
            if (ppFailed)
                *ppFailed = pFailed;
            CExtGridCell* pCell = bActive ? pPart->ActiveCellGet() : pPart->DefaultCellGet();
            if (pFailed != NULL || pCell == NULL)
                break;
            // The nested call wrote to the parts but not to the nested compound's own cell, so its
            // joined text is rebuilt here.
            if (!bVerifyOnly)
            {
                CString sPart;
                ItemText(pPart, sPart, bActive);
                pCell->SetText(sPart);
            }
            continue;
        }
        CString sToken;
        INT nUsed = NextToken(p, sToken, strSeparator, sTrim);
        CExtGridCell* pCell = bActive ? pPart->ActiveCellGet() : pPart->DefaultCellGet();
        if (pCell == NULL)
            break;
        if (FAILED(pCell->ParseText(sToken)))
        {
            if (ppFailed)
                *ppFailed = pPart;
            break;
        }
        if (!bVerifyOnly)
            pCell->SetText(sToken);
        p += nUsed;
    }
    return (INT)(p - sText);
}

INT CExtPropertyValueCompound::DefaultTextParse(LPCTSTR sText, bool bVerifyOnly, CExtPropertyItem** ppFailed,
                                                LPCTSTR sSeparator, LPCTSTR sTrim)
{
    return TextParse(sText, false, bVerifyOnly, ppFailed, sSeparator, sTrim);
}

INT CExtPropertyValueCompound::ActiveTextParse(LPCTSTR sText, bool bVerifyOnly, CExtPropertyItem** ppFailed,
                                               LPCTSTR sSeparator, LPCTSTR sTrim)
{
    return TextParse(sText, true, bVerifyOnly, ppFailed, sSeparator, sTrim);
}

// Leaves this compound's own cell alone and ends at the first ancestor that isn't a compound.
void CExtPropertyValueCompound::CellUpdateParents(bool bActive)
{
    for (CExtPropertyItem* pUp = ParentGet(); pUp != NULL; pUp = pUp->ParentGet())
    {
        CExtPropertyValueCompound* pCompound = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, pUp);
        if (pCompound == NULL)
            break;
        CExtGridCell* pCell = bActive ? pCompound->ActiveCellGet() : pCompound->DefaultCellGet();
        if (pCell == NULL)
            break;
        CString sText;
        ItemText(pCompound, sText, bActive);
        pCell->SetText(sText);
    }
}

void CExtPropertyValueCompound::DefaultCellUpdateParents()
{
    CellUpdateParents(false);
}

void CExtPropertyValueCompound::ActiveCellUpdateParents()
{
    CellUpdateParents(true);
}

// --- mixed values ------------------------------------------------------------

void CExtPropertyValueMixed::DefaultTextGet(CString& sText)
{
    CExtPropertyItem::DefaultTextGet(sText);
}

void CExtPropertyValueMixed::ActiveTextGet(CString& sText)
{
    CExtPropertyItem::ActiveTextGet(sText);
}

void CExtPropertyValueMixed::ActiveValueAssign(const CExtGridCell* pCell)
{
    for (INT i = 0; i < (INT)m_arrSources.GetSize(); i++)
        m_arrSources[i]->ActiveValueAssign(pCell);
}

bool CExtPropertyValueMixed::IsModified()
{
    return CExtPropertyItem::IsModified();
}

bool CExtPropertyValueMixed::ResetToDefault()
{
    return CExtPropertyItem::ResetToDefault();
}

// Two differing texts end the search with an empty result: "3; 4" twice gives "3; 4", but "3; 4"
// and "3; 5" give nothing.
void CExtPropertyValueMixedCompound::CommonText(CString& sText, bool bActive)
{
    sText.Empty();
    bool bStarted = false;
    for (INT i = 0; i < ItemGetCount(); i++)
    {
        CExtPropertyItem* pChild = ItemGetAt(i);
        if (!pChild->HasValues())
            continue;
        CString sChild;
        ItemText(pChild, sChild, bActive);
        if (!bStarted || sText.IsEmpty())
        {
            sText = sChild;
            bStarted = true;
            continue;
        }
        if (sChild != sText)
        {
            sText.Empty();
            return;
        }
    }
}

void CExtPropertyValueMixedCompound::DefaultTextGet(CString& sText)
{
    CommonText(sText, false);
}

void CExtPropertyValueMixedCompound::ActiveTextGet(CString& sText)
{
    CommonText(sText, true);
}

bool CExtPropertyValueMixedCompound::IsModified()
{
    return CExtPropertyItem::IsModified();
}

// The mixed parts are reset only after the base item's reset succeeded; their own results aren't
// looked at.
bool CExtPropertyValueMixedCompound::ResetToDefault()
{
    if (!CExtPropertyItem::ResetToDefault())
        return false;
    for (INT i = 0; i < MixedPartGetCount(); i++)
        MixedPartGetAt(i)->ResetToDefault();
    return true;
}

// Each compound source gets the whole text, even after another one failed. The count and the
// failed part come from the first compound source, tracked by a flag because children before it
// may be skipped. Without such a source the result is 0.
INT CExtPropertyValueMixedCompound::SourcesTextParse(LPCTSTR sText, bool bActive, bool bVerifyOnly,
                                                     CExtPropertyItem** ppFailed, LPCTSTR sSeparator, LPCTSTR sTrim)
{
    INT nFirst = 0;
    bool bFirst = true;
    for (INT i = 0; i < ItemGetCount(); i++)
    {
        CExtPropertyValueCompound* pSource = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, ItemGetAt(i));
        if (pSource == NULL)
            continue;
        CExtPropertyItem** ppReport = bFirst ? ppFailed : NULL;
        INT n = bActive ? pSource->ActiveTextParse(sText, bVerifyOnly, ppReport, sSeparator, sTrim)
                        : pSource->DefaultTextParse(sText, bVerifyOnly, ppReport, sSeparator, sTrim);
        if (bFirst)
            nFirst = n;
        bFirst = false;
    }
    return nFirst;
}

INT CExtPropertyValueMixedCompound::DefaultTextParse(LPCTSTR sText, bool bVerifyOnly, CExtPropertyItem** ppFailed,
                                                     LPCTSTR sSeparator, LPCTSTR sTrim)
{
    return SourcesTextParse(sText, false, bVerifyOnly, ppFailed, sSeparator, sTrim);
}

INT CExtPropertyValueMixedCompound::ActiveTextParse(LPCTSTR sText, bool bVerifyOnly, CExtPropertyItem** ppFailed,
                                                    LPCTSTR sSeparator, LPCTSTR sTrim)
{
    return SourcesTextParse(sText, true, bVerifyOnly, ppFailed, sSeparator, sTrim);
}

// Each source climbs its own chain of ancestors; the parents of the mixed compound itself aren't
// touched.
void CExtPropertyValueMixedCompound::DefaultCellUpdateParents()
{
    for (INT i = 0; i < ItemGetCount(); i++)
        if (CExtPropertyValueCompound* pSource = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, ItemGetAt(i)))
            pSource->DefaultCellUpdateParents();
}

void CExtPropertyValueMixedCompound::ActiveCellUpdateParents()
{
    for (INT i = 0; i < ItemGetCount(); i++)
        if (CExtPropertyValueCompound* pSource = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, ItemGetAt(i)))
            pSource->ActiveCellUpdateParents();
}
