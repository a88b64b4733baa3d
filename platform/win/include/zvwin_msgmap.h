// Message maps: static tables that bind window messages, commands and
// notifications to member functions, chained from a class to its base.
#pragma once

#include "zvwin_types.h"

// Builds per-class tables that say which member function handles a message, command or
// notification. BEGIN_MESSAGE_MAP opens a static array, the ON_ macros add one row each, and
// END_MESSAGE_MAP closes it with a zero row and links it to the base class's map. A search goes
// through one table with AfxFindMessageEntry and then moves to the base through pfnGetBaseMap. The
// row found gives a function pointer stripped of its real type, plus a signature code that tells
// the caller how to cast it back. Those two must agree, because nothing checks them at run time.
class CCmdTarget;
class CCmdUI;
class CWnd;

// The common storage type for every handler. A pointer held this way has lost its parameters and
// return type, so it has to be cast back to the type named by nSig before the call; calling it as
// void () when it is something else is undefined.
typedef void (CCmdTarget::*AFX_PMSG)(void);
// A halfway type for window handlers. The first cast drops the signature but stays in CWnd, and
// the second only moves from CWnd to CCmdTarget, so the change of class is an ordinary
// derived-to-base member pointer conversion and not a reinterpretation.
typedef void (CWnd::*AFX_PMSGW)(void);

// How the dispatcher calls an entry's function.
enum AfxSig
{
    // Zero marks the end of a table: END_MESSAGE_MAP writes it in the last row, so no real
    // signature may have this value. The codes below number themselves from 1, so inserting one in
    // the middle shifts the rest, and all code that builds or reads tables must be compiled again
    // together.
    AfxSig_end = 0,
    // window messages
    AfxSig_vv,        // void ()
    AfxSig_bv,        // BOOL ()
    AfxSig_iv,        // int ()
    AfxSig_lv,        // LRESULT ()
    AfxSig_uv,        // UINT ()
    AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)
    // Serves OnNcCreate too, which returns BOOL. BOOL is a typedef of int, so both handlers have
    // the same type.
    AfxSig_is,        // int (LPCREATESTRUCT)
    AfxSig_bD,        // BOOL (CDC*)
    // Shared by WM_SIZE and WM_DISPLAYCHANGE, which both carry a number in wParam and a width and
    // height in the two halves of lParam.
    AfxSig_vwii,      // void (UINT, int, int)
    AfxSig_vii,       // void (int, int)
    AfxSig_vt,        // void (UINT_PTR)
    // Shared by client and non-client mouse messages. The UINT holds key flags for the first kind
    // and a hit-test code for the second, and the point is in client or screen coordinates to
    // match.
    AfxSig_vwp,       // void (UINT, CPoint)
    // The short is the wheel movement from the high word of wParam and has to stay signed: one
    // notch towards the user is 0xFF88, which is -120 as a short but 65416 if widened as unsigned.
    AfxSig_bwsp,      // BOOL (UINT, short, CPoint)
    AfxSig_lp,        // LRESULT (CPoint)
    // When the BOOL is FALSE, lParam of WM_NCCALCSIZE points to a single RECT, not a full
    // NCCALCSIZE_PARAMS. Only rgrc[0], which lies at the same address, may then be touched.
    AfxSig_vbNCC,     // void (BOOL, NCCALCSIZE_PARAMS*)
    // Character or key code, repeat count and flags. The last two are the halves of lParam:
    // 0x001E0001 gives a count of 1 and flags of 0x001E.
    AfxSig_vwww,      // void (UINT, UINT, UINT)
    AfxSig_vW,        // void (CWnd*)
    AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT)
    AfxSig_vWp,       // void (CWnd*, CPoint)
    AfxSig_vbh,       // void (BOOL, DWORD)
    AfxSig_vwWb,      // void (UINT, CWnd*, BOOL)
    AfxSig_iWww,      // int (CWnd*, UINT, UINT)
    // The structure belongs to the sender and is passed by pointer, so what a handler writes
    // during WM_WINDOWPOSCHANGING changes the move or resize about to happen.
    AfxSig_vPOS,      // void (WINDOWPOS*)
    AfxSig_vMMI,      // void (MINMAXINFO*)
    // Used for WM_SYSCOMMAND and WM_PARENTNOTIFY, where the meaning of the LPARAM depends on the
    // UINT, so it is handed over undecoded.
    AfxSig_vwl,       // void (UINT, LPARAM)
    AfxSig_vws,       // void (UINT, LPCTSTR)
    AfxSig_vbw,       // void (BOOL, UINT)
    AfxSig_vb,        // void (BOOL)
    AfxSig_vwwx,      // void (UINT, UINT, CScrollBar*)
    // The parent's form: it needs the CWnd* to know which control is asking for colours.
    AfxSig_hDWw,      // HBRUSH (CDC*, CWnd*, UINT)
    // The reflected form. The control is handling its own message, so there is no CWnd* to pass.
    AfxSig_hDw,       // HBRUSH (CDC*, UINT)
    // One code for two handler types that differ only in the structure pointed to. The row's
    // nMessage, WM_DRAWITEM or WM_MEASUREITEM, tells which structure lParam refers to.
    AfxSig_vOWNER,    // void (int, LPDRAWITEMSTRUCT / LPMEASUREITEMSTRUCT ...)
    AfxSig_bb,        // BOOL (BOOL)
    AfxSig_viSS,      // void (int, LPSTYLESTRUCT)
    AfxSig_vHDROP,    // void (HDROP)
    AfxSig_vMwb,      // void (CMenu*, UINT, BOOL)
    AfxSig_vwwh,      // void (UINT, UINT, HMENU)
    AfxSig_vbWW,      // void (BOOL, CWnd*, CWnd*)
    AfxSig_bHELPINFO, // BOOL (HELPINFO*)
    AfxSig_bWCDS,     // BOOL (CWnd*, COPYDATASTRUCT*)
    // Shared by WM_SIZING and WM_MOVING. The rectangle is in screen coordinates, and changes made
    // to it alter the drag in progress.
    AfxSig_vwSIZING,  // void (UINT, LPRECT)
    AfxSig_vDw,       // void (CDC*, UINT)
    AfxSig_vwW,       // void (UINT, CWnd*)
    // commands and notifications
    AfxSigCmd_v,        // void ()
    // The BOOL result lets a reflected handler say whether it dealt with the notification, which a
    // void handler can't do.
    AfxSigCmd_b,        // BOOL ()
    // Used for single commands and for ranges alike, since the id is passed in both cases.
    AfxSigCmd_EX,       // BOOL (UINT)
    AfxSigCmd_RANGE,    // void (UINT)
    // Also the code for ON_UPDATE_COMMAND_UI_RANGE. Such a handler gets no separate id and has to
    // take it from the CCmdUI.
    AfxSigCmdUI,        // void (CCmdUI*)
    AfxSigCmdUI_RANGE,  // void (CCmdUI*, UINT)
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,     // BOOL (NMHDR*, LRESULT*)
    AfxSigNotify_RANGE, // void (UINT, NMHDR*, LRESULT*)
    // Used by both ON_NOTIFY_EX and ON_NOTIFY_EX_RANGE; the UINT is the control id.
    AfxSigNotify_EX,    // BOOL (UINT, NMHDR*, LRESULT*)
    AfxSigCmd_ERANGE,   // BOOL (UINT) for ON_CONTROL_RANGE-style extended ranges
    // Thread messages are handled by a CCmdTarget that need not be a window, and they are posted,
    // so there is no result to return.
    AfxSig_vMSG,        // void (WPARAM, LPARAM): thread messages
};

// One row of a table. The message, the code and the id range are the search key; nSig and pfn say
// what to call and how. The macros fill the fields by position, so their order can't change
// without changing every macro.
struct AFX_MSGMAP_ENTRY
{
    // Reflected entries hold WM_REFLECT_BASE plus the message, for example 0xBC00 + WM_COMMAND
    // (0x0111) = 0xBD11, so they can't be mistaken for a child's notification that reached its
    // parent.
    UINT nMessage; // window message, WM_COMMAND, WM_NOTIFY, or 0xC000 for registered messages
    // Control and notification codes are cut to 16 bits when the row is built, so negative
    // WM_NOTIFY codes appear here as large positive numbers: NM_CLICK, -2, is stored as 0xFFFE.
    UINT nCode;    // control or notification code
    UINT nID;      // first control id (0 for window messages)
    // Inclusive. Entries for a single id repeat nID here, so one range test covers both kinds.
    UINT nLastID;  // last control id of a range
    // Pointer-sized because of its second use: for a 0xC000 row it is an address, and must not be
    // read as an AfxSig.
    UINT_PTR nSig; // signature (AfxSig); address of the message number for registered messages
    AFX_PMSG pfn;
};

// One class's link in the chain: its own rows and the way to the next map up. Both parts point to
// static data or code, so nothing here is allocated or freed.
struct AFX_MSGMAP
{
    // A function and not a pointer to the base's map, because that map is a static local inside
    // the base's GetThisMessageMap and can be reached only by calling it.
    const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
    // First row of the array. No count is kept, so a walk has to stop at the AfxSig_end row.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command handler info filled in by OnCmdMsg when only a probe is wanted.
struct AFX_CMDHANDLERINFO
{
    // The object that would receive the command. Together with pmf it tells a prober that a
    // handler exists without running it.
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// Finds the entry for a message, code and id in one table (not its bases).
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

// Equal to BN_CLICKED, so a button click and a menu command with the same id produce the same key,
// and ON_COMMAND can catch either one.
#define CN_COMMAND 0
// Wider than 16 bits on purpose of matching: the notification code in WM_COMMAND is a high word of
// at most 0xFFFF, so 0xFFFFFFFF can't be confused with one sent by a control.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-2))
#define CN_OLEEVENT ((UINT)(-3))
#define CN_OLECOMMAND ((UINT)(-4))

// Reflected messages come back to the child as WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00

// Declares two ways to the same map. GetThisMessageMap is static and gives the map of the class it
// is named with, which is what a derived class needs for its base link; GetMessageMap is virtual
// and gives the map of the object's actual class, where a search starts. The macro ends in
// public:, so members declared after it are public unless another access label follows.
#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                                               \
    virtual const AFX_MSGMAP* GetMessageMap() const;                                                                   \
                                                                                                                       \
public:

// The BEGIN_MESSAGE_MAP for a class template with one type parameter. The functions are templates
// too, so each instantiation has its own static table, with handlers taken from that
// instantiation. It is closed by the same END_MESSAGE_MAP.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)                                                     \
    template <typename type_name> const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const                         \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    template <typename type_name> const AFX_MSGMAP* PASCAL theClass<type_name>::GetThisMessageMap()                    \
    {                                                                                                                  \
        typedef theClass<type_name> ThisClass;                                                                         \
        typedef baseClass TheBaseClass;                                                                                \
        (void)sizeof(ThisClass);                                                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Defines both functions from DECLARE_MESSAGE_MAP and stops inside the open array, so only entry
// macros may follow until END_MESSAGE_MAP. The ThisClass typedef is what lets the entries name a
// handler without repeating the class, and TheBaseClass is picked up by the closing macro. The
// sizeof does nothing at run time; it only counts as a use of ThisClass when the map has no
// entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                                                             \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        (void)sizeof(ThisClass);                                                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the zero row that ends every walk, then closes the array and builds the map around it. The
// base function is only pointed to here, not called. If the named base has no map of its own, name
// lookup finds the nearest ancestor's; but naming a class further up than the direct base leaves
// the maps in between out of the chain.
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// Entry helpers: the static_cast checks the handler's signature.
#define ZV_MSGW(sig, fn) ((AFX_PMSG)(AFX_PMSGW)(static_cast<sig>(fn)))
// For handlers cast to a CCmdTarget signature. The class already matches AFX_PMSG, so the step
// through AFX_PMSGW isn't needed.
#define ZV_MSGT(sig, fn) ((AFX_PMSG)(static_cast<sig>(fn)))

// ---------------------------------------------------------------------------
// Generic entries

#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {                                                                                                                  \
        message,    0,                                                                                                 \
        0,          0,                                                                                                 \
        AfxSig_lwl, (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
// For numbers from RegisterWindowMessage, which are known only at run time and so can't be written
// in a static table. The row stores the variable's address, and the current value is read through
// it when matching. The variable must outlive the table, and it must really be a UINT, since the
// C-style cast would accept another type silently.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                             \
    {0xC000,                                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     (UINT_PTR)(UINT*)(&nMessageVariable),                                                                             \
     (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
// The handler is cast to a CCmdTarget member and not a CWnd one, so a thread class that isn't a
// window can have it. It returns void, unlike an ON_MESSAGE handler.
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                          \
    {message, 0,           0,                                                                                          \
     0,       AfxSig_vMSG, (AFX_PMSG)(static_cast<void (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
// nSig is taken by the variable's address, so the row can't carry AfxSig_vMSG. Apart from pfn it
// looks just like an ON_REGISTERED_MESSAGE row, and whoever reads a thread's map has to know that
// the call is void (WPARAM, LPARAM).
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                                      \
    {0xC000,                                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     (UINT_PTR)(UINT*)(&nMessageVariable),                                                                             \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},

// Commands
#define ON_COMMAND(id, memberFxn)                                                                                      \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
// Both ends are included: 100 to 104 covers five ids. The handler gets the id, as that is its only
// way to tell them apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {WM_COMMAND,     CN_COMMAND,      (WORD)(id),                                                                      \
     (WORD)(idLast), AfxSigCmd_RANGE, (AFX_PMSG)(static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// Differs from ON_COMMAND in that the handler gets the id and returns BOOL, so it can report that
// it did not take the command.
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    {WM_COMMAND, CN_COMMAND,   (WORD)(id),                                                                             \
     (WORD)(id), AfxSigCmd_EX, (AFX_PMSG)(static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// Same signature code as ON_COMMAND_EX; only the last id differs.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                                     \
    {WM_COMMAND,     CN_COMMAND,   (WORD)(id),                                                                         \
     (WORD)(idLast), AfxSigCmd_EX, (AFX_PMSG)(static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// Has the same message and id as the ON_COMMAND row and differs only in the code, so a command can
// have both a handler and an updater in one map.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id),                                                                     \
     (WORD)(id), AfxSigCmdUI,          (AFX_PMSG)(static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},
// The handler takes only a CCmdUI*, not an id as in ON_COMMAND_RANGE.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                              \
    {WM_COMMAND,  CN_UPDATE_COMMAND_UI,                                                                                \
     (WORD)(id),  (WORD)(idLast),                                                                                      \
     AfxSigCmdUI, (AFX_PMSG)(static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},
// For an object that updates its own state. No id is stored, and the code is the 16-bit 0xFFFF,
// not the 32-bit CN_UPDATE_COMMAND_UI.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                                        \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                                     \
     (WORD)-1,                                                                                                         \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSigCmdUI,                                                                                                      \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},

// Control notifications through WM_COMMAND
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id),                                                                      \
     (WORD)(id), AfxSigCmd_v,         static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
// One handler for the same notification from controls with consecutive ids. Keep those ids
// adjacent in the resources: any other control in between that sends this code arrives here as
// well.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                           \
    {WM_COMMAND,     (WORD)(wNotifyCode), (WORD)(id),                                                                  \
     (WORD)(idLast), AfxSigCmd_RANGE,     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// Goes in the control's own map. The ids are 0 because the control is both sender and receiver, so
// only the code tells entries apart.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                                     \
     (WORD)(wNotifyCode),                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSigCmd_v,                                                                                                      \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
// As ON_CONTROL_REFLECT, but the BOOL result can say that the notification was not fully dealt
// with.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                                     \
     (WORD)(wNotifyCode),                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSigCmd_b,                                                                                                      \
     (AFX_PMSG)(static_cast<BOOL (CCmdTarget::*)(void)>(&ThisClass::memberFxn))},

// WM_NOTIFY
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    {WM_NOTIFY,      (WORD)(int)(wNotifyCode),                                                                         \
     (WORD)(id),     (WORD)(id),                                                                                       \
     AfxSigNotify_v, (AFX_PMSG)(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// The id comes before the usual two parameters. The NMHDR belongs to the sender and the result
// goes back through the LRESULT*, as with ON_NOTIFY.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                            \
    {                                                                                                                  \
        WM_NOTIFY,                                                                                                     \
        (WORD)(int)(wNotifyCode),                                                                                      \
        (WORD)(id),                                                                                                    \
        (WORD)(idLast),                                                                                                \
        AfxSigNotify_RANGE,                                                                                            \
        (AFX_PMSG)(static_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// The BOOL says whether the notification was handled, while the value for the control still goes
// through the LRESULT*; the two are separate.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                                       \
    {WM_NOTIFY,       (WORD)(int)(wNotifyCode),                                                                        \
     (WORD)(id),      (WORD)(id),                                                                                      \
     AfxSigNotify_EX, (AFX_PMSG)(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// Covers id to idLast inclusive, with the same handler type as ON_NOTIFY_EX.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                                         \
    {WM_NOTIFY,       (WORD)(int)(wNotifyCode),                                                                        \
     (WORD)(id),      (WORD)(idLast),                                                                                  \
     AfxSigNotify_EX, (AFX_PMSG)(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// Stored under 0xBC00 + WM_NOTIFY (0x004E) = 0xBC4E, with ids of 0, for a control that handles its
// own notifications.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                                                      \
     (WORD)(int)(wNotifyCode),                                                                                         \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSigNotify_v,                                                                                                   \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// The handler gets no id, unlike ON_NOTIFY_EX, but returns BOOL to say whether it took the
// notification.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                   \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                                                      \
     (WORD)(int)(wNotifyCode),                                                                                         \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSigNotify_b,                                                                                                   \
     (AFX_PMSG)(static_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},

// Common control notifications
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// Ordinary buttons send the focus notifications only with the BS_NOTIFY style; without it this
// entry is never reached.
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// EN_UPDATE comes before the edit control redraws the changed text, EN_CHANGE after it.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// Sent when the user changes the selection, not when the program does so with CB_SETCURSEL.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Says that the user's choice stands; CBN_SELENDCANCEL says that it is to be dropped.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Needs the LBS_NOTIFY style. LBN_SELCHANGE and CBN_SELCHANGE are both 1, so the row doesn't
// record the kind of control; only the id separates them.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// Static controls send this only with SS_NOTIFY. STN_CLICKED is 0, so the row is the same as one
// made by ON_BN_CLICKED.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

#include "zvwin_msgmap_wm.h"
