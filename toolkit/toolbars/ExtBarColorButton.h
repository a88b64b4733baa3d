// CExtBarColorButton: a tool-bar button standing for a colour. Its icon shows
// the current colour, its drop-down is the colour popup menu, and pressing
// its main part sends the current colour to the command target with the
// colour menu's "final" message. Storing a colour the user picked is the
// receiver's business (ColorSet). ExtBarColorButton.cpp.
#pragma once

#include "ExtBarButton.h"

class CExtPopupColorMenuWnd;

class CExtBarColorButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarColorButton)
public:
    enum IconStyle
    {
        kIconSquare = 0,
        kIconFrame = 1,
        kIconLetter = 2
    };
    explicit CExtBarColorButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0, COLORREF clrDefault = 0,
                                COLORREF clrSelected = 0, LPARAM cookie = 0, bool bDefaultItem = true,
                                bool bCustomItem = true, LPCTSTR defaultText = NULL, LPCTSTR customText = NULL,
                                int iconStyle = kIconSquare);

    virtual void OnSyncIcon();
    virtual COLORREF ColorGet(bool bSelected) const;
    virtual void ColorSet(COLORREF clr, bool bSelected);
    virtual LPARAM LParamCookieGet() const;
    virtual void LParamCookieSet(LPARAM cookie);
    virtual bool IsDefaultColorBtnVisible() const;
    virtual void SetDefaultColorBtnVisible(bool on);
    virtual bool IsCustomColorBtnVisible() const;
    virtual void SetCustomColorBtnVisible(bool on);
    virtual CString GetDefaultColorBtnText() const;
    virtual void SetDefaultColorBtnText(LPCTSTR text);
    virtual CString GetCustomColorBtnText() const;
    virtual void SetCustomColorBtnText(LPCTSTR text);
    virtual void OnGenerateColorIcon(CExtCmdIcon& icon);

    int GetIconStyle() const { return m_nIconStyle; }
    void SetIconStyle(int style) { m_nIconStyle = style; }

    bool IsAbleToTrackMenu() const override { return false; }
    bool IsAbleToTrackMenu(bool bCustomizeMode) const override { return !bCustomizeMode; }
    // On a ribbon page: the ribbon size in the current mode.
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    bool PutToPopupMenu(CExtPopupMenuWnd* popup) override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    bool OnDeliverCmd() override;
    int OnHelpHitTest(CPoint) override { return (int)GetCmdID(true); }
    bool IsCustomizeDropTarget() const override { return GetCmdNode() != NULL; }

protected:
    // The popup of OnTrackPopup and of the chevron's sub-menu.
    CExtPopupColorMenuWnd* CreateColorPopup();
    CExtCustomizeSite* SiteOf() const;
    bool ItemFlag(DWORD nodeFlag, BYTE bit) const;
    void SetItemFlag(DWORD nodeFlag, BYTE bit, bool on);

    COLORREF m_clrDefault, m_clrSelected;
    LPARAM m_lParamCookie;
    BYTE m_nItemFlags; // bit 0 default item, bit 1 custom item
    CString m_sBtnTextColorDefault, m_sBtnTextColorCustom;
    int m_nIconStyle;
};
