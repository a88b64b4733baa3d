// The property store: a tree of named categories and values. A value holds
// two grid cells, the default and the active one; a compound value is made
// of part values and shows their texts joined. Mixed values stand for the
// same-named value of several source stores (Combine, then PruneMixed), so
// the values common to several objects are shown and edited together. The
// store keeps itself in an archive; mixed values are views and refuse to.
//
// Ownership: containers own their children, values own their cells (heap
// cells, taken over or cloned); mixed values own nothing of their sources.
#pragma once

#include <afxtempl.h>

class CExtGridCell;
class CExtPropertyStore;
class CExtPropertyGridWndBase;
class CExtPropertyGridOwner;
class CExtTreeGridCellNode;
typedef CExtTreeGridCellNode* HTREEITEMGRID;

class CExtPropertyItem : public CObject
{
    DECLARE_SERIAL(CExtPropertyItem)
public:
    typedef CTypedPtrArray<CPtrArray, CExtPropertyItem*> ItemArray;
    typedef CTypedPtrList<CPtrList, CExtPropertyItem*> ItemList;
    // Answers true to go on.
    typedef bool (*EnumProc)(CExtPropertyItem* pItem, LPVOID pCookie);

    explicit CExtPropertyItem(LPCTSTR sName = NULL);
    ~CExtPropertyItem() override;

    void Serialize(CArchive& ar) override;
    virtual bool HasValues() const;
    virtual void Delete();
    virtual void OnChildRemoved(CExtPropertyItem* pChild);
    virtual bool IsDefaultValueMixed() const;
    virtual bool IsActiveValueMixed() const;
    virtual void Combine(CExtPropertyItem* pOther);
    virtual void PruneMixed(INT nMinSourceCount);
    // The number of items the callback answered true for.
    virtual INT Enumerate(EnumProc pCallback, LPVOID pCookie, bool bIncludeSelf, bool bRecurse, bool* pStop = NULL);
    virtual INT IndexGetFor(LPVOID pIgnored);
    virtual INT IndexGet() const;
    virtual void IndexSet(INT nIndex);
    virtual INT UserValueGet() const;
    virtual void UserValueSet(INT nValue);
    virtual bool IsExpanded() const;
    virtual void SetExpanded(bool bExpanded);
    virtual bool IsStateFlagOnPath(bool bCheckAncestors) const;
    virtual void SetStateFlagDeep(bool bRecurse, bool bSet);
    virtual bool GetStateFlag() const;
    virtual void SetStateFlag(bool bSet);
    virtual CString NameGet() const;
    virtual void NameSet(LPCTSTR sName);
    virtual void DefaultFromActive();
    virtual void ActiveFromDefault();
    virtual CExtGridCell* DefaultCellGet();
    // Without bClone the cell is taken over.
    virtual bool DefaultCellSet(CExtGridCell* pCell, bool bClone = true);
    virtual CExtGridCell* ActiveCellGet();
    virtual bool ActiveCellSet(CExtGridCell* pCell, bool bClone = true);
    virtual void ActiveValueAssign(const CExtGridCell* pCell);
    virtual CString DescriptionGet() const;
    virtual void DescriptionSet(LPCTSTR sDescription);
    virtual CExtPropertyStore* StoreGet();
    virtual CExtPropertyItem* ParentGet() const;
    virtual void ParentSet(CExtPropertyItem* pParent);
    virtual INT ItemGetCount() const;
    virtual CExtPropertyItem* ItemGetAt(INT nIndex) const;
    // Searches after nPos (from 0 when negative); nPos gets the index found,
    // or the count when none is.
    virtual CExtPropertyItem* ItemFindByName(LPCTSTR sName, INT& nPos, CRuntimeClass* pClass = NULL) const;
    // A position outside 0..count is the end.
    virtual bool ItemInsert(CExtPropertyItem* pItem, INT nPos = -1);
    // A negative count removes all from nFirst.
    virtual bool ItemRemove(INT nFirst = 0, INT nCount = -1);
    // The row registration's answer.
    virtual bool SyncGridRow(CExtPropertyGridWndBase& wndGrid, HTREEITEMGRID hItem, LONG nColNo, CExtGridCell* pCell);
    virtual void CollectItems(ItemList& list, bool bIncludeSelf, bool bAddTail = true);
    virtual void DefaultTextGet(CString& sText);
    virtual void ActiveTextGet(CString& sText);
    virtual bool IsModified();
    virtual bool ResetToDefault();

    // Flag bits.
    enum
    {
        FLAG_EXPANDED = 0x01,
        FLAG_STATE = 0x02,
    };

    // The separator of the texts of several values: the locale's list
    // separator, ";" when it has none.
    static CString GetListSeparator();

protected:
    // The children array of a container, null for others.
    virtual ItemArray* Children() const;
    // Finding and removing in one array by the rules of the children.
    static CExtPropertyItem* FindInArray(const ItemArray& arr, LPCTSTR sName, INT& nPos, CRuntimeClass* pClass);
    // Each removed item goes to pOwner's base OnChildRemoved when bDelete.
    static bool RemoveFromArray(ItemArray& arr, INT nFirst, INT nCount, CExtPropertyItem* pOwner, bool bDelete);
    // Every child removed through OnChildRemoved, without any virtual
    // follow-up (destructors).
    void RemoveAllChildren();
    // The texts of the children that have values, joined by the separator.
    void JoinChildTexts(CString& sText, bool bActive);

    CExtPropertyItem* m_pParent;
    CString m_strName;
    CString m_strDescription;
    DWORD m_dwFlags;
    INT m_nIndex;
    INT m_nUserValue;
};

class CExtPropertyValue : public CExtPropertyItem
{
    DECLARE_SERIAL(CExtPropertyValue)
public:
    explicit CExtPropertyValue(LPCTSTR sName = NULL, CExtGridCell* pActive = NULL, CExtGridCell* pDefault = NULL,
                               bool bCloneActive = true, bool bCloneDefault = true);
    ~CExtPropertyValue() override;

    void DefaultFromActive() override;
    void ActiveFromDefault() override;
    CExtGridCell* DefaultCellGet() override;
    bool DefaultCellSet(CExtGridCell* pCell, bool bClone = true) override;
    CExtGridCell* ActiveCellGet() override;
    bool ActiveCellSet(CExtGridCell* pCell, bool bClone = true) override;
    void ActiveValueAssign(const CExtGridCell* pCell) override;
    void DefaultTextGet(CString& sText) override;
    void ActiveTextGet(CString& sText) override;
    bool IsModified() override;
    bool ResetToDefault() override;

protected:
    static bool CellSet(CExtGridCell*& pSlot, CExtGridCell* pCell, bool bClone);
    // Each enclosing compound value's active cell follows its text.
    void UpdateCompoundAncestors();

    CExtGridCell* m_pCellDefault;
    CExtGridCell* m_pCellActive;
};

class CExtPropertyCategory : public CExtPropertyItem
{
    DECLARE_SERIAL(CExtPropertyCategory)
public:
    explicit CExtPropertyCategory(LPCTSTR sName = NULL);
    ~CExtPropertyCategory() override;

    bool HasValues() const override;
    void Combine(CExtPropertyItem* pOther) override;
    void PruneMixed(INT nMinSourceCount) override;
    void SetExpanded(bool bExpanded) override;
    void SetStateFlagDeep(bool bRecurse, bool bSet) override;
    bool ItemInsert(CExtPropertyItem* pItem, INT nPos = -1) override;

protected:
    ItemArray* Children() const override;
    // Calls op on the parents of the items (and of mixed values' sources)
    // that belong elsewhere.
    void PropagateToForeignParents(void (*op)(CExtPropertyItem*, bool), bool bValue);

    mutable ItemArray m_arrItems;
};

class CExtPropertyStore : public CExtPropertyCategory
{
    DECLARE_SERIAL(CExtPropertyStore)
public:
    explicit CExtPropertyStore(LPCTSTR sName = NULL);
};

class CExtPropertyValueCompound : public CExtPropertyValue
{
    DECLARE_SERIAL(CExtPropertyValueCompound)
public:
    explicit CExtPropertyValueCompound(LPCTSTR sName = NULL);
    ~CExtPropertyValueCompound() override;

    bool HasValues() const override;
    CExtGridCell* DefaultCellGet() override;
    CExtGridCell* ActiveCellGet() override;
    bool ItemInsert(CExtPropertyItem* pItem, INT nPos = -1) override;
    bool ItemRemove(INT nFirst = 0, INT nCount = -1) override;
    void DefaultTextGet(CString& sText) override;
    void ActiveTextGet(CString& sText) override;
    bool IsModified() override;
    bool ResetToDefault() override;

    virtual void DefaultCellUpdate();
    virtual void ActiveCellUpdate();
    virtual void SyncGrid(CExtPropertyGridWndBase& wndGrid, bool bReset, bool bDeep);
    virtual void SyncAllGrids(CExtPropertyGridOwner& owner, bool bReset, bool bDeep);
    // The position in sText where parsing stopped. sSeparator null: the list
    // separator; sTrim null: " \r\n\t".
    virtual INT DefaultTextParse(LPCTSTR sText, bool bVerifyOnly = false, CExtPropertyItem** ppFailed = NULL,
                                 LPCTSTR sSeparator = NULL, LPCTSTR sTrim = NULL);
    virtual INT ActiveTextParse(LPCTSTR sText, bool bVerifyOnly = false, CExtPropertyItem** ppFailed = NULL,
                                LPCTSTR sSeparator = NULL, LPCTSTR sTrim = NULL);
    virtual void DefaultCellUpdateParents();
    virtual void ActiveCellUpdateParents();

    // The next token of sText and the position after it.
    static INT NextToken(LPCTSTR sText, CString& sToken, LPCTSTR sSeparator, LPCTSTR sTrim);

protected:
    ItemArray* Children() const override;
    INT TextParse(LPCTSTR sText, bool bActive, bool bVerifyOnly, CExtPropertyItem** ppFailed, LPCTSTR sSeparator,
                  LPCTSTR sTrim);
    CExtGridCell* CompoundCellGet(bool bActive);
    void CellUpdateParents(bool bActive);

    mutable ItemArray m_arrParts;
};

class CExtPropertyValueMixed : public CExtPropertyValue
{
    DECLARE_DYNCREATE(CExtPropertyValueMixed)
public:
    explicit CExtPropertyValueMixed(LPCTSTR sName = NULL);
    ~CExtPropertyValueMixed() override;

    void Serialize(CArchive& ar) override;
    bool HasValues() const override;
    void OnChildRemoved(CExtPropertyItem* pChild) override;
    void Combine(CExtPropertyItem* pOther) override;
    void PruneMixed(INT nMinSourceCount) override;
    INT IndexGet() const override;
    void IndexSet(INT nIndex) override;
    void SetExpanded(bool bExpanded) override;
    void DefaultFromActive() override;
    void ActiveFromDefault() override;
    CExtGridCell* DefaultCellGet() override;
    bool DefaultCellSet(CExtGridCell* pCell, bool bClone = true) override;
    CExtGridCell* ActiveCellGet() override;
    bool ActiveCellSet(CExtGridCell* pCell, bool bClone = true) override;
    void ActiveValueAssign(const CExtGridCell* pCell) override;
    bool ItemInsert(CExtPropertyItem* pItem, INT nPos = -1) override;
    bool SyncGridRow(CExtPropertyGridWndBase& wndGrid, HTREEITEMGRID hItem, LONG nColNo, CExtGridCell* pCell) override;
    void CollectItems(ItemList& list, bool bIncludeSelf, bool bAddTail = true) override;
    void DefaultTextGet(CString& sText) override;
    void ActiveTextGet(CString& sText) override;
    bool IsModified() override;
    bool ResetToDefault() override;

protected:
    ItemArray* Children() const override;
    bool SourcesCellSet(CExtGridCell* pCell, bool bClone, bool bActive);

    mutable ItemArray m_arrSources;
};

class CExtPropertyValueMixedCompound : public CExtPropertyValueMixed
{
    DECLARE_DYNCREATE(CExtPropertyValueMixedCompound)
public:
    explicit CExtPropertyValueMixedCompound(LPCTSTR sName = NULL);
    ~CExtPropertyValueMixedCompound() override;

    void Combine(CExtPropertyItem* pOther) override;
    bool ItemInsert(CExtPropertyItem* pItem, INT nPos = -1) override;
    void DefaultTextGet(CString& sText) override;
    void ActiveTextGet(CString& sText) override;
    bool IsModified() override;
    bool ResetToDefault() override;

    // The mixed parts, managed as the children are.
    virtual INT MixedPartGetCount() const;
    virtual CExtPropertyValueMixed* MixedPartGetAt(INT nIndex) const;
    virtual CExtPropertyValueMixed* MixedPartFindByName(LPCTSTR sName, INT& nPos, CRuntimeClass* pClass = NULL) const;
    virtual bool MixedPartInsert(CExtPropertyValueMixed* pPart, INT nPos = -1);
    virtual bool MixedPartRemove(INT nFirst = 0, INT nCount = -1);
    virtual INT DefaultTextParse(LPCTSTR sText, bool bVerifyOnly = false, CExtPropertyItem** ppFailed = NULL,
                                 LPCTSTR sSeparator = NULL, LPCTSTR sTrim = NULL);
    virtual INT ActiveTextParse(LPCTSTR sText, bool bVerifyOnly = false, CExtPropertyItem** ppFailed = NULL,
                                LPCTSTR sSeparator = NULL, LPCTSTR sTrim = NULL);
    virtual void DefaultCellUpdateParents();
    virtual void ActiveCellUpdateParents();
    virtual void SyncGrid(CExtPropertyGridWndBase& wndGrid, bool bReset, bool bDeep);
    virtual void SyncAllGrids(CExtPropertyGridOwner& owner, bool bReset, bool bDeep);

protected:
    void CommonText(CString& sText, bool bActive);
    INT SourcesTextParse(LPCTSTR sText, bool bActive, bool bVerifyOnly, CExtPropertyItem** ppFailed, LPCTSTR sSeparator,
                         LPCTSTR sTrim);

    ItemArray m_arrMixedParts;
};
