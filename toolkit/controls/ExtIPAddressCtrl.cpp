#include "ExtIPAddressCtrl.h"

IMPLEMENT_DYNAMIC(CExtIPAddressCtrl, CIPAddressCtrl)

CExtExplicitGlobal<CExtIPAddressCtrl::IPAddressCtrlList_t> CExtIPAddressCtrl::g_listIPAddressCtrls;

CExtIPAddressCtrl::CExtIPAddressCtrl()
{
    g_listIPAddressCtrls->AddTail(this);
}

CExtIPAddressCtrl::~CExtIPAddressCtrl()
{
    // The list may be gone already when a control outlives the toolkit's teardown.
    if (IPAddressCtrlList_t* list = g_listIPAddressCtrls.Peek())
    {
        POSITION pos = list->Find(this);
        if (pos != NULL)
            list->RemoveAt(pos);
    }
}
