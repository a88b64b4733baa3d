// The ribbon options pages and the three small controls they use: a push
// button that always paints with a transparent background, a push button
// showing a "Marlett" glyph scaled to its size (it owns that font and frees
// it with its window), and a label that shows the page's own background
// behind its text. The options dialog that hosts the pages is in
// ExtRibbonOptionsDialog.h.
//
// A page is only a base: a derived page names its template. Its object is
// on the heap and deletes itself after its window is destroyed.
#pragma once

#include "controls/ExtLabel.h"
#include "foundation/ExtButton.h"
#include "foundation/ExtResizableDialog.h"
#include "paint/ExtBitmap.h"

class CExtRibbonBar;
class CExtRibbonOptionsDialog;

class CExtRibbonBar;
class CExtRibbonOptionsDialog;

class CExtRibbonOptionsPage : public CExtResizableDialog
{
    DECLARE_DYNAMIC(CExtRibbonOptionsPage)
public:
    enum : UINT
    {
        IDB_PICTURE = 29514,
        IDC_HEADER = 30543,
    };

    CExtRibbonOptionsPage();
    explicit CExtRibbonOptionsPage(UINT templateId, CWnd* parent = NULL);

    // The ribbon bar of the options dialog the page is on; null elsewhere.
    virtual CExtRibbonBar* GetRibbonBar();
    // The parent window when it is an options dialog, else null.
    virtual CExtRibbonOptionsDialog* GetOptionsDialog();
    virtual UINT GetTemplateId() const = 0;
    // Fills the page from the bar; false makes the dialog not open.
    virtual bool LoadFromRibbon() { return true; }
    // OK and Cancel of the dialog: nothing reaches the bar before OK.
    virtual void ApplyToRibbon() {}
    virtual void CancelChanges() {}
    // Background, picture and header text, into dc in client coordinates.
    virtual void PaintPage(CDC& dc);
    // Paints the page's background over its whole client area into dc, in
    // the page's client coordinates; the labels on the page share it.
    virtual void PaintPageBackground(CDC& dc);

    // The text shown in the page list and above the page.
    const CString& GetCaption() const { return m_strCaption; }
    const CString& GetHeaderText() const { return m_strHeader; }
    CFont& GetHeaderFont() { return m_fontHeader; }
    const CExtBitmap& GetPicture() const { return m_bmpPicture; }

    COLORREF m_clrPageText;
    COLORREF m_clrPageBackground;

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
    BOOL OnInitDialog() override;
    // Paints with PaintPage through a memory DC; no background erasing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    CFont m_fontHeader;
    CExtBitmap m_bmpPicture;
    CString m_strCaption;
    CString m_strHeader;

private:
    void LoadPageResources();
};
