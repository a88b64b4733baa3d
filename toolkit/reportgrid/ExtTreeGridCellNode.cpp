// CExtTreeGridCellNode: tree links, counters, row positions and walkers.
#include "ExtTreeGridDataProvider.h"

// Implements one node of the grid's tree: links to parent and siblings, an expanded bit, a hidden
// style bit and two descendant counts. The provider maintains the links and counts, and the node
// turns them into row positions by adding up the counts of earlier siblings on each level up to
// the root. The root has no row of its own, so several tests stop at the node whose parent is
// NULL. SetHidden changes the provider's displayed list and counts along with the style bit. The
// walkers step to neighbouring nodes from the links alone and change nothing.
IMPLEMENT_DYNCREATE(CExtTreeGridCellNode, CExtGridCell)

#define ZV_TREE_NODE_HIDDEN 0x400L

CExtTreeGridCellNode::CExtTreeGridCellNode(CExtGridDataProvider* pDataProvider)
    : CExtGCE<CExtGridCell>(pDataProvider), m_nTotalCount(0), m_nDisplayedCount(0), m_pParent(NULL), m_pNext(NULL),
      m_pPrev(NULL), m_nIndent(-1), m_nSiblingIndex(0), m_nFlags(0), m_nAllIndexHint(-1)
{
}

// The callback reaches the provider through the store's m_pHost, which the provider clears in its
// own destructor, so nodes that die with the store make no call. Only the child list is emptied
// here; the child cells are held by the store.
CExtTreeGridCellNode::~CExtTreeGridCellNode()
{
    CExtTreeGridDataProvider::CInnerStore* pStore =
        dynamic_cast<CExtTreeGridDataProvider::CInnerStore*>(m_pDataProvider);
    if (pStore && pStore->m_pHost)
        pStore->m_pHost->OnNodeDestroyed(this);
    m_arrChildren.RemoveAll();
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtTreeGridCellNode)

INT CExtTreeGridCellNode::GetIndentLevel() const
{
    // The count below includes the root, so a top-level node gets 1, and 0 is left for the root
    // and for hidden nodes.
    if (m_pParent == NULL || IsHidden())
        return 0;
    INT nLevel = 0;
    for (const CExtTreeGridCellNode* p = m_pParent; p; p = p->m_pParent)
        nLevel++;
    return nLevel;
}

INT CExtTreeGridCellNode::GetIndent() const
{
    return m_nIndent;
}

void CExtTreeGridCellNode::SetIndent(INT nIndent)
{
    m_nIndent = nIndent;
}

// Gives 0 for no children, 1 for expanded and 2 for collapsed; the expanded bit of a childless
// node is not reported.
INT CExtTreeGridCellNode::GetExpandState() const
{
    if (GetChildCount() == 0)
        return 0;
    return IsExpanded() ? 1 : 2;
}

bool CExtTreeGridCellNode::IsHidden() const
{
    return (GetStyleEx() & ZV_TREE_NODE_HIDDEN) != 0;
}

void CExtTreeGridCellNode::SetHidden(CExtTreeGridDataProvider* pProvider, bool bHide)
{
    if (bHide == IsHidden() || m_pParent == NULL)
        return;
    CExtTreeGridDataProvider::NodeList sub;
    if (bHide)
    {
        // The rows leave the list while the node still counts as displayed, because IsDisplayed
        // answers false once the style bit is set. A node with 3 displayed rows beneath it takes
        // out 4 rows, and its parent's count drops by 4.
        if (pProvider && IsDisplayed())
            pProvider->m_arrDisplayed.RemoveAt(GetRowIndex(true, false), m_nDisplayedCount + 1);
        ModifyStyleEx(ZV_TREE_NODE_HIDDEN, 0);
        if (pProvider)
            pProvider->AddDisplayed(m_pParent, -(m_nDisplayedCount + 1));
        return;
    }
    // The bit is cleared first so that IsDisplayed can answer for the ancestors. m_nDisplayedCount
    // was kept up to date while the node was hidden, so it still tells how many rows come back.
    ModifyStyleEx(0, ZV_TREE_NODE_HIDDEN);
    if (pProvider == NULL)
        return;
    if (IsDisplayed())
    {
        // CollectDisplayedSubtree leaves out its starting node, so the node is added by hand,
        // ahead of its descendants.
        sub.Add(this);
        pProvider->CollectDisplayedSubtree(this, sub);
        pProvider->m_arrDisplayed.InsertAt(GetRowIndex(true, false), &sub);
    }
    pProvider->AddDisplayed(m_pParent, m_nDisplayedCount + 1);
}

bool CExtTreeGridCellNode::IsDisplayed() const
{
    if (IsHidden())
        return false;
    // The loop stops below the root, whose own state is not tested.
    for (const CExtTreeGridCellNode* p = m_pParent; p && p->m_pParent; p = p->m_pParent)
        if (!p->IsExpanded() || p->IsHidden())
            return false;
    return true;
}

void CExtTreeGridCellNode::SetExpandedFlag(bool bExpanded)
{
    m_nFlags = bExpanded ? (m_nFlags | 1) : (m_nFlags & ~1);
}

bool CExtTreeGridCellNode::IsExpanded() const
{
    return (m_nFlags & 1) != 0;
}

// Gives the zero-based preorder position: each earlier sibling adds 1 plus its count, and each
// step up to a parent that has a row adds 1. If the only earlier sibling has 2 displayed
// descendants and the parent is the first top-level node, the result is 3 + 1 = 4. With
// bIncludeHidden off, a hidden ancestor gives -1. A collapsed ancestor is not noticed, so check
// IsDisplayed first when a displayed row is wanted.
INT CExtTreeGridCellNode::GetRowIndex(bool bDisplayed, bool bIncludeHidden) const
{
    if (m_pParent == NULL)
        return 0;
    if (!bIncludeHidden && m_pParent->IsHidden())
        return -1;
    INT nIndex = 0;
    const CExtTreeGridCellNode* pCur = this;
    for (;;)
    {
        for (const CExtTreeGridCellNode* s = pCur->m_pPrev; s; s = s->m_pPrev)
            if (bIncludeHidden || !s->IsHidden())
                nIndex += 1 + (bDisplayed ? s->m_nDisplayedCount : s->m_nTotalCount);
        pCur = pCur->m_pParent;
        if (pCur->m_pParent == NULL)
            return nIndex;
        if (!bIncludeHidden && pCur->IsHidden())
            return -1;
        nIndex++;
    }
}

CExtTreeGridCellNode* CExtTreeGridCellNode::GetTopNode()
{
    CExtTreeGridCellNode* p = this;
    while (p->m_pParent)
        p = p->m_pParent;
    return p;
}

CExtTreeGridCellNode* CExtTreeGridCellNode::NextShownSibling(bool bIncludeHidden) const
{
    CExtTreeGridCellNode* s = m_pNext;
    while (s && s->HiddenFor(bIncludeHidden))
        s = s->m_pNext;
    return s;
}

CExtTreeGridCellNode* CExtTreeGridCellNode::PrevShownSibling(bool bIncludeHidden) const
{
    CExtTreeGridCellNode* s = m_pPrev;
    while (s && s->HiddenFor(bIncludeHidden))
        s = s->m_pPrev;
    return s;
}

CExtTreeGridCellNode* CExtTreeGridCellNode::GetNextNode(bool bSiblingsOnly, bool bExpandedOnly, bool bIncludeHidden)
{
    if (bSiblingsOnly)
        return NextShownSibling(bIncludeHidden);
    CExtTreeGridCellNode* n = this;
    for (;;)
    {
        if (n->GetChildCount() && (!bExpandedOnly || n->IsExpanded()))
            return n->GetFirstChild();
        if (CExtTreeGridCellNode* s = n->NextShownSibling(bIncludeHidden))
            return s;
        CExtTreeGridCellNode* a = n;
        // The climb starts at the node itself: when only hidden siblings follow, it ends at once
        // and the walk goes on through them instead of skipping to the parent's sibling.
        while (a->m_pParent && a->m_pNext == NULL)
            a = a->m_pParent;
        if (a->m_pParent == NULL)
            return NULL;
        CExtTreeGridCellNode* s = a->m_pNext;
        if (!s->HiddenFor(bIncludeHidden) && !(bExpandedOnly && !s->m_pParent->IsExpanded()))
            return s;
        // A hidden sibling is walked through, its children included.
        n = s;
        bExpandedOnly = false;
    }
}

// Steps back in preorder. A first child leads to its parent, so the first top-level node yields
// the root, and the root yields NULL.
CExtTreeGridCellNode* CExtTreeGridCellNode::GetPrevNode(bool bSiblingsOnly, bool bExpandedOnly, bool bIncludeHidden)
{
    if (bSiblingsOnly)
        return PrevShownSibling(bIncludeHidden);
    CExtTreeGridCellNode* n = this;
    for (;;)
    {
        if (n->m_pParent == NULL)
            return NULL;
        if (n->m_pPrev == NULL)
            return n->m_pParent;
        CExtTreeGridCellNode* c = n->m_pPrev;
        bool bStepBack = c->HiddenFor(bIncludeHidden);
        // The node just before another in preorder is the end of the previous sibling's subtree,
        // so the walk follows last children down, stopping at a collapsed one when bExpandedOnly
        // is set.
        while (!bStepBack && c->GetChildCount() && (!bExpandedOnly || c->IsExpanded()))
        {
            c = c->GetLastChild();
            if (c->HiddenFor(bIncludeHidden) && c->GetChildCount())
            {
                bStepBack = true;
                bExpandedOnly = true;
            }
        }
        if (!bStepBack)
            return c;
        n = c;
    }
}

CExtTreeGridCellNode* CExtTreeGridCellNode::GetNextNodeEx(bool bSiblingsOnly, bool bExpandedOnly, bool bIntoChildren,
                                                          bool bIncludeHidden)
{
    CExtTreeGridCellNode* n = this;
    for (;;)
    {
        if (!bSiblingsOnly && bIntoChildren && n->GetChildCount() && (!bExpandedOnly || n->IsExpanded()))
            return n->GetFirstChild();
        if (CExtTreeGridCellNode* s = n->m_pNext)
        {
            if (!s->HiddenFor(bIncludeHidden))
                return s;
            n = s;
            continue;
        }
        // Climbing to an ancestor's sibling happens only with bExpandedOnly; otherwise the walk
        // ends with the last sibling on this level.
        if (bSiblingsOnly || !bExpandedOnly || n->m_pParent == NULL || n->m_pParent->m_pParent == NULL)
            return NULL;
        for (CExtTreeGridCellNode* a = n->m_pParent; a->m_pParent; a = a->m_pParent)
            if (CExtTreeGridCellNode* s = a->NextShownSibling(bIncludeHidden))
                return s;
        return NULL;
    }
}

CExtTreeGridCellNode* CExtTreeGridCellNode::GetPrevNodeEx(bool bSiblingsOnly, bool bExpandedOnly, bool,
                                                          bool bIncludeHidden)
{
    CExtTreeGridCellNode* n = this;
    for (;;)
    {
        if (CExtTreeGridCellNode* c = n->m_pPrev)
        {
            for (;;)
            {
                if (c->GetChildCount() == 0)
                    return c;
                if (bExpandedOnly && !c->IsExpanded())
                    break;
                c = c->GetLastChild();
            }
            if (!c->HiddenFor(bIncludeHidden))
                return c;
            n = c;
            continue;
        }
        // Unlike GetPrevNode, this walk never returns the root: it ends at the first top-level
        // node.
        if (bSiblingsOnly || n->m_pParent == NULL || n->m_pParent->m_pParent == NULL)
            return NULL;
        if (!n->m_pParent->HiddenFor(bIncludeHidden))
            return n->m_pParent;
        n = n->m_pParent;
    }
}
