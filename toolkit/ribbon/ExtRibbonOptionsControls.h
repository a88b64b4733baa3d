// The ribbon options pages and the three small controls they use: a push
// button that always paints with a transparent background, a push button
// showing a "Marlett" glyph scaled to its size (it owns that font and frees
// it with its window), and a label that shows the page's own background
// behind its text. The options dialog that hosts the pages is built apart.
#pragma once

#include "controls/ExtLabel.h"
#include "foundation/ExtButton.h"
#include "foundation/ExtResizableDialog.h"

class CExtRibbonBar;
class CExtRibbonOptionsDialog;

class CExtRibbonOptionsPage : public CExtResizableDialog
{
    DECLARE_DYNCREATE(CExtRibbonOptionsPage)
public:
    CExtRibbonOptionsPage() {}
    explicit CExtRibbonOptionsPage(UINT templateId, CWnd* parent = NULL) : CExtResizableDialog(templateId, parent) {}

    // Paints the page's background over its whole client area into dc, in
    // the page's client coordinates; the labels on the page share it.
    virtual void PaintPageBackground(CDC& dc);

    class CSimpleButton : public CExtButton
    {
    public:
        void PaintButton(CDC& dc, bool transparentBk, bool rtl) override;
    };

    class CSimpleMarlettButton : public CSimpleButton
    {
    public:
        // 6, or two thirds of the shorter client side when that is more than 5.
        static int GlyphSizeFor(const CSize& client);
        HFONT GetMarlettFont() const { return (HFONT)m_font.GetSafeHandle(); }

    protected:
        void PreSubclassWindow() override;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        // Lives as long as the window that shows it.
        CFont m_font;
    };

    class CConsistentLabel : public CExtLabel
    {
    public:
        void PaintBackground(CDC& dc, const CRect& rc) override;
    };

protected:
    // The page paints its background with PaintPageBackground.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

public:
    // What the options dialog asks of each page (trivial until the dialog
    // completes them): its bar, the dialog, the page's template, loading
    // from the bar (false fails the dialog), OK and Cancel.
    virtual CExtRibbonBar* GetRibbonBar() { return NULL; }
    virtual CExtRibbonOptionsDialog* GetOptionsDialog() { return NULL; }
    virtual UINT GetTemplateId() const { return 0; }
    virtual bool LoadFromRibbon() { return true; }
    virtual void ApplyToRibbon() {}
    virtual void CancelChanges() {}
    virtual void PaintPage(CDC& dc) { (void)dc; }
};
