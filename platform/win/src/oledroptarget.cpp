// The drop target: an IDropTarget object that hands the system's drag
// notifications to the COleDropTarget's virtual operations.
#include <afxole.h>

#include "zvwin_unknown.h"

// Receives drags over a window. Register gives the system an XDropTarget, which wraps the incoming
// data object, converts points to client coordinates and calls the virtual operations of
// COleDropTarget. The default operations refuse everything, so a derived class overrides those it
// needs. Revoke ends the registration and cuts the link to the owner. The COleDataObject methods
// here decide whether the wrapper releases the pointer it holds.
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    // An earlier object is let go first. No reference is added, so with bAutoRelease TRUE the
    // caller's reference passes to this wrapper.
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach()
{
    // The pointer is handed out without a release, so any reference held is now the caller's.
    LPDATAOBJECT data = m_lpDataObject;
    m_lpDataObject = NULL;
    m_bAutoRelease = FALSE;
    return data;
}

void COleDataObject::Release()
{
    if (m_lpDataObject != NULL && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = NULL;
    m_bAutoRelease = FALSE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL)
        return FALSE;
    FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Compared with S_OK because S_FALSE, though a success code, does not confirm the format.
    return m_lpDataObject->QueryGetData(lpFormatEtc != NULL ? lpFormatEtc : &fe) == S_OK;
}

class COleDropTarget::XDropTarget final : public CZvUnknownOf<IDropTarget>
{
public:
    explicit XDropTarget(COleDropTarget* owner) : CZvUnknownOf(IID_IDropTarget), m_owner(owner) {}

    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override
    {
        if (m_owner == NULL)
            return E_UNEXPECTED;
        // The pointer is only borrowed, hence FALSE. It is kept for DragOver, which receives no
        // data object of its own.
        m_data.Attach(data, FALSE);
        *effect = m_owner->OnDragEnter(Wnd(), &m_data, keys, Client(pt));
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keys, POINTL pt, DWORD* effect) override
    {
        if (m_owner == NULL)
            return E_UNEXPECTED;
        const CPoint client = Client(pt);
        // Scrolling goes first: if the result contains DROPEFFECT_SCROLL it is reported as it is
        // and OnDragOver is not called.
        const DROPEFFECT scroll = m_owner->OnDragScroll(Wnd(), keys, client);
        *effect = (scroll & DROPEFFECT_SCROLL) != 0 ? scroll : m_owner->OnDragOver(Wnd(), &m_data, keys, client);
        return S_OK;
    }
    STDMETHODIMP DragLeave() override
    {
        if (m_owner != NULL)
            m_owner->OnDragLeave(Wnd());
        // Done even without an owner, so the borrowed pointer does not stay behind after the drag.
        m_data.Release();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override
    {
        if (m_owner == NULL)
            return E_UNEXPECTED;
        m_data.Attach(data, FALSE);
        const CPoint client = Client(pt);
        // Asked once more, so that the effect fits the keys and position at the moment of the
        // drop.
        const DROPEFFECT wanted = m_owner->OnDragOver(Wnd(), &m_data, keys, client);
        DROPEFFECT done = m_owner->OnDropEx(Wnd(), &m_data, wanted, *effect, client);
        // -1 means that OnDropEx did not handle the drop. If copying was wanted, OnDrop returning
        // TRUE then reports copy, and FALSE reports none.
        if (done == (DROPEFFECT)-1)
            done = m_owner->OnDrop(Wnd(), &m_data, wanted, client) ? wanted : DROPEFFECT_NONE;
        *effect = done;
        m_data.Release();
        return S_OK;
    }

    COleDropTarget* m_owner;

private:
    CWnd* Wnd() const { return m_owner->GetRegisteredWnd(); }
    CPoint Client(POINTL pt) const
    {
        CPoint client(pt.x, pt.y);
        ::ScreenToClient(m_owner->m_hWnd, &client);
        return client;
    }
    COleDataObject m_data;
};

COleDropTarget::COleDropTarget() : m_hWnd(NULL), m_pInterface(NULL) {}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // One target serves one window at a time; a second Register fails until Revoke has been
    // called.
    if (pWnd == NULL || !::IsWindow(pWnd->GetSafeHwnd()) || m_hWnd != NULL)
        return FALSE;
    XDropTarget* target = new XDropTarget(this);
    if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, target)))
    {
        target->Release();
        return FALSE;
    }
    // Stored only after registration succeeded, so Revoke does not unregister a window that was
    // never registered.
    m_hWnd = pWnd->m_hWnd;
    m_pInterface = target;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd != NULL)
    {
        // The window may already be destroyed, in which case there is nothing to revoke but the
        // interface object must still be released.
        if (::IsWindow(m_hWnd))
            ::RevokeDragDrop(m_hWnd);
        m_hWnd = NULL;
    }
    if (m_pInterface != NULL)
    {
        // A drag still holding the object finds no owner.
        m_pInterface->m_owner = NULL;
        // Gives up the reference kept since Register. The object lives on if the system still
        // holds one, which is why the owner is cleared first.
        m_pInterface->Release();
        m_pInterface = NULL;
    }
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return (DROPEFFECT)-1;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}
