// CWnd's ActiveX members: control creation by class identifier, automation
// calls with parameter descriptors, and the hooks the window layer calls
// when a hosted control's window is destroyed.
#include <zvole_site.h>

#include <vector>

// Gives CWnd its control members: creating a control by class, and calling its methods and
// properties with C variable arguments. A call finds the window's site, turns the arguments into
// variants as the descriptor bytes direct, goes through the control's IDispatch and converts the
// result to the C type the caller expects. Failures on that path leave as exceptions thrown by
// pointer. AfxEnableControlContainer must have installed the hooks before the window layer can
// close hosted controls; CreateControl does this itself.
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

// ---------------------------------------------------------------------------
// Exceptions

SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    // Maps a caught exception to a status code. A null pointer fails both casts and gives
    // E_UNEXPECTED, like any other type.
    if (const COleException* p = dynamic_cast<const COleException*>(pAnyException))
        return p->m_sc;
    if (dynamic_cast<const CMemoryException*>(pAnyException) != NULL)
        return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

// Writes the system's text for a code, or the code itself in hexadecimal when the system has none,
// such as "OLE error 0x80040200". It returns FALSE only when there is no buffer to write to.
static BOOL SystemText(SCODE sc, LPTSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    DWORD n = ::FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, (DWORD)sc, 0, lpszError,
                              nMaxError, NULL);
    if (n == 0)
        _sntprintf(lpszError, nMaxError, _T("OLE error 0x%08lX"), (unsigned long)sc);
    // _sntprintf leaves out the terminator when the text fills the buffer, so the last place is
    // set to zero.
    lpszError[nMaxError - 1] = 0;
    return TRUE;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return SystemText(m_sc, lpszError, nMaxError);
}

// m_scError starts as the general code; Invoke replaces it when the control supplied one of its
// own.
COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT, WORD wCode)
    : m_wCode(wCode), m_scError(DISP_E_EXCEPTION), m_strDescription(lpszDescription)
{
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // A control may raise an error without describing it. The text then comes from the status
    // code.
    if (m_strDescription.IsEmpty())
        return SystemText(m_scError, lpszError, nMaxError);
    lstrcpyn(lpszError, m_strDescription, (int)nMaxError);
    return TRUE;
}

// The exception is allocated on the heap and belongs to whoever catches it, who must call Delete
// or throw it on.
void AFXAPI AfxThrowOleException(SCODE sc)
{
    COleException* p = new COleException;
    p->m_sc = sc;
    throw p;
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID)
{
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

// ---------------------------------------------------------------------------
// Initialisation and the window layer's hooks

BOOL AFXAPI AfxOleInit()
{
    // Once per thread; the apartment lives as long as the thread.
    static thread_local bool bDone = false;
    // The first result is remembered, so later calls on the thread return it without another
    // attempt.
    static thread_local bool bOk = false;
    if (!bDone)
    {
        bDone = true;
        HRESULT hr = ::OleInitialize(NULL);
        // RPC_E_CHANGED_MODE means the thread already has COM in the other threading mode. COM is
        // usable then, so this counts as success.
        bOk = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
    }
    return bOk;
}

// Called with a window about to be destroyed. If it is a hosted control, removing its site closes
// the object and its window too, and TRUE reports that. FALSE leaves an ordinary window to the
// caller.
static BOOL DestroyControlHook(CWnd* pWnd)
{
    COleControlSite* pSite = COleControlContainer::SiteFromWindow(pWnd->m_hWnd);
    if (pSite == NULL)
        return FALSE;
    pSite->m_pCtrlCont->RemoveSite(pSite);

    return TRUE;
}

LPCDLGTEMPLATE ZvOleStripDlgTemplate(LPCDLGTEMPLATE lpTemplate, CWnd* pDlg);
void ZvOleCreateDlgControls(CWnd* pDlg);
void ZvOleEndDlgTemplate(LPCDLGTEMPLATE lpStripped);

void AFXAPI AfxEnableControlContainer()
{
    // The table is static because its address is handed over. Calling this again passes the same
    // table, so each creation can do it without harm.
    static const ZvOccHooks hooks = {&DestroyControlHook, &ZvOleStripDlgTemplate, &ZvOleCreateDlgControls,
                                     &ZvOleEndDlgTemplate};
    ZvSetOccHooks(&hooks);
}

// ---------------------------------------------------------------------------
// Creation

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile*, BOOL, BSTR)
{
    // The wrapper must not have a window yet, and the parent must already have one, since the
    // control is activated inside it.
    if (m_hWnd != NULL || pParentWnd == NULL || pParentWnd->GetSafeHwnd() == NULL)
        return FALSE;
    AfxEnableControlContainer();
    COleControlContainer* pCont = COleControlContainer::ForWindow(pParentWnd->m_hWnd, TRUE);
    COleControlSite* pSite = pCont->CreateSite();
    // The site creates the control's window first and the wrapper is attached to it afterwards. If
    // either step fails, removing the site undoes whatever was built; the parent's container stays
    // for later controls.
    if (FAILED(pSite->CreateControl(clsid, lpszWindowName, dwStyle, rect, nID)) || !SubclassWindow(pSite->m_hWnd))
    {
        pCont->RemoveSite(pSite);
        return FALSE;
    }
    m_pCtrlSite = pSite;
    return TRUE;
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
    CLSID clsid;
    if (pszClass == NULL)
        return FALSE;
    // An opening brace marks a class identifier in text form; anything else, such as
    // "Shell.Explorer", is looked up as a program identifier.
    HRESULT hr =
        pszClass[0] == _T('{') ? ::CLSIDFromString((LPOLESTR)pszClass, &clsid) : ::CLSIDFromProgID(pszClass, &clsid);
    if (FAILED(hr))
        return FALSE;
    return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage, bstrLicKey);
}

// Finds the site and caches it in the wrapper. The lookup by handle serves wrappers attached to a
// control's window by some other route than CreateControl. The cached pointer is cleared when the
// control or its window goes.
static COleControlSite* SiteOf(const CWnd* pWnd)
{
    CWnd* p = const_cast<CWnd*>(pWnd);
    if (p->m_pCtrlSite == NULL)
        p->m_pCtrlSite = COleControlContainer::SiteFromWindow(p->m_hWnd);
    return p->m_pCtrlSite;
}

// The pointer is borrowed: no reference is added, and it is valid only while the control exists. A
// caller who keeps it must add a reference.
LPUNKNOWN CWnd::GetControlUnknown()
{
    COleControlSite* pSite = SiteOf(this);
    return pSite != NULL ? pSite->m_pObject : NULL;
}

// ---------------------------------------------------------------------------
// Automation calls

void __cdecl CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    // The site is checked before va_start, so this throw has no argument list to close.
    COleControlSite* pSite = SiteOf(this);
    if (pSite == NULL)
        AfxThrowOleException(E_UNEXPECTED); // no control in this window
    va_list args;
    va_start(args, pbParamInfo);
    try
    {
        pSite->InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    }
    catch (...)
    {
        // The list must be closed in this function on the error path too, so the exception is
        // caught just for that and passed on unchanged.
        va_end(args);
        throw;
    }
    va_end(args);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    COleControlSite* pSite = SiteOf(this);
    if (pSite == NULL)
        AfxThrowOleException(E_UNEXPECTED);
    pSite->GetProperty(dwDispID, vtProp, pvProp);
}

void __cdecl CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    COleControlSite* pSite = SiteOf(this);
    if (pSite == NULL)
        AfxThrowOleException(E_UNEXPECTED);
    va_list args;
    va_start(args, vtProp);
    try
    {
        pSite->SetPropertyV(dwDispID, vtProp, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

namespace
{

// Arguments of one call; frees what it allocated.
struct CallArgs
{
    // Sized before any argument is read, since ReadArg holds a reference to an element while it
    // fills it.
    std::vector<VARIANTARG> v;
    // Only the strings allocated for the call are freed. Interfaces, by-reference pointers and
    // copied variants still belong to the caller, so the variants themselves are not cleared.
    std::vector<BSTR> owned;
    ~CallArgs()
    {
        for (BSTR b : owned)
            ::SysFreeString(b);
    }
};

// Reads the next C argument as the descriptor byte directs and builds a variant from it. The list
// is taken by reference, so that each call continues where the last one stopped.
void ReadArg(VARIANTARG& v, BYTE code, va_list& args, CallArgs& call)
{
    ::VariantInit(&v);
    if (code & VT_MFCBYREF)
    {
        void* p = va_arg(args, void*);
        VARTYPE vt = (VARTYPE)(code & ~VT_MFCBYREF);
        if (p == NULL && vt == VT_VARIANT)
        {
            // A missing optional argument, not a null reference.
            V_VT(&v) = VT_ERROR;
            V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
            return;
        }
        // The MFC marker fits in a byte, which VT_BYREF does not, so it is exchanged here: VT_I4
        // with the marker becomes VT_I4 | VT_BYREF around the caller's pointer.
        V_VT(&v) = (VARTYPE)(vt | VT_BYREF);
        V_BYREF(&v) = p;
        return;
    }
    V_VT(&v) = code;
    switch (code)
    {
    case VT_I2:
        // Types narrower than int arrive as int, and float arrives as double, because C promotes
        // them in variable arguments. Reading the narrow type would be undefined.
        V_I2(&v) = (SHORT)va_arg(args, int);
        break;
    case VT_I4:
        V_I4(&v) = va_arg(args, long);
        break;
    case VT_R4:
        V_R4(&v) = (float)va_arg(args, double);
        break;
    case VT_R8:
        V_R8(&v) = va_arg(args, double);
        break;
    case VT_DATE:
        V_DATE(&v) = va_arg(args, DATE);
        break;
    case VT_ERROR:
        V_ERROR(&v) = va_arg(args, SCODE);
        break;
    case VT_BOOL:
        // Automation's true is -1 and not 1, so any nonzero BOOL is translated: 1 becomes
        // VARIANT_TRUE.
        V_BOOL(&v) = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_UI1:
        V_UI1(&v) = (BYTE)va_arg(args, int);
        break;
    case VT_BSTR:
    {
        LPCOLESTR s = va_arg(args, LPCOLESTR);
        // A null string stays a null BSTR, which automation treats as empty. A null from
        // SysAllocString for real text means that memory ran out.
        V_BSTR(&v) = s != NULL ? ::SysAllocString(s) : NULL;
        if (s != NULL && V_BSTR(&v) == NULL)
            AfxThrowMemoryException();
        call.owned.push_back(V_BSTR(&v));
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        V_UNKNOWN(&v) = va_arg(args, IUnknown*);
        break;
    case VT_VARIANT:
    {
        const VARIANT* p = va_arg(args, const VARIANT*);
        if (p != NULL)
            v = *p; // borrowed: the caller keeps it
        else
            V_VT(&v) = VT_EMPTY;
        break;
    }
    default:
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

// Moves the result into the caller's variable, whose C type must match vtRet. A result of another
// type is converted first, so a control that answers VT_I2 7 still fills a long with 7 when VT_I4
// was asked for.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    if (vtRet != VT_VARIANT && V_VT(&result) != vtRet)
    {
        HRESULT hr = ::VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr))
        {
            ::VariantClear(&result);
            AfxThrowOleException(hr);
        }
    }
    switch (vtRet)
    {
    case VT_I2:
        *(short*)pvRet = V_I2(&result);
        break;
    case VT_I4:
        *(long*)pvRet = V_I4(&result);
        break;
    case VT_R4:
        *(float*)pvRet = V_R4(&result);
        break;
    case VT_R8:
        *(double*)pvRet = V_R8(&result);
        break;
    case VT_DATE:
        *(DATE*)pvRet = V_DATE(&result);
        break;
    case VT_ERROR:
        *(SCODE*)pvRet = V_ERROR(&result);
        break;
    // The target is a four-byte BOOL, and VARIANT_TRUE, which is -1, is stored as 1.
    case VT_BOOL:
        *(BOOL*)pvRet = V_BOOL(&result) != VARIANT_FALSE;
        break;
    case VT_UI1:
        *(BYTE*)pvRet = V_UI1(&result);
        break;
    // The text is copied into the caller's CString, so the control's string can be freed straight
    // away.
    case VT_BSTR:
        *(CString*)pvRet = V_BSTR(&result);
        ::VariantClear(&result);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        *(IUnknown**)pvRet = V_UNKNOWN(&result);
        break; // the caller's reference
    // The variant is handed over whole with everything it owns, so it is not cleared here and the
    // caller has to clear it.
    case VT_VARIANT:
        *(VARIANT*)pvRet = result;
        break;
    default:
        ::VariantClear(&result);
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

// Makes the call for both methods and properties. VT_EMPTY as the return type means that no result
// is wanted, and the control is then given a null result pointer. A result that was asked for but
// has nowhere to go is cleared.
void Invoke(IDispatch* pDisp, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, CallArgs& call)
{
    if (pDisp == NULL)
        AfxThrowOleException(E_NOINTERFACE);
    DISPPARAMS dp = {NULL, NULL, 0, 0};
    DISPID dispidNamed = DISPID_PROPERTYPUT;
    if (!call.v.empty())
    {
        dp.rgvarg = call.v.data();
        dp.cArgs = (UINT)call.v.size();
    }
    // Automation requires the new value of a property to be a named argument with this identifier.
    // It is the first in the array, where named arguments belong.
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
    {
        dp.rgdispidNamedArgs = &dispidNamed;
        dp.cNamedArgs = 1;
    }
    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO excep;
    ZeroMemory(&excep, sizeof(excep));
    UINT nArgErr = (UINT)-1;
    HRESULT hr =
        pDisp->Invoke(dwDispID, IID_NULL, 0, wFlags, &dp, vtRet != VT_EMPTY ? &result : NULL, &excep, &nArgErr);
    if (FAILED(hr))
    {
        ::VariantClear(&result);
        // Only DISP_E_EXCEPTION comes with details in excep; other failures are fully described by
        // their code.
        if (hr != DISP_E_EXCEPTION)
            AfxThrowOleException(hr);
        // A control may put off composing its error texts until they are wanted, so this has to
        // run before the fields are read.
        if (excep.pfnDeferredFillIn != NULL)
            excep.pfnDeferredFillIn(&excep);
        COleDispatchException* e = new COleDispatchException(excep.bstrDescription, excep.dwHelpContext, excep.wCode);
        // A control fills in either scode or wCode. With wCode alone, scode is 0 and the general
        // code is kept.
        e->m_scError = excep.scode != 0 ? excep.scode : DISP_E_EXCEPTION;
        // The exception holds its own copies of the texts, so the control's strings can be freed
        // before the throw.
        e->m_strSource = excep.bstrSource;
        ::SysFreeString(excep.bstrSource);
        ::SysFreeString(excep.bstrDescription);
        ::SysFreeString(excep.bstrHelpFile);
        throw e;
    }
    if (vtRet != VT_EMPTY && pvRet != NULL)
        StoreResult(result, vtRet, pvRet);
    else
        ::VariantClear(&result);
}

} // namespace

// Turns the descriptor string and the C arguments into one automation call. The descriptor has one
// byte per argument and ends with a zero byte, so its length is the argument count; null means no
// arguments.
void COleControlSite::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                    va_list argList)
{
    CallArgs call;
    size_t n = pbParamInfo != NULL ? strlen((const char*)pbParamInfo) : 0;
    call.v.resize(n);
    va_list args;
    // A local copy is read, so the caller's list is not advanced and the caller closes it as
    // usual.
    va_copy(args, argList);
    // C arguments can be read only from first to last, so the slots are filled from the back. With
    // three arguments, the first goes to slot 2 and the last to slot 0.
    for (size_t i = 0; i < n; i++)
        ReadArg(call.v[n - 1 - i], pbParamInfo[i], args, call); // automation wants the last first
    va_end(args);
    Invoke(m_pDispatch, dwDispID, wFlags, vtRet, pvRet, call);
}

void COleControlSite::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp)
{
    CallArgs call;
    Invoke(m_pDispatch, dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, call);
}

void COleControlSite::SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList)
{
    CallArgs call;
    call.v.resize(1);
    va_list args;
    va_copy(args, argList);
    ReadArg(call.v[0], (BYTE)vtProp, args, call);
    va_end(args);
    // An interface is assigned by reference, so that the control keeps the object itself rather
    // than taking its default value.
    WORD wFlags = (vtProp == VT_DISPATCH || vtProp == VT_UNKNOWN) ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    Invoke(m_pDispatch, dwDispID, wFlags, VT_EMPTY, NULL, call);
}
