// Bar buttons for bars that hold controls: a check box and a radio box (a
// glyph before the text, its state from the checked style bit) and a label
// (a caption that never reacts to the pointer and always looks enabled).
// All three are text-only. ExtBarCheckBoxButton.cpp.
#pragma once

#include "ExtBarButton.h"

class CExtBarCheckBoxButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarCheckBoxButton)
public:
    explicit CExtBarCheckBoxButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);

    CExtCmdIcon* GetIconPtr() const override { return NULL; }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
    // Medium at every level, whatever a ribbon node says: the box and its
    // text have one look only.
    int GetRibbonSizeMode(int = 0) const override { return 1; }
    // In a ribbon group too the box and text keep their tool-bar look and size.
    bool IsPlainInRibbon() const override { return true; }
    CSize MeasureRibbonButton(CDC& dc, int mode = -1) override;

    // Box state codes 0-11: unchecked, checked and indeterminate in the
    // normal, pressed, hover and disabled looks.
    virtual int GetBoxState();
    virtual CSize GetBoxSize(CDC& dc);
    virtual void PaintBox(CDC& dc, const CRect& rc);

    // Gap between the box and the text.
    static const int kBoxGap = 4;

protected:
    // Hot: hovered, or the keyboard-selected button of a menu bar.
    bool IsBoxHot() const;
    // The menu bar's keyboard-selected button is this one.
    bool IsMenuBarSelected() const;
};

class CExtBarRadioBoxButton : public CExtBarCheckBoxButton
{
    DECLARE_DYNCREATE(CExtBarRadioBoxButton)
public:
    explicit CExtBarRadioBoxButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    int GetBoxState() override;
    CSize GetBoxSize(CDC& dc) override;
    void PaintBox(CDC& dc, const CRect& rc) override;
};

class CExtBarLabelButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarLabelButton)
public:
    explicit CExtBarLabelButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);

    bool IsTracking() const override { return false; }
    bool IsPressed() const override { return false; }
    bool IsHover() const override { return false; }
    bool IsVisibleLeaf() const override { return false; }
    void SetHover(bool) override {}
    void OnHover(CPoint, bool, bool&) override {}
    void OnClick(CPoint, bool) override {}
    // Never listed in the chevron's menu.
    bool PutToPopupMenu(CExtPopupMenuWnd*) override { return true; }
    CExtCmdIcon* GetIconPtr() const override { return NULL; }
    void OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex) override;
    // Medium at every level, plain and measured as in a tool bar, as the
    // check box.
    int GetRibbonSizeMode(int = 0) const override { return 1; }
    bool IsPlainInRibbon() const override { return true; }
    CSize MeasureRibbonButton(CDC& dc, int mode = -1) override;
};
