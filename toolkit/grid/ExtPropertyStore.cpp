// The property store model: items, containers, combining and pruning, the
// stored form.
#include "ExtPropertyStore.h"

#include "ExtArchiveBytes.h"
#include "ExtGridCell.h"

// Holds a tree of named property items, merges several such trees into one combined view, and
// reads and writes the tree through an archive. The base item does the shared work through the
// virtual Children array, so each container type only supplies its own array and rules of
// ownership. A category owns its children and deletes them, while a mixed value merely points at
// sources that stay in their own stores and keep their own parents. Combine is called once for
// each store to be merged, and PruneMixed afterwards drops values found in too few of them.
// Setting cells, index or expansion on the view is passed on to the sources.
IMPLEMENT_SERIAL(CExtPropertyItem, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPropertyValue, CExtPropertyItem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPropertyCategory, CExtPropertyItem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPropertyStore, CExtPropertyCategory, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPropertyValueCompound, CExtPropertyValue, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNCREATE(CExtPropertyValueMixed, CExtPropertyValue)
IMPLEMENT_DYNCREATE(CExtPropertyValueMixedCompound, CExtPropertyValueMixed)

namespace
{
// Stored flag bits.
enum
{
    // These bits are written to archives, so changing a value makes data already stored read back
    // wrongly.
    STORED_DEFAULT = 0x1,
    STORED_ACTIVE = 0x2,
    STORED_EXPANDED = 0x4,
    STORED_STATE = 0x8,
};
// The least a stored child takes: a class reference (2 bytes), two empty
// strings (1 each), four 32-bit fields.
const ULONGLONG kMinStoredChild = 2 + 1 + 1 + 4 * 4;

CExtPropertyItem* FindOrNull(const CExtPropertyItem& item, LPCTSTR sName, CRuntimeClass* pClass)
{
    // Starts from -1, which makes the search begin at the first child; the position found is
    // dropped.
    INT nPos = -1;
    return item.ItemFindByName(sName, nPos, pClass);
}

bool IsCompound(const CExtPropertyItem* pItem)
{
    return pItem->IsKindOf(RUNTIME_CLASS(CExtPropertyValueCompound));
}

// The default or active cell of a child for the mixed test; null for a category.
CExtGridCell* CellForMixedTest(CExtPropertyItem* pChild, bool bActive)
{
    if (pChild->IsKindOf(RUNTIME_CLASS(CExtPropertyCategory)))
        return NULL;
    return bActive ? pChild->ActiveCellGet() : pChild->DefaultCellGet();
}

// Compares each child with the first one only, which is enough: for the values 5, 5, 7 the third
// differs and the result is mixed. Fewer than two children cannot differ. A child without a cell,
// such as a category, counts as mixed.
bool ChildrenMixed(const CExtPropertyItem& item, bool bActive)
{
    INT nCount = item.ItemGetCount();
    if (nCount < 2)
        return false;
    CExtGridCell* pFirst = CellForMixedTest(item.ItemGetAt(0), bActive);
    if (pFirst == NULL)
        return true;
    for (INT i = 1; i < nCount; i++)
    {
        CExtGridCell* pCell = CellForMixedTest(item.ItemGetAt(i), bActive);
        if (pCell == NULL || pCell->Compare(*pFirst, 0x80000) != 0)
            return true;
    }
    return false;
}

void StoreCell(CArchive& ar, CExtGridCell* pCell)
{
    // The class goes in front of the cell's data so that LoadObject can create the right type.
    // Writer and reader have to keep this same order.
    ar.WriteClass(pCell->GetRuntimeClass());
    pCell->Serialize(ar);
}

// Reads a class and then an object of it. The class is checked against pBase before anything is
// created, which is what makes the callers' casts valid. The caller owns the result.
CObject* LoadObject(CArchive& ar, CRuntimeClass* pBase)
{
    CRuntimeClass* pClass = ar.ReadClass();
    if (pClass == NULL || !pClass->IsDerivedFrom(pBase))
        AfxThrowArchiveException(CArchiveException::badClass);
    CObject* pObject = pClass->CreateObject();
    if (pObject == NULL)
        AfxThrowArchiveException(CArchiveException::badClass);
    try
    {
        pObject->Serialize(ar);
    }
    catch (...)
    {
        // The half-read object has no owner yet, so it is deleted here before the exception goes
        // on to the caller.
        delete pObject;
        throw;
    }
    return pObject;
}

// This and SetStateDeepOf give member calls the plain function form that PropagateToForeignParents
// takes.
void SetExpandedOf(CExtPropertyItem* pItem, bool b)
{
    pItem->SetExpanded(b);
}

void SetStateDeepOf(CExtPropertyItem* pItem, bool b)
{
    pItem->SetStateFlagDeep(true, b);
}
} // namespace

// --- CExtPropertyItem --------------------------------------------------------

CExtPropertyItem::CExtPropertyItem(LPCTSTR sName)
    : m_pParent(NULL), m_strName(sName ? sName : _T("")), m_dwFlags(FLAG_EXPANDED | FLAG_STATE), m_nIndex(-1),
      m_nUserValue(0)
{
}

// Children cannot be released here: during this destructor Children() resolves to the base version
// and returns null. A container has to release its own in its own destructor.
CExtPropertyItem::~CExtPropertyItem() {}

// Null means the item cannot hold children; the counting, access and removal methods check for it.
CExtPropertyItem::ItemArray* CExtPropertyItem::Children() const
{
    return NULL;
}

// Releases the children through OnChildRemoved before emptying the array. What that does, delete
// or nothing, depends on the type.
void CExtPropertyItem::RemoveAllChildren()
{
    ItemArray* pArr = Children();
    if (pArr == NULL)
        return;
    for (INT i = 0; i < (INT)pArr->GetSize(); i++)
        OnChildRemoved(pArr->GetAt(i));
    pArr->RemoveAll();
}

// Stored order: name, description, user value, index, flag bits, default cell, active cell, child
// count, children. The flags come before the cells because they tell the reader which cells
// follow. Both halves of the method must change together.
void CExtPropertyItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        CExtGridCell* pDefault = DefaultCellGet();
        CExtGridCell* pActive = ActiveCellGet();
        DWORD dwStored = (pDefault ? STORED_DEFAULT : 0) | (pActive ? STORED_ACTIVE : 0) |
                         (IsExpanded() ? STORED_EXPANDED : 0) | (GetStateFlag() ? STORED_STATE : 0);
        ar << m_strName << m_strDescription << (LONG)m_nUserValue << (LONG)m_nIndex << dwStored;
        if (pDefault)
            StoreCell(ar, pDefault);
        if (pActive)
            StoreCell(ar, pActive);
        INT nCount = ItemGetCount();
        ar << (LONG)nCount;
        for (INT i = 0; i < nCount; i++)
        {
            CExtPropertyItem* pChild = ItemGetAt(i);
            ar.WriteClass(pChild->GetRuntimeClass());
            pChild->Serialize(ar);
        }
        return;
    }
    // Start 0 with count -1 removes every existing child, so loading replaces the contents instead
    // of adding to them.
    ItemRemove(0, -1);
    LONG nUser = 0, nIndex = 0, nCount = 0;
    DWORD dwStored = 0;
    ar >> m_strName >> m_strDescription >> nUser >> nIndex >> dwStored;
    m_nUserValue = nUser;
    m_nIndex = nIndex;
    // The default cell comes first, as it was written.
    static const DWORD kCellBits[2] = {STORED_DEFAULT, STORED_ACTIVE};
    for (int i = 0; i < 2; i++)
    {
        if ((dwStored & kCellBits[i]) == 0)
            continue;
        CExtGridCell* pCell = (CExtGridCell*)LoadObject(ar, RUNTIME_CLASS(CExtGridCell));
        // With false for cloning, a successful call takes over the loaded cell. An item type that
        // keeps no cells returns false, and the cell is deleted here instead.
        bool bTaken = i == 0 ? DefaultCellSet(pCell, false) : ActiveCellSet(pCell, false);
        if (!bTaken)
            delete pCell;
    }
    // Done while there are no children yet, so a container's override has nobody to pass the flag
    // on to; the children then load their own flags.
    SetExpanded((dwStored & STORED_EXPANDED) != 0);
    SetStateFlag((dwStored & STORED_STATE) != 0);
    ar >> nCount;
    // A count the archive cannot hold is damage: refuse it before allocating.
    if (nCount < 0 || (ULONGLONG)nCount * kMinStoredChild > ExtArchiveBytesLeft(ar))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // One stored child takes at least 2 + 1 + 1 + 16 = 20 bytes, so with 100 bytes left a count of
    // 5 passes the check above and 6 is refused. A child the container does not accept is deleted.
    for (LONG i = 0; i < nCount; i++)
    {
        CExtPropertyItem* pChild = (CExtPropertyItem*)LoadObject(ar, RUNTIME_CLASS(CExtPropertyItem));
        if (!ItemInsert(pChild, -1))
            delete pChild;
    }
}

bool CExtPropertyItem::HasValues() const
{
    return true;
}

// Allowed only for items created with new. The pointer is invalid after the call.
void CExtPropertyItem::Delete()
{
    delete this;
}

// The default for owning containers: the child is detached and then deleted. Mixed values override
// it, because their sources belong to someone else.
void CExtPropertyItem::OnChildRemoved(CExtPropertyItem* pChild)
{
    pChild->ParentSet(NULL);
    pChild->Delete();
}

bool CExtPropertyItem::IsDefaultValueMixed() const
{
    return ChildrenMixed(*this, false);
}

bool CExtPropertyItem::IsActiveValueMixed() const
{
    return ChildrenMixed(*this, true);
}

void CExtPropertyItem::Combine(CExtPropertyItem*) {}

void CExtPropertyItem::PruneMixed(INT) {}

// Visits items from the top down, each parent before its children, and returns how many the
// callback accepted. A false from the callback ends the whole walk and sets pStop. With self
// included, two children and one grandchild, a full walk returns 4. Without bRecurse only the item
// itself is offered, and only if bIncludeSelf is set.
INT CExtPropertyItem::Enumerate(EnumProc pCallback, LPVOID pCookie, bool bIncludeSelf, bool bRecurse, bool* pStop)
{
    if (pStop)
        *pStop = false;
    if (bIncludeSelf && !pCallback(this, pCookie))
    {
        if (pStop)
            *pStop = true;
        return 0;
    }
    INT nPassed = bIncludeSelf ? 1 : 0;
    if (!bRecurse)
        return nPassed;
    bool bStopped = false;
    for (INT i = 0; i < ItemGetCount() && !bStopped; i++)
    {
        CExtPropertyItem* pChild = ItemGetAt(i);
        if (!pCallback(pChild, pCookie))
        {
            bStopped = true;
            break;
        }
        // The 1 is the child just accepted, and the nested call leaves it out so that it is not
        // counted or called twice. A stop deeper down comes back through bStopped and ends this
        // loop too.
        nPassed += 1 + pChild->Enumerate(pCallback, pCookie, false, true, &bStopped);
    }
    if (pStop && bStopped)
        *pStop = true;
    return nPassed;
}

INT CExtPropertyItem::IndexGetFor(LPVOID)
{
    return IndexGet();
}

INT CExtPropertyItem::IndexGet() const
{
    return m_nIndex;
}

void CExtPropertyItem::IndexSet(INT nIndex)
{
    m_nIndex = nIndex;
}

INT CExtPropertyItem::UserValueGet() const
{
    return m_nUserValue;
}

void CExtPropertyItem::UserValueSet(INT nValue)
{
    m_nUserValue = nValue;
}

bool CExtPropertyItem::IsExpanded() const
{
    return (m_dwFlags & FLAG_EXPANDED) != 0;
}

void CExtPropertyItem::SetExpanded(bool bExpanded)
{
    m_dwFlags = bExpanded ? (m_dwFlags | FLAG_EXPANDED) : (m_dwFlags & ~FLAG_EXPANDED);
}

// With bCheckAncestors the flag has to be set here and on each ancestor up to the root; a single
// cleared one makes the result false.
bool CExtPropertyItem::IsStateFlagOnPath(bool bCheckAncestors) const
{
    if (!GetStateFlag())
        return false;
    return !(bCheckAncestors && m_pParent != NULL && !m_pParent->IsStateFlagOnPath(true));
}

// Children are reached through the virtual ItemGetAt, so for a mixed value the flag also lands on
// its sources in their own stores.
void CExtPropertyItem::SetStateFlagDeep(bool bRecurse, bool bSet)
{
    SetStateFlag(bSet);
    if (!bRecurse)
        return;
    for (INT i = 0; i < ItemGetCount(); i++)
        ItemGetAt(i)->SetStateFlagDeep(true, bSet);
}

bool CExtPropertyItem::GetStateFlag() const
{
    return (m_dwFlags & FLAG_STATE) != 0;
}

void CExtPropertyItem::SetStateFlag(bool bSet)
{
    m_dwFlags = bSet ? (m_dwFlags | FLAG_STATE) : (m_dwFlags & ~FLAG_STATE);
}

CString CExtPropertyItem::NameGet() const
{
    return m_strName;
}

void CExtPropertyItem::NameSet(LPCTSTR sName)
{
    // A null name is stored as an empty string. Items with empty names cannot be found by name.
    m_strName = sName ? sName : _T("");
}

void CExtPropertyItem::DefaultFromActive() {}

void CExtPropertyItem::ActiveFromDefault() {}

CExtGridCell* CExtPropertyItem::DefaultCellGet()
{
    return NULL;
}

bool CExtPropertyItem::DefaultCellSet(CExtGridCell*, bool)
{
    return false;
}

CExtGridCell* CExtPropertyItem::ActiveCellGet()
{
    return NULL;
}

bool CExtPropertyItem::ActiveCellSet(CExtGridCell*, bool)
{
    return false;
}

void CExtPropertyItem::ActiveValueAssign(const CExtGridCell*) {}

CString CExtPropertyItem::DescriptionGet() const
{
    return m_strDescription;
}

void CExtPropertyItem::DescriptionSet(LPCTSTR sDescription)
{
    m_strDescription = sDescription ? sDescription : _T("");
}

// Climbs to the topmost item and returns null if that is not a store, as with an item not yet
// inserted anywhere. Called on a source of a mixed value, it leads to the source's own store,
// since sources keep their parent.
CExtPropertyStore* CExtPropertyItem::StoreGet()
{
    CExtPropertyItem* pTop = this;
    while (pTop->ParentGet() != NULL)
        pTop = pTop->ParentGet();
    return DYNAMIC_DOWNCAST(CExtPropertyStore, pTop);
}

CExtPropertyItem* CExtPropertyItem::ParentGet() const
{
    return m_pParent;
}

void CExtPropertyItem::ParentSet(CExtPropertyItem* pParent)
{
    m_pParent = pParent;
}

// Zero for items that cannot hold children, so loops over the count need no separate check.
INT CExtPropertyItem::ItemGetCount() const
{
    ItemArray* pArr = Children();
    return pArr != NULL ? (INT)pArr->GetSize() : 0;
}

CExtPropertyItem* CExtPropertyItem::ItemGetAt(INT nIndex) const
{
    ItemArray* pArr = Children();
    if (pArr == NULL || nIndex < 0 || nIndex >= (INT)pArr->GetSize())
        return NULL;
    return pArr->GetAt(nIndex);
}

// Searches on from the position after nPos, so repeated calls step through equal names. With the
// names A, B, A and nPos -1, the first call finds 0 and the second finds 2; a third returns null.
// The comparison is case-sensitive, and a null or empty name finds nothing. pClass, if given, also
// accepts derived classes.
CExtPropertyItem* CExtPropertyItem::FindInArray(const ItemArray& arr, LPCTSTR sName, INT& nPos, CRuntimeClass* pClass)
{
    if (sName == NULL || *sName == 0)
        return NULL;
    INT nCount = (INT)arr.GetSize();
    // The previous hit was the last entry, so nothing is left to search; nPos is left as it is.
    if (nPos >= 0 && nPos >= nCount - 1)
        return NULL;
    for (INT i = nPos < 0 ? 0 : nPos + 1; i < nCount; i++)
    {
        CExtPropertyItem* pChild = arr[i];
        if (pClass != NULL && !pChild->IsKindOf(pClass))
            continue;
        CString strName = pChild->NameGet();
        if (!strName.IsEmpty() && strName == sName)
        {
            nPos = i;
            return pChild;
        }
    }
    // A search that runs to the end leaves the count in nPos, so a further call with it also finds
    // nothing.
    nPos = nCount;
    return NULL;
}

CExtPropertyItem* CExtPropertyItem::ItemFindByName(LPCTSTR sName, INT& nPos, CRuntimeClass* pClass) const
{
    ItemArray* pArr = Children();
    if (pArr == NULL)
        return NULL;
    return FindInArray(*pArr, sName, nPos, pClass);
}

bool CExtPropertyItem::ItemInsert(CExtPropertyItem*, INT)
{
    return false;
}

// Shared by containers that own their entries and those that do not. An empty array or a count of
// 0 succeeds without looking at nFirst; otherwise nFirst must be a valid index.
bool CExtPropertyItem::RemoveFromArray(ItemArray& arr, INT nFirst, INT nCount, CExtPropertyItem* pOwner, bool bDelete)
{
    INT nSize = (INT)arr.GetSize();
    if (nCount == 0 || nSize == 0)
        return true;
    if (nFirst < 0 || nFirst >= nSize)
        return false;
    // A negative count means up to the end, and one that is too large is cut. With 5 entries,
    // nFirst 3 and nCount 4, the entries 3 and 4 are removed.
    if (nCount < 0 || nCount > nSize - nFirst)
        nCount = nSize - nFirst;
    for (INT i = 0; i < nCount; i++)
    {
        // The qualified call bypasses the owner's override. A mixed compound needs this: its
        // override keeps the sources alive, but its mixed parts have to be deleted.
        if (bDelete)
            pOwner->CExtPropertyItem::OnChildRemoved(arr[nFirst + i]);
        else
            pOwner->OnChildRemoved(arr[nFirst + i]);
    }
    // The array shrinks only after the loop, so the indexes used above stay valid while the
    // children are released.
    arr.RemoveAt(nFirst, nCount);
    return true;
}

bool CExtPropertyItem::ItemRemove(INT nFirst, INT nCount)
{
    ItemArray* pArr = Children();
    return pArr != NULL && RemoveFromArray(*pArr, nFirst, nCount, this, false);
}

// With bAddTail parents come before their children; adding at the head yields the reverse order,
// children before parents.
void CExtPropertyItem::CollectItems(ItemList& list, bool bIncludeSelf, bool bAddTail)
{
    if (bIncludeSelf)
    {
        if (bAddTail)
            list.AddTail(this);
        else
            list.AddHead(this);
    }
    for (INT i = 0; i < ItemGetCount(); i++)
        ItemGetAt(i)->CollectItems(list, true, bAddTail);
}

// A plain item counts as modified as soon as one child is, at any depth through the recursion.
bool CExtPropertyItem::IsModified()
{
    for (INT i = 0; i < ItemGetCount(); i++)
        if (ItemGetAt(i)->IsModified())
            return true;
    return false;
}

// Returns whether there was anything to reset, so a caller can skip its update when the result is
// false.
bool CExtPropertyItem::ResetToDefault()
{
    if (!IsModified())
        return false;
    for (INT i = 0; i < ItemGetCount(); i++)
        ItemGetAt(i)->ResetToDefault();
    return true;
}

// --- CExtPropertyValue -------------------------------------------------------

CExtPropertyValue::CExtPropertyValue(LPCTSTR sName, CExtGridCell* pActive, CExtGridCell* pDefault, bool bCloneActive,
                                     bool bCloneDefault)
    : CExtPropertyItem(sName), m_pCellDefault(NULL), m_pCellActive(NULL)
{
    // CellSet deletes what the slot held, so both slots must already be null here, as the
    // initialiser list makes them.
    CellSet(m_pCellDefault, pDefault, bCloneDefault);
    CellSet(m_pCellActive, pActive, bCloneActive);
    // The base constructor starts items expanded; values start collapsed.
    SetExpanded(false);
}

CExtPropertyValue::~CExtPropertyValue()
{
    delete m_pCellDefault;
    delete m_pCellActive;
}

// Replaces the cell in a slot that owns it. With bClone the caller keeps pCell; without it the
// slot takes pCell over, and the caller must not delete it. A null pCell empties the slot. False
// is returned only when cloning gives null, and the old cell is gone by then.
bool CExtPropertyValue::CellSet(CExtGridCell*& pSlot, CExtGridCell* pCell, bool bClone)
{
    // Passing the slot's own cell must do nothing, since the delete below would otherwise destroy
    // the very cell to be kept.
    if (pCell == pSlot)
        return true;
    delete pSlot;
    pSlot = NULL;
    if (pCell == NULL)
        return true;
    if (!bClone)
    {
        pSlot = pCell;
        return true;
    }
    pSlot = pCell->Clone(NULL);
    return pSlot != NULL;
}

void CExtPropertyValue::DefaultFromActive()
{
    // Clones, because each slot deletes its own cell and sharing one would delete it twice.
    // Without an active cell the default is left alone.
    if (m_pCellActive != NULL)
        CellSet(m_pCellDefault, m_pCellActive, true);
}

void CExtPropertyValue::ActiveFromDefault()
{
    if (m_pCellDefault != NULL)
        CellSet(m_pCellActive, m_pCellDefault, true);
}

CExtGridCell* CExtPropertyValue::DefaultCellGet()
{
    return m_pCellDefault;
}

bool CExtPropertyValue::DefaultCellSet(CExtGridCell* pCell, bool bClone)
{
    return CellSet(m_pCellDefault, pCell, bClone);
}

CExtGridCell* CExtPropertyValue::ActiveCellGet()
{
    return m_pCellActive;
}

bool CExtPropertyValue::ActiveCellSet(CExtGridCell* pCell, bool bClone)
{
    return CellSet(m_pCellActive, pCell, bClone);
}

// --- CExtPropertyCategory ----------------------------------------------------

CExtPropertyCategory::CExtPropertyCategory(LPCTSTR sName) : CExtPropertyItem(sName) {}

CExtPropertyCategory::~CExtPropertyCategory()
{
    // Has to happen at this level, where Children() still returns the category's array. The
    // children are deleted with it.
    RemoveAllChildren();
}

CExtPropertyItem::ItemArray* CExtPropertyCategory::Children() const
{
    return &m_arrItems;
}

// A category that contains only empty categories has no values, while a plain item reports true.
bool CExtPropertyCategory::HasValues() const
{
    for (INT i = 0; i < ItemGetCount(); i++)
        if (ItemGetAt(i)->HasValues())
            return true;
    return false;
}

// Takes ownership of the item and becomes its parent. A position that is negative or past the end
// appends. Nothing checks for an item already held, and inserting one twice would get it deleted
// twice.
bool CExtPropertyCategory::ItemInsert(CExtPropertyItem* pItem, INT nPos)
{
    if (pItem == NULL)
        return false;
    if (nPos < 0 || nPos > (INT)m_arrItems.GetSize())
        nPos = (INT)m_arrItems.GetSize();
    pItem->ParentSet(this);
    m_arrItems.InsertAt(nPos, pItem);
    return true;
}

// Merges another category into this one by name. Subcategories merge with subcategories and values
// collect in mixed values, so a category and a value of the same name stay apart. The children of
// pOther are not moved: values are only pointed to, so pOther has to outlive this view.
void CExtPropertyCategory::Combine(CExtPropertyItem* pOther)
{
    if (pOther == NULL || !pOther->IsKindOf(RUNTIME_CLASS(CExtPropertyCategory)))
        return;
    for (INT i = 0; i < pOther->ItemGetCount(); i++)
    {
        CExtPropertyItem* pChild = pOther->ItemGetAt(i);
        CString strName = pChild->NameGet();
        // Items without a name cannot be matched with those of another store, so they are left
        // out.
        if (strName.IsEmpty())
            continue;
        bool bCategory = pChild->IsKindOf(RUNTIME_CLASS(CExtPropertyCategory));
        CExtPropertyItem* pMine = FindOrNull(
            *this, strName, bCategory ? RUNTIME_CLASS(CExtPropertyCategory) : RUNTIME_CLASS(CExtPropertyValueMixed));
        if (pMine == NULL)
        {
            if (bCategory)
                pMine = new CExtPropertyCategory(strName);
            else if (IsCompound(pChild))
                pMine = new CExtPropertyValueMixedCompound(strName);
            else
                pMine = new CExtPropertyValueMixed(strName);
            // The description comes from the first store that has the item; later ones do not
            // change it.
            pMine->DescriptionSet(pChild->DescriptionGet());
            ItemInsert(pMine, -1);
        }
        pMine->Combine(pChild);
        // One collapsed contributor is enough to collapse the combined item. The call is virtual,
        // so a mixed value also collapses the sources it has gathered so far.
        if (!pChild->IsExpanded())
            pMine->SetExpanded(false);
    }
}

// Works from the bottom up: each child is pruned first and then removed if it is empty. With a
// minimum of 2, a value found in one store loses its only source and goes, and a category left
// with nothing follows it. Items that hold no children by nature would go too, so this belongs on
// trees built by Combine.
void CExtPropertyCategory::PruneMixed(INT nMinSourceCount)
{
    for (INT i = 0; i < (INT)m_arrItems.GetSize();)
    {
        CExtPropertyItem* pItem = m_arrItems[i];
        pItem->PruneMixed(nMinSourceCount);
        // After a removal the next item moves into position i, so i advances only when the item
        // stays.
        if (pItem->ItemGetCount() == 0)
            ItemRemove(i, 1);
        else
            i++;
    }
}

// Carries a setting from a combined category to the original ones. Sources keep the parent from
// their own store, so those parents are the categories that this one stands for. A parent is
// called once for each of its values found here, so op must stand being repeated.
void CExtPropertyCategory::PropagateToForeignParents(void (*op)(CExtPropertyItem*, bool), bool bValue)
{
    for (INT i = 0; i < (INT)m_arrItems.GetSize(); i++)
    {
        CExtPropertyItem* pItem = m_arrItems[i];
        if (pItem->ParentGet() != this && pItem->ParentGet() != NULL)
            op(pItem->ParentGet(), bValue);
        if (!pItem->IsKindOf(RUNTIME_CLASS(CExtPropertyValueMixed)))
            continue;
        for (INT j = 0; j < pItem->ItemGetCount(); j++)
        {
            CExtPropertyItem* pParent = pItem->ItemGetAt(j)->ParentGet();
            if (pParent != NULL && pParent != this)
                op(pParent, bValue);
        }
    }
}

void CExtPropertyCategory::SetExpanded(bool bExpanded)
{
    CExtPropertyItem::SetExpanded(bExpanded);
    PropagateToForeignParents(SetExpandedOf, bExpanded);
}

void CExtPropertyCategory::SetStateFlagDeep(bool bRecurse, bool bSet)
{
    // The base call covers this category and what lies below it; the originals in other stores
    // follow, but only for a recursive call.
    CExtPropertyItem::SetStateFlagDeep(bRecurse, bSet);
    if (bRecurse)
        PropagateToForeignParents(SetStateDeepOf, bSet);
}

CExtPropertyStore::CExtPropertyStore(LPCTSTR sName) : CExtPropertyCategory(sName) {}

// --- CExtPropertyValueMixed --------------------------------------------------

CExtPropertyValueMixed::CExtPropertyValueMixed(LPCTSTR sName) : CExtPropertyValue(sName) {}

CExtPropertyValueMixed::~CExtPropertyValueMixed()
{
    // Only the pointers are dropped; the sources belong to their stores.
    m_arrSources.RemoveAll();
}

CExtPropertyItem::ItemArray* CExtPropertyValueMixed::Children() const
{
    // The sources act as the children, so the base class's counting, access and mixed tests work
    // on them directly.
    return &m_arrSources;
}

void CExtPropertyValueMixed::Serialize(CArchive&)
{
    // A view over other stores has nothing of its own to keep.
    AfxThrowArchiveException(CArchiveException::genericException);
}

bool CExtPropertyValueMixed::HasValues() const
{
    for (INT i = 0; i < ItemGetCount(); i++)
        if (ItemGetAt(i)->HasValues())
            return true;
    return false;
}

// Empty on purpose: removing a source from the view must neither delete it nor clear its parent.
void CExtPropertyValueMixed::OnChildRemoved(CExtPropertyItem*) {}

void CExtPropertyValueMixed::Combine(CExtPropertyItem* pOther)
{
    ItemInsert(pOther, -1);
}

void CExtPropertyValueMixed::PruneMixed(INT nMinSourceCount)
{
    // Too few sources empties the view but leaves the object in place; the category that holds it
    // then sees a count of 0 and deletes it.
    if (ItemGetCount() < nMinSourceCount)
        ItemRemove(0, -1);
}

INT CExtPropertyValueMixed::IndexGet() const
{
    // The first source speaks for the view; the own index counts only when there is none.
    return m_arrSources.GetSize() > 0 ? m_arrSources[0]->IndexGet() : m_nIndex;
}

void CExtPropertyValueMixed::IndexSet(INT nIndex)
{
    m_nIndex = nIndex;
    for (INT i = 0; i < (INT)m_arrSources.GetSize(); i++)
        m_arrSources[i]->IndexSet(nIndex);
}

void CExtPropertyValueMixed::SetExpanded(bool bExpanded)
{
    // The own flag is set through the base class, then each source gets the same state, so the
    // original stores change too.
    CExtPropertyItem::SetExpanded(bExpanded);
    for (INT i = 0; i < (INT)m_arrSources.GetSize(); i++)
        m_arrSources[i]->SetExpanded(bExpanded);
}

void CExtPropertyValueMixed::DefaultFromActive()
{
    for (INT i = 0; i < (INT)m_arrSources.GetSize(); i++)
        m_arrSources[i]->DefaultFromActive();
}

void CExtPropertyValueMixed::ActiveFromDefault()
{
    for (INT i = 0; i < (INT)m_arrSources.GetSize(); i++)
        m_arrSources[i]->ActiveFromDefault();
}

CExtGridCell* CExtPropertyValueMixed::DefaultCellGet()
{
    // The cell belongs to the first source. It is the cell itself and not a copy, so a change made
    // through it alters that source only, and callers must not delete it.
    return m_arrSources.GetSize() > 0 ? m_arrSources[0]->DefaultCellGet() : NULL;
}

CExtGridCell* CExtPropertyValueMixed::ActiveCellGet()
{
    return m_arrSources.GetSize() > 0 ? m_arrSources[0]->ActiveCellGet() : NULL;
}

bool CExtPropertyValueMixed::SourcesCellSet(CExtGridCell* pCell, bool bClone, bool bActive)
{
    if (m_arrSources.GetSize() == 0)
        return true;
    // One cell cannot be taken over by several sources.
    if (!bClone)
        return false;
    bool bAll = true;
    for (INT i = 0; i < (INT)m_arrSources.GetSize(); i++)
    {
        CExtPropertyItem* pSource = m_arrSources[i];
        // Called before the results are joined, so a failure in one source does not keep the later
        // ones from getting their clone.
        bool bSet = bActive ? pSource->ActiveCellSet(pCell, true) : pSource->DefaultCellSet(pCell, true);
        bAll = bAll && bSet;
    }
    return bAll;
}

bool CExtPropertyValueMixed::DefaultCellSet(CExtGridCell* pCell, bool bClone)
{
    return SourcesCellSet(pCell, bClone, false);
}

bool CExtPropertyValueMixed::ActiveCellSet(CExtGridCell* pCell, bool bClone)
{
    return SourcesCellSet(pCell, bClone, true);
}

bool CExtPropertyValueMixed::ItemInsert(CExtPropertyItem* pItem, INT nPos)
{
    if (pItem == NULL)
        return false;
    if (nPos < 0 || nPos > (INT)m_arrSources.GetSize())
        nPos = (INT)m_arrSources.GetSize();
    // ParentSet is left out on purpose: the source keeps its place in its own store, and
    // PropagateToForeignParents relies on that.
    m_arrSources.InsertAt(nPos, pItem);
    // The view takes over the expanded state of its first source. The qualified call sets only the
    // view's own flag instead of writing back to the source.
    if (m_arrSources.GetSize() == 1)
        CExtPropertyItem::SetExpanded(pItem->IsExpanded());
    return true;
}

void CExtPropertyValueMixed::CollectItems(ItemList& list, bool bIncludeSelf, bool bAddTail)
{
    // Stops at the view itself. Its sources are items of other stores and do not belong in a list
    // of this tree.
    if (!bIncludeSelf)
        return;
    if (bAddTail)
        list.AddTail(this);
    else
        list.AddHead(this);
}

// --- CExtPropertyValueMixedCompound ------------------------------------------

CExtPropertyValueMixedCompound::CExtPropertyValueMixedCompound(LPCTSTR sName) : CExtPropertyValueMixed(sName) {}

CExtPropertyValueMixedCompound::~CExtPropertyValueMixedCompound()
{
    // The parts were created for this view and are deleted here; the sources are left to the base
    // destructor, which only forgets them.
    MixedPartRemove(0, -1);
}

bool CExtPropertyValueMixedCompound::ItemInsert(CExtPropertyItem* pItem, INT nPos)
{
    if (pItem == NULL)
        return false;
    if (nPos < 0 || nPos > (INT)m_arrSources.GetSize())
        nPos = (INT)m_arrSources.GetSize();
    m_arrSources.InsertAt(nPos, pItem);
    return true;
}

// Keeps the whole compound as a source and also matches its parts by name, so each part gets a
// mixed value of its own. For two compounds with the parts X and Y, the view ends up with 2
// sources and 2 mixed parts of 2 sources each.
void CExtPropertyValueMixedCompound::Combine(CExtPropertyItem* pOther)
{
    if (pOther == NULL)
        return;
    ItemInsert(pOther, -1);
    for (INT i = 0; i < pOther->ItemGetCount(); i++)
    {
        CExtPropertyItem* pPart = pOther->ItemGetAt(i);
        INT nPos = -1;
        CExtPropertyValueMixed* pMine =
            MixedPartFindByName(pPart->NameGet(), nPos, RUNTIME_CLASS(CExtPropertyValueMixed));
        if (pMine == NULL)
        {
            pMine = IsCompound(pPart) ? new CExtPropertyValueMixedCompound(pPart->NameGet())
                                      : new CExtPropertyValueMixed(pPart->NameGet());
            pMine->DescriptionSet(pPart->DescriptionGet());
            MixedPartInsert(pMine, -1);
        }
        // Virtual, so a nested compound part matches its own parts in the same way, down to any
        // depth.
        pMine->Combine(pPart);
    }
}

INT CExtPropertyValueMixedCompound::MixedPartGetCount() const
{
    return (INT)m_arrMixedParts.GetSize();
}

CExtPropertyValueMixed* CExtPropertyValueMixedCompound::MixedPartGetAt(INT nIndex) const
{
    if (nIndex < 0 || nIndex >= (INT)m_arrMixedParts.GetSize())
        return NULL;
    // The cast holds because MixedPartInsert accepts nothing but mixed values.
    return (CExtPropertyValueMixed*)m_arrMixedParts[nIndex];
}

CExtPropertyValueMixed* CExtPropertyValueMixedCompound::MixedPartFindByName(LPCTSTR sName, INT& nPos,
                                                                            CRuntimeClass* pClass) const
{
    return (CExtPropertyValueMixed*)FindInArray(m_arrMixedParts, sName, nPos, pClass);
}

bool CExtPropertyValueMixedCompound::MixedPartInsert(CExtPropertyValueMixed* pPart, INT nPos)
{
    if (pPart == NULL)
        return false;
    if (nPos < 0 || nPos > (INT)m_arrMixedParts.GetSize())
        nPos = (INT)m_arrMixedParts.GetSize();
    // Unlike a source, a part gets this view as its parent. The name cell's indent climbs this
    // link to count the compounds around a row.
    pPart->ParentSet(this);
    m_arrMixedParts.InsertAt(nPos, pPart);
    return true;
}

bool CExtPropertyValueMixedCompound::MixedPartRemove(INT nFirst, INT nCount)
{
    // Mixed parts are owned, unlike the sources.
    return RemoveFromArray(m_arrMixedParts, nFirst, nCount, this, true);
}
