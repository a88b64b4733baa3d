// CExtIPAddressCtrl: the system IP-address control as the toolkit keeps it.
// Every live control is in one process-wide list, which the toolkit's
// start-up builds and its teardown destroys; the control draws as the
// system draws it.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>

#include "ExplicitGlobal.h"

class CExtIPAddressCtrl : public CIPAddressCtrl
{
    DECLARE_DYNAMIC(CExtIPAddressCtrl)
public:
    typedef CTypedPtrList<CPtrList, CExtIPAddressCtrl*> IPAddressCtrlList_t;

    // Oldest first; block size 10.
    static CExtExplicitGlobal<IPAddressCtrlList_t> g_listIPAddressCtrls;

    CExtIPAddressCtrl();
    ~CExtIPAddressCtrl() override;
};
