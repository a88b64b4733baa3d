// CExtGridCell: the base of every grid value. A cell lives in its data
// provider's IMalloc (created, cloned and destroyed only through
// InstanceCreate, Clone and InstanceDestroy there), knows no position, and
// carries styles, icon and font indexes and an application value.
//
// Painting, measuring, mouse and keys, drop-down lists, tooltips and
// in-place editing slots are declared here with neutral bodies; the grid
// window's issues give them their behaviour.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <oleauto.h>

class CExtGridDataProvider;
class CExtGridWnd;
class CExtGridBaseWnd;
class CExtGridHitTestInfo;
class CExtPopupListBoxMenuWnd;
class CExtPopupInplaceListBox;
class CExtContentExpandWnd;
class CExtCmdIcon;
typedef CExtCmdIcon CExtGridProviderIcon;

// Cell styles (GetStyle)
#define __EGCS_TA_HORZ_MASK 0x00000003L
#define __EGCS_TA_HORZ_LEFT 0x00000001L
#define __EGCS_TA_HORZ_RIGHT 0x00000002L
#define __EGCS_TA_HORZ_CENTER 0x00000003L
#define __EGCS_TEXT_ELLIPSIS 0x00000008L
#define __EGCS_TA_VERT_MASK 0x00000030L
#define __EGCS_TA_VERT_TOP 0x00000010L
#define __EGCS_TA_VERT_BOTTOM 0x00000020L
#define __EGCS_TA_VERT_CENTER 0x00000030L
#define __EGCS_HDR_ROW_COLUMN_NUMBER 0x00000080L
#define __EGCS_ICA_HORZ_MASK 0x00000300L
#define __EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE 0x00000800L
#define __EGCS_ICA_VERT_MASK 0x00003000L
#define __EGCS_HDR_FOCUS_ARROW_DISPLAY 0x00008000L
#define __EGCS_CHK_MASK 0x00030000L
#define __EGCS_CHK_CHECK 0x00010000L
#define __EGCS_CHK_RADIO 0x00020000L
#define __EGCS_CHK_INDETERMINATE 0x00030000L
#define __EGCS_CHECKED 0x00080000L
#define __EGCS_SORT_ARROW 0x00100000L
#define __EGCS_SORT_DESCENDING 0x00200000L
#define __EGCS_BUTTON_UPDOWN 0x00400000L
#define __EGCS_PRESSED_UP 0x00800000L
#define __EGCS_PRESSED_DOWN 0x01000000L
#define __EGCS_BUTTON_DROPDOWN 0x02000000L
#define __EGCS_PRESSED_DROPDOWN 0x04000000L
#define __EGCS_BUTTON_ELLIPSIS 0x08000000L
#define __EGCS_PRESSED_ELLIPSIS 0x10000000L
#define __EGCS_NO_INPUT 0x20000000L
#define __EGCS_DEFAULT_BIT 0x40000000L
#define __EGCS_READ_ONLY 0x80000000L
#define __EGCS_DEFAULT 0x40000000L

// Extended cell styles (GetStyleEx)
#define __EGCS_EX_DISABLE_SORT 0x00000001L
#define __EGCS_EX_NO_HEADER_TRACKING 0x00000002L
#define __EGCS_EX_NO_INPLACE_FRAME 0x00000004L
#define __EGCS_EX_UNDEFINED_ROLE 0x00000008L
#define __EGCS_EX_WRAP_TEXT 0x00000010L
#define __EGCS_EX_NO_SORT_ARROW_PAINT 0x00000020L
#define __EGCS_EX_NO_TYPING_EDIT 0x00000040L
#define __EGCS_EX_EMPTY 0x00000080L
#define __EGCS_EX_VERTICAL 0x00000100L
#define __EGCS_EX_TEXT_RECT_FIT 0x00000200L
#define __EGCS_EX_AUTO_WIDTH 0x00000800L
#define __EGCS_EX_HEADER_FLAG 0x00001000L
#define __EGCS_EX_DEFAULT 0x00000080L

// Button types of the button operations.
enum e_button_type_t
{
    __EBTT_ELLIPSIS = 0,
    __EBTT_DROPDOWN = 1,
    __EBTT_UPDOWN_UP = 2,
    __EBTT_UPDOWN_DOWN = 3,
    __EBTT_FILTER_APPLIED = 4,
    __EBTT_FILTER_UNAPPLIED = 5,
};

class CExtGridCell : public CObject
{
    DECLARE_SERIAL(CExtGridCell)
public:
    explicit CExtGridCell(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtGridCell() override;

    // Allocator life. Placement forms allocate in and free through an IMalloc.
    void* operator new(size_t nSize) { return ::operator new(nSize); }
    void operator delete(void* p) { ::operator delete(p); }
    void* operator new(size_t nSize, IMalloc* pMalloc, bool bThrow) { return PlacementAlloc(nSize, pMalloc, bThrow); }
    void operator delete(void* p, IMalloc* pMalloc, bool bThrow) { PlacementFree(p, pMalloc, bThrow); }
    // What the placement forms do, callable where a null result must be seen
    // (the compiler may assume an operator new never returns null).
    static void* PlacementAlloc(size_t nSize, IMalloc* pMalloc, bool bThrow);
    static void PlacementFree(void* p, IMalloc* pMalloc, bool bThrow);
    static CExtGridCell* InstanceCreate(CRuntimeClass* pRTC, IMalloc* pMalloc, bool bThrow = false);
    static void InstanceDestroy(CExtGridCell* pCell, IMalloc* pMalloc, bool bThrow = false);
    static bool InstanceStore(CExtGridCell& cell, CArchive& ar, bool bThrow = false);
    static CExtGridCell* InstanceLoad(CArchive& ar, IMalloc* pMalloc, bool bThrow = false);

    // The cell whose drop-down list is open (one per process).
    static CExtGridCell* g_pCellMenuTracking;

    // --- slots, in order ----------------------------------------------------
    void Serialize(CArchive& ar) override;
    virtual LPARAM GetLParam() const;
    virtual LPARAM SetLParam(LPARAM lParam);
    virtual DWORD GetStyle() const;
    virtual DWORD ModifyStyle(DWORD dwStyleAdd, DWORD dwStyleRemove = 0);
    virtual DWORD GetStyleEx() const;
    virtual DWORD ModifyStyleEx(DWORD dwStyleExAdd, DWORD dwStyleExRemove = 0);
    virtual CExtGridDataProvider* GetDataProvider();
    virtual CExtGridDataProvider* SetDataProvider(CExtGridDataProvider* pDataProvider);
    virtual bool IsEmpty() const;
    virtual void SetEmpty(bool bEmpty = true);
    virtual void Reset();
    virtual void CopyFrom(const CExtGridCell& other);
    // The base fields alone: the initial style words, indexes, lParam and no
    // provider; the copy takes all but the provider.
    void ResetBase();
    void CopyBase(const CExtGridCell& other);
    virtual int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const;
    virtual int CompareStyles(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK,
                              DWORD dwStyleExMask = 0) const;
    virtual void GetText(CString& strText, bool bAllowUsingProvider = true) const;
    virtual void SetText(LPCTSTR str, bool bAllowChangeDataType = false);
    virtual void GetVariant(VARIANT& varCopy) const;
    virtual LPCTSTR GetTextBuffer() const;
    virtual CExtGridCell* Clone(IMalloc* pMalloc = NULL) const;

    // Painting and measuring (bodies with the cell painting issue).
    // PaintBackground: true when the cell painted its background (the grid's
    // own background painting is then left out).
    virtual bool PaintBackground(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo,
                                 LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                 const RECT& rcCell, const RECT& rcVisibleRange, DWORD dwAreaFlags,
                                 DWORD dwHelperPaintFlags) const;
    virtual void Paint(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                       LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                       const RECT& rcVisibleRange, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual void PaintText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                           const RECT& rcCellText, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual void PaintRest(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                           const RECT& rcCellRest, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual HFONT GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                               bool& bFontMustBeDestroyed) const;
    virtual CSize MeasureText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                              DWORD dwHelperPaintFlags) const;
    virtual void PaintSortArrow(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcSortArrow, LONG nColNo, LONG nRowNo,
                                INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual void PaintButton(const CExtGridWnd& wndGrid, CDC& dc, INT nButtonType, const RECT& rcButton, LONG nColNo,
                             LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                             DWORD dwHelperPaintFlags) const;
    virtual void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo,
                           INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual void PaintCheck(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcCheck, LONG nColNo, LONG nRowNo,
                            INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual CSize MeasureCheckBox(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                  INT nRowType) const;
    // Room a check box takes with its box on either side of a caption (the
    // larger of both sizes); a NULL dc measures on the screen.
    CSize GetCheckBoxAreaSize(CDC* pDC, const CExtGridWnd& wndGrid) const;
    virtual void CalcLayout(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                            const RECT& rcCellExtra, const RECT& rcCell, RECT* pRects, DWORD dwAreaFlags,
                            DWORD dwHelperPaintFlags = 0) const;
    // Room left of the icon and check block (nothing by default).
    virtual CRect GetIconMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                 INT nRowType) const;
    virtual CRect GetRestMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                 INT nRowType) const;
    virtual CRect GetTextMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                 INT nRowType) const;
    virtual CSize GetSortArrowWidth(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                    INT nRowType) const;
    virtual CSize GetFocusArrowSize(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                    DWORD dwHelperPaintFlags) const;
    // Buttons shown on focus, hover or selection need the cell's position and
    // the highlight flags of the painting pass.
    virtual INT GetButtonWidth(const CExtGridWnd& wndGrid, INT nButtonType, LONG nColNo = -1, LONG nRowNo = -1,
                               INT nColType = 0, INT nRowType = 0, DWORD dwAreaFlags = 0,
                               DWORD dwHelperPaintFlags = 0) const;
    virtual void FormatIndexText(CString& strText, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) const;
    virtual bool IsExStyle100() const;
    virtual COLORREF GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                  DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual COLORREF GetBkColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual UINT GetDrawTextFlags(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                  DWORD dwAreaFlags, DWORD dwHelperPaintFlags, bool bMeasure) const;
    virtual void HitTestParts(const CExtGridWnd& wndGrid, CExtGridHitTestInfo& htInfo, const POINT& ptClient) const;
    virtual void OnCellHoverChange(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, bool bHoverEnter,
                                   bool bHoverLeave);

    // Mouse, keys and buttons.
    // Buttons: 1 left, 2 right, 4 middle; events: 0 up, 1 down, 2
    // double-click; key flags as MK_SHIFT and MK_CONTROL.
    virtual bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                              UINT nFlags);
    // State 0 unchecked, 1 checked, 2 indeterminate.
    virtual bool ApplyCheckState(INT nState, CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                 const RECT& rcCell);
    // False when the button is not present; every output starts at 0.
    virtual bool GetButtonState(const CExtGridWnd& wndGrid, INT nButtonType, bool& bEnabled, bool& bPressed,
                                bool& bTracksUntilRelease, UINT& nRepeatDelay) const;
    // One tick of a held up or down button (bPressed: the pointer is over it).
    virtual bool OnUpDownButtonClick(CExtGridWnd& wndGrid, INT nButtonType, bool bPressed, LONG nTickCounter,
                                     const RECT& rcButton, const RECT& rcRepaint, const RECT& rcCell, LONG nColNo,
                                     LONG nRowNo, INT nColType, INT nRowType);
    virtual bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                                 LONG nColNo, LONG nRowNo, INT nColType, INT nRowType);
    // The previous style; a missing button changes nothing.
    virtual DWORD SetButtonPressed(INT nButtonType, bool bPressed);
    virtual bool CanStepUp() const;
    virtual bool CanStepDown() const;
    virtual bool StepUp();
    virtual bool StepDown();
    virtual bool OnSysKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual bool OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual bool OnSetCursor(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo);

    // Extents and proportion (the extent and proportion layers answer).
    virtual bool AccessProportion(double& lfValue, bool bGet);
    virtual bool IsExStyle800() const;
    virtual bool AccessExtent(INT& nValue, bool bGet, INT nKind);
    virtual bool AccessExtraSpace(INT& nValue, bool bGet, bool bAfter);

    // Tooltips and content expansion.
    virtual bool GetTooltipText(CString& strText, const CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo) const;
    virtual bool OnShowTooltip(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo);
    virtual bool UpdateTooltip(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo);
    virtual bool OnHoverExpand(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo);
    // Depth of the content-expand popup's shadow.
    static int ExpandShadowSize();
    virtual bool PaintExpanded(CExtGridWnd& wndGrid, CDC& dc, const CExtGridHitTestInfo& htInfo,
                               const RECT& rcExpanded) const;

    virtual INT GetIconIndex() const;
    virtual INT SetIconIndex(INT nIconIndex);
    virtual INT GetFontIndex() const;
    virtual INT SetFontIndex(INT nFontIndex);
    virtual CExtGridProviderIcon* GetIcon() const;
    virtual CSize GetIconSize() const;
    virtual HFONT GetFont() const;

    // In-place editing: the cell makes its editor and sees its keys, checks
    // and results; each hook asks the grid's counterpart first.
    virtual HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                                      LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                      const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                      LONG nLastEditedRowNo);
    virtual bool NotifyInplace0(LRESULT& lResult, UINT nMessage, WPARAM wParam, LPARAM lParam, HWND hWndInplaceControl,
                                CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                                INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                                const RECT& rcInplaceControl);
    virtual bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                                  bool bKeyDownEvent);
    // Characters, double-clicks and wheel turns in the editor (WM_CHAR,
    // WM_LBUTTONDBLCLK, WM_MOUSEWHEEL) before the control sees them; true
    // consumes.
    virtual bool FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nMessage, WPARAM wParam,
                                      LPARAM lParam);
    virtual bool OnInplaceIdle(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nIdleCounter);
    virtual bool VerifyInplaceText(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LPCTSTR sTextInitial,
                                   LPCTSTR sTextPrevious, CString& sTextNew, bool bEndEdit);
    virtual bool NotifyInplace1(HWND hWndInplaceControl, CExtGridWnd& wndGrid, const VARIANT& varOld,
                                const VARIANT& varNew, bool bEndEdit);
    virtual bool NotifyInplace2(HWND hWndInplaceControl, CExtGridWnd& wndGrid, const VARIANT& varOld,
                                const VARIANT& varNew, bool bEndEdit);
    virtual bool NotifyInplace3(HWND hWndInplaceControl, CExtGridWnd& wndGrid, DWORD dwOld, DWORD dwNew, bool bEndEdit);
    virtual bool NotifyInplace4(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nOld, LONG nNew, bool bEndEdit);
    virtual bool NotifyInplace5(HWND hWndInplaceControl, CExtGridWnd& wndGrid, DWORD dwOld, DWORD dwNew, bool bEndEdit);
    // Each stores its value only when saving, then tells the grid in every case.
    virtual void CommitInplaceText(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                   LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                   LPCTSTR sTextNew, bool bSave);
    virtual void CommitInplaceDateTime(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                       LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                       const VARIANT& varNew, bool bSave);
    // The duration in days (VT_R8 or VT_DATE) is stored as whole seconds.
    virtual void CommitInplaceDuration(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                       LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                       const VARIANT& varNew, bool bSave);
    virtual void CommitInplaceHotKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                     LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                     DWORD dwNew, bool bSave);
    virtual void CommitInplaceNumber(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                     LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                     LONG nNew, bool bSave);
    virtual void CommitInplaceIPAddress(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                        LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                        DWORD dwNew, bool bSave);
    // Asked by an editor before its window exists: read-only, password,
    // background and text colour (-1: none) start as false, false, -1, -1.
    virtual void NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo,
                                LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                bool& bReadOnly, bool& bPassword, COLORREF& clrBack, COLORREF& clrText);
    virtual void GetInplaceText(CString& strText) const;
    virtual TCHAR GetPasswordChar() const;
    virtual HRESULT ParseText(LPCTSTR sText) const;

    // Drop-down lists. The record travels with one open list (on the
    // opener's stack) and reaches every list callback.
    struct DropDownTrackInfo
    {
        DropDownTrackInfo(CExtGridCell& cell, CExtGridWnd& grid, const RECT& rcCellExtra, const RECT& rcCell,
                          LONG nColNo, LONG nRowNo, INT nColType, INT nRowType);
        CExtGridCell& m_cell;
        CExtGridWnd& m_wndGrid;
        INT m_nKind;
        CRect m_rcRepaint, m_rcCell; // grid client coordinates
        LONG m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo;
        INT m_nColType, m_nRowType;
        DWORD m_dwListBoxStyles;
        bool m_bAccepted;
        INT m_nAcceptedIndex, m_nSelAtChange, m_nSelAtStart;

        // The list's selection at its end becomes the accepted one; answers
        // it, or -1 when it is no item of a list with strings.
        INT AcceptSelection(const CListBox& list);
        // Tells the grid that the list's pick completed the cell's input.
        void CompleteInput(CExtGridCell& cell, const CListBox& list) const;
    };
    // Opens the list under the cell and tracks it; true when an accepted
    // item was handled.
    virtual bool TrackDropDownList(CExtGridWnd& wndGrid, const RECT& rcCellExtra, const RECT& rcCell, LONG nColNo,
                                   LONG nRowNo, INT nColType, INT nRowType);
    virtual bool TrackDropDownList(DropDownTrackInfo& info);
    virtual bool OnDropDownTracked(DropDownTrackInfo& info);
    virtual CSize GetDropDownItemMargins() const;
    // The list's minimal size, asked when the list for the grid is made.
    virtual CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const;
    virtual bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    virtual bool OnDropDownSelChange(CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    virtual bool OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    virtual bool OnDropDownSelEndCancel(CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    virtual bool OnDropDownResult3(CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    virtual bool OnDropDownItemClick(CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    virtual bool OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS);
    // The base drawing of one list item; a selected but disabled item gets
    // its focus rectangle only when asked (the base list always asks).
    bool DrawDropDownItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS,
                          bool bFocusWhenDisabled);
    // A font of the cell's own for one list item, deleted by the caller after
    // use; none: the grid's font.
    virtual HFONT GetListItemFont(const CExtGridWnd& wndGrid, INT nIndex) const;
    virtual bool OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                       LPMEASUREITEMSTRUCT pMIS);
    // The list callbacks as the popup list box calls them: the cookie is the
    // tracking record, and its cell gets the call. Result kinds 0-3 reach the
    // four result handlers in their order; another kind answers false.
    static bool DropDownInitContentProc(CExtPopupInplaceListBox& list, void* cookie);
    static bool DropDownSelEndProc(CExtPopupInplaceListBox& list, void* cookie, int kind);
    static bool DropDownItemActivateProc(CExtPopupInplaceListBox& list, void* cookie);
    static bool DropDownDrawItemProc(CExtPopupInplaceListBox& list, void* cookie, LPDRAWITEMSTRUCT pDIS);
    static bool DropDownMeasureItemProc(CExtPopupInplaceListBox& list, void* cookie, LPMEASUREITEMSTRUCT pMIS);
    // A list-box menu for the record, its callbacks connected: at least the
    // default size and as wide as the cell. Null when it cannot be created.
    CExtPopupListBoxMenuWnd* CreateDropDownMenu(DropDownTrackInfo& info) const;

    // Outer-cell tracking and dragging: true claims the event.
    virtual bool OnOuterCellTrackBegin(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, INT nMouseButton,
                                       UINT nFlags);
    virtual void OnOuterCellTrackStep(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, INT nMouseButton,
                                      UINT nFlags, bool bInside);
    virtual bool OnOuterCellTrackEnd(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, INT nMouseButton,
                                     UINT nFlags, bool bReleasedInside, bool bDragStarted);
    virtual bool OnOuterCellDragBegin(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, INT nMouseButton,
                                      UINT nFlags);
    virtual bool OnOuterCellDrop(CExtGridWnd& wndGrid, bool bSource, const CExtGridHitTestInfo& htDragged,
                                 const CExtGridHitTestInfo& htTarget);
    virtual bool OnOuterCellDropOutside(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htDragged);
    virtual bool IsExStyle1000() const;
    virtual void SetExStyle1000(bool bSet);

    // Colour layer (base: no colours).
    virtual COLORREF SetStateTextColor(INT nState, COLORREF clr);
    virtual COLORREF GetStateTextColor(INT nState) const;
    virtual COLORREF SetStateBkColor(INT nState, COLORREF clr);
    virtual COLORREF GetStateBkColor(INT nState) const;

    // Font layer (base: nothing set).
    virtual void SetFontHeight(LONG nValue);
    virtual bool GetFontHeight(LONG& nValue) const;
    virtual void FontHeightReset();
    virtual void SetFontWidth(LONG nValue);
    virtual bool GetFontWidth(LONG& nValue) const;
    virtual void FontWidthReset();
    virtual void SetFontWeight(LONG nValue);
    virtual bool GetFontWeight(LONG& nValue) const;
    virtual void FontWeightReset();
    virtual void SetFontItalic(bool bValue);
    virtual bool GetFontItalic(bool& bValue) const;
    virtual void FontItalicReset();
    virtual void SetFontUnderline(bool bValue);
    virtual bool GetFontUnderline(bool& bValue) const;
    virtual void FontUnderlineReset();
    virtual void SetFontStrikeOut(bool bValue);
    virtual bool GetFontStrikeOut(bool& bValue) const;
    virtual void FontStrikeOutReset();
    virtual void SetFontCharset(BYTE nValue);
    virtual bool GetFontCharset(BYTE& nValue) const;
    virtual void FontCharsetReset();
    virtual void SetFontQuality(BYTE nValue);
    virtual bool GetFontQuality(BYTE& nValue) const;
    virtual void FontQualityReset();
    virtual void SetFontFaceName(LPCTSTR sValue);
    virtual bool GetFontFaceName(CString& sValue) const;
    virtual void FontFaceNameReset();

    virtual CSize MeasureHelper(const CExtGridWnd& wndGrid, CDC& dc, const CExtGridHitTestInfo& htInfo,
                                DWORD dwHelperPaintFlags);
    virtual CSize Measure(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                          LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;
    virtual INT MeasureHelper2(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                               INT nRowType, DWORD dwHelperPaintFlags, bool bWidth);
    virtual void MeasureDropDownCheck(CSize& sizeCheck, CDC* pDC, const CExtGridWnd& wndGrid) const;

    // --- non-virtual helpers over the slots -----------------------------------
    bool GetExtent(INT& nValue, INT nKind = 0) const;
    bool SetExtent(INT nValue, INT nKind = 0);
    bool GetExtraSpace(INT& nValue, bool bAfter) const;
    bool SetExtraSpace(INT nValue, bool bAfter);
    bool GetExtentPercent(double& lfValue) const;
    bool SetExtentPercent(double lfValue);

protected:
    // F4 in the editor: when the drop-down button is there and enabled, the
    // editor ends (verified, or committed as it stands) and the button is
    // pressed; false otherwise.
    bool DropDownFromEditor(HWND hWndInplaceControl, CExtGridWnd& wndGrid, bool bVerify);

    // Copy of this cell of class T: in the allocator, or on the heap.
    template <class T> static CExtGridCell* CloneAs(const T* pThis, IMalloc* pMalloc);

    CExtGridDataProvider* m_pDataProvider;
    DWORD m_dwStyle;
    DWORD m_dwStyleEx;
    INT m_nIconIndex;
    INT m_nFontIndex;
    LPARAM m_lParam;
};

// Every concrete cell class: the class-specific Clone.
#define EXT_GRID_CELL_DECLARE_CLONE() CExtGridCell* Clone(IMalloc* pMalloc = NULL) const override;
// The value slots of a cell that keeps a value of its own.
#define EXT_GRID_CELL_DECLARE_VALUE()                                                                                  \
    void SetEmpty(bool bEmpty = true) override;                                                                        \
    void CopyFrom(const CExtGridCell& other) override;                                                                 \
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0)               \
        const override;                                                                                                \
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;                                    \
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;                                             \
    void GetVariant(VARIANT& varCopy) const override;
// The stepping slots of a cell whose value steps up and down.
#define EXT_GRID_CELL_DECLARE_STEPS()                                                                                  \
    bool CanStepUp() const override;                                                                                   \
    bool CanStepDown() const override;                                                                                 \
    bool StepUp() override;                                                                                            \
    bool StepDown() override;
#define EXT_GRID_CELL_IMPLEMENT_CLONE(cls)                                                                             \
    CExtGridCell* cls::Clone(IMalloc* pMalloc) const                                                                   \
    {                                                                                                                  \
        return CloneAs<cls>(this, pMalloc);                                                                            \
    }

template <class T> CExtGridCell* CExtGridCell::CloneAs(const T* pThis, IMalloc* pMalloc)
{
    if (pMalloc == NULL)
    {
        T* pCopy = NULL;
        try
        {
            pCopy = new T(const_cast<T*>(pThis)->GetDataProvider());
            pCopy->CopyFrom(*pThis);
            return pCopy;
        }
        catch (CException* e)
        {
            e->Delete();
        }
        delete pCopy;
        return NULL;
    }
    void* pBlock = CExtGridCell::PlacementAlloc(sizeof(T), pMalloc, false);
    if (pBlock == NULL)
        return NULL;
    T* pCopy = NULL;
    try
    {
        pCopy = ::new (pBlock) T(const_cast<T*>(pThis)->GetDataProvider());
    }
    catch (...)
    {
        pMalloc->Free(pBlock);
        throw;
    }
    try
    {
        pCopy->CopyFrom(*pThis);
    }
    catch (...)
    {
        InstanceDestroy(pCopy, pMalloc, false);
        throw;
    }
    return pCopy;
}
