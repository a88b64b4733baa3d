// Automation and ActiveX control hosting of the class library stand-in:
// OLE exceptions, parameter descriptors (VTS_) for CWnd::InvokeHelper, and
// event sink maps that bind a hosted control's events to member functions.
//
// Event sink maps: a class declares DECLARE_EVENTSINK_MAP() and lists
//   BEGIN_EVENTSINK_MAP(CMyDlg, CDialog)
//       ON_EVENT(CMyDlg, IDC_BROWSER, 250, OnBeforeNavigate2, VTS_DISPATCH VTS_PVARIANT ...)
//   END_EVENTSINK_MAP()
// An event of the control with that identifier reaches first the control's
// own window object (a wrapper class may handle its own control's events),
// then the window that contains the control. The handler's parameter types
// decide how each argument is converted; the VTS_ text documents them.
// Supported parameter types: IDispatch*, IUnknown*, VARIANT*, const VARIANT&,
// BOOL/int/long, short, double, float, LPCTSTR, BSTR, and pointers BOOL*,
// long*, short*, BSTR* (written back to the caller's by-reference argument).
#pragma once

#include <afxwin.h>
#include <atlbase.h>

#include <tuple>
#include <utility>

// ---------------------------------------------------------------------------
// Exceptions

class COleException : public CException
{
    DECLARE_DYNAMIC(COleException)
public:
    SCODE m_sc;
    COleException() : m_sc(S_OK) {}
    static SCODE PASCAL Process(const CException* pAnyException);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

// An automation call that the server answered with an exception record.
class COleDispatchException : public CException
{
    DECLARE_DYNAMIC(COleDispatchException)
public:
    WORD m_wCode;
    SCODE m_scError;
    CString m_strSource;
    CString m_strDescription;
    COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);

// Initialises OLE on the calling thread (once per thread); FALSE on failure.
BOOL AFXAPI AfxOleInit();
// Lets the windows of this program host ActiveX controls.
void AFXAPI AfxEnableControlContainer();

// ---------------------------------------------------------------------------
// Parameter descriptors: one byte per parameter, the variant type, with
// 0x40 for a parameter passed by reference.

#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_WBSTR "\x08"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_NONE ""
#define VT_BSTRT VT_BSTR
#define VT_MFCBYREF 0x40

// ---------------------------------------------------------------------------
// Event sink maps

typedef HRESULT (*AFX_EVENTSINK_THUNK)(CCmdTarget* pTarget, DISPPARAMS* pParams);

struct AFX_EVENTSINKMAP_ENTRY
{
    UINT nCtlID;
    DISPID dispid;
    const BYTE* pbParams;
    AFX_EVENTSINK_THUNK pfnThunk;
};

struct AFX_EVENTSINKMAP
{
    const AFX_EVENTSINKMAP*(PASCAL* pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

namespace zvole
{

// The argument at position i as the caller wrote it (DISPPARAMS hold them
// last first); NULL when the event has fewer.
inline VARIANTARG* EventArg(DISPPARAMS* pParams, UINT i)
{
    if (pParams == NULL || i >= pParams->cArgs)
        return NULL;
    VARIANTARG* v = &pParams->rgvarg[pParams->cArgs - 1 - i];
    // A variant passed by reference stands for the variant it points to.
    while (v != NULL && V_VT(v) == (VT_BYREF | VT_VARIANT))
        v = V_VARIANTREF(v);
    return v;
}

// Converts one argument to a handler parameter of type T and writes a
// by-reference result back after the call.
template <class T> struct EventArgHolder;

template <class T> struct EventArgByValue
{
    T value{};
    explicit EventArgByValue(VARIANTARG* v, VARTYPE vt)
    {
        if (v == NULL)
            return;
        VARIANT tmp;
        ::VariantInit(&tmp);
        if (V_VT(v) == VT_BOOL && vt != VT_BOOL)
            value = (T)(V_BOOL(v) != VARIANT_FALSE);
        else if (SUCCEEDED(::VariantChangeType(&tmp, v, 0, vt)))
            Take(tmp);
        ::VariantClear(&tmp);
    }
    void Take(VARIANT& tmp);
    T get() { return value; }
    void writeBack() {}
};
template <> inline void EventArgByValue<int>::Take(VARIANT& tmp)
{
    value = V_I4(&tmp);
}
template <> inline void EventArgByValue<long>::Take(VARIANT& tmp)
{
    value = V_I4(&tmp);
}
template <> inline void EventArgByValue<short>::Take(VARIANT& tmp)
{
    value = V_I2(&tmp);
}
template <> inline void EventArgByValue<double>::Take(VARIANT& tmp)
{
    value = V_R8(&tmp);
}
template <> inline void EventArgByValue<float>::Take(VARIANT& tmp)
{
    value = V_R4(&tmp);
}

template <> struct EventArgHolder<int> : EventArgByValue<int>
{
    explicit EventArgHolder(VARIANTARG* v) : EventArgByValue<int>(v, VT_I4) {}
};
template <> struct EventArgHolder<long> : EventArgByValue<long>
{
    explicit EventArgHolder(VARIANTARG* v) : EventArgByValue<long>(v, VT_I4) {}
};
template <> struct EventArgHolder<short> : EventArgByValue<short>
{
    explicit EventArgHolder(VARIANTARG* v) : EventArgByValue<short>(v, VT_I2) {}
};
template <> struct EventArgHolder<double> : EventArgByValue<double>
{
    explicit EventArgHolder(VARIANTARG* v) : EventArgByValue<double>(v, VT_R8) {}
};
template <> struct EventArgHolder<float> : EventArgByValue<float>
{
    explicit EventArgHolder(VARIANTARG* v) : EventArgByValue<float>(v, VT_R4) {}
};

template <> struct EventArgHolder<VARIANT*>
{
    VARIANT missing;
    VARIANT* p;
    explicit EventArgHolder(VARIANTARG* v) : p(v)
    {
        ::VariantInit(&missing);
        if (p == NULL)
            p = &missing;
    }
    VARIANT* get() { return p; }
    void writeBack() {}
};
template <> struct EventArgHolder<const VARIANT&> : EventArgHolder<VARIANT*>
{
    using EventArgHolder<VARIANT*>::EventArgHolder;
    const VARIANT& get() { return *p; }
};

template <class I, VARTYPE VT> struct EventArgInterface
{
    I* p = NULL;
    explicit EventArgInterface(VARIANTARG* v)
    {
        if (v == NULL)
            return;
        if (V_VT(v) == VT_DISPATCH || V_VT(v) == VT_UNKNOWN)
            p = (I*)V_UNKNOWN(v);
        else if (V_VT(v) == (VT_BYREF | VT_DISPATCH) || V_VT(v) == (VT_BYREF | VT_UNKNOWN))
            p = (I*)*V_UNKNOWNREF(v);
    }
    I* get() { return p; }
    void writeBack() {}
};
template <> struct EventArgHolder<IDispatch*> : EventArgInterface<IDispatch, VT_DISPATCH>
{
    using EventArgInterface<IDispatch, VT_DISPATCH>::EventArgInterface;
};
template <> struct EventArgHolder<IUnknown*> : EventArgInterface<IUnknown, VT_UNKNOWN>
{
    using EventArgInterface<IUnknown, VT_UNKNOWN>::EventArgInterface;
};

template <> struct EventArgHolder<const wchar_t*>
{
    CComVariant text;
    explicit EventArgHolder(VARIANTARG* v)
    {
        if (v != NULL && FAILED(::VariantChangeType(&text, v, 0, VT_BSTR)))
            text.Clear();
    }
    const wchar_t* get() { return V_VT(&text) == VT_BSTR ? V_BSTR(&text) : NULL; }
    void writeBack() {}
};
template <> struct EventArgHolder<BSTR> : EventArgHolder<const wchar_t*>
{
    using EventArgHolder<const wchar_t*>::EventArgHolder;
    BSTR get() { return V_VT(&text) == VT_BSTR ? V_BSTR(&text) : NULL; }
};

// By-reference numbers and flags: the handler sees a local of its own type.
template <class T> struct EventArgRef
{
    T local{};
    VARIANTARG* v;
    explicit EventArgRef(VARIANTARG* arg) : v(arg)
    {
        if (v == NULL || !(V_VT(v) & VT_BYREF))
            return;
        switch (V_VT(v) & ~VT_BYREF)
        {
        case VT_BOOL:
            local = (T)(*V_BOOLREF(v) != VARIANT_FALSE);
            break;
        case VT_I4:
            local = (T)*V_I4REF(v);
            break;
        case VT_I2:
            local = (T)*V_I2REF(v);
            break;
        default:
            break;
        }
    }
    T* get() { return &local; }
    void writeBack()
    {
        if (v == NULL || !(V_VT(v) & VT_BYREF))
            return;
        switch (V_VT(v) & ~VT_BYREF)
        {
        case VT_BOOL:
            *V_BOOLREF(v) = local ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_I4:
            *V_I4REF(v) = (LONG)local;
            break;
        case VT_I2:
            *V_I2REF(v) = (SHORT)local;
            break;
        default:
            break;
        }
    }
};
template <> struct EventArgHolder<int*> : EventArgRef<int>
{
    using EventArgRef<int>::EventArgRef;
};
template <> struct EventArgHolder<long*> : EventArgRef<long>
{
    using EventArgRef<long>::EventArgRef;
};
template <> struct EventArgHolder<short*> : EventArgRef<short>
{
    using EventArgRef<short>::EventArgRef;
};
template <> struct EventArgHolder<BSTR*>
{
    BSTR missing = NULL;
    BSTR* p;
    explicit EventArgHolder(VARIANTARG* v) : p(v != NULL && V_VT(v) == (VT_BYREF | VT_BSTR) ? V_BSTRREF(v) : &missing)
    {
    }
    ~EventArgHolder() { ::SysFreeString(missing); }
    BSTR* get() { return p; }
    void writeBack() {}
};

template <class C, class R, class... A, size_t... I>
void CallEventHandler(R (C::*pfn)(A...), C* pTarget, DISPPARAMS* pParams, std::index_sequence<I...>)
{
    // Each holder is built in place: some point into themselves.
    std::tuple<EventArgHolder<A>...> args(EventArg(pParams, (UINT)I)...);
    (pTarget->*pfn)(std::get<I>(args).get()...);
    (std::get<I>(args).writeBack(), ...);
}

template <auto F> struct EventThunk;

template <class C, class R, class... A, R (C::*F)(A...)> struct EventThunk<F>
{
    static HRESULT Call(CCmdTarget* pTarget, DISPPARAMS* pParams)
    {
        CallEventHandler(F, static_cast<C*>(pTarget), pParams, std::index_sequence_for<A...>());
        return S_OK;
    }
};

// Finds the entry for (control id, dispatch id) in pTarget's maps and
// calls it; FALSE when no map has one.
BOOL DispatchEvent(CCmdTarget* pTarget, UINT nCtlID, DISPID dispid, DISPPARAMS* pParams);

} // namespace zvole

#define DECLARE_EVENTSINK_MAP()                                                                                        \
protected:                                                                                                             \
    static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap();                                                       \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;                                                          \
                                                                                                                       \
public:

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                                       \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const                                                          \
    {                                                                                                                  \
        return GetThisEventSinkMap();                                                                                  \
    }                                                                                                                  \
    const AFX_EVENTSINKMAP* PASCAL theClass::GetThisEventSinkMap()                                                     \
    {                                                                                                                  \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_EVENTSINKMAP_ENTRY _eventEntries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                                          \
    {(UINT)(id), (DISPID)(dispid), (const BYTE*)(vtsParams), &zvole::EventThunk<&theClass::pfnHandler>::Call},

#define END_EVENTSINK_MAP()                                                                                            \
    {                                                                                                                  \
        0, 0, NULL, NULL                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_EVENTSINKMAP eventMap = {&TheBaseClass::GetThisEventSinkMap, &_eventEntries[0]};                  \
    return &eventMap;                                                                                                  \
    }
