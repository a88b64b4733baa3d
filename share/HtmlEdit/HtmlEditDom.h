// The HTML editor's value wrappers over the document model: static helpers
// (cMisc), nodes, elements, styles, style sheets, images, rules, tables, the
// document itself and the read-only stream a load goes through.
//
// The editor view derives from HtmlEditDom, so the wrappers are reached as
// CHtmlEditor::cHtmlElement and so on. Wrappers are copied by value and share
// the model's nodes; an empty wrapper answers every query with the empty
// result (empty text, 0, false, an empty wrapper) and never throws.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <afxstr.h>

#include "zvhtmldom.h"

#include <vector>

// What the document wrapper asks of the view that owns it.
class HtmlEditOwner
{
public:
    virtual void Notify(int code, bool post) = 0;
    virtual void ScheduleCleanup() = 0;

protected:
    ~HtmlEditOwner() = default;
};

// Message boxes of the editor go through here: the default shows a modal box
// owned by the window given to SetMessageOwner (the editor's top-level
// window); tests install their own.
using HtmlEditMessageFn = int (*)(HWND owner, const CString& text, const CString& caption, UINT flags);
HtmlEditMessageFn SetHtmlEditMessageFn(HtmlEditMessageFn fn); // returns the previous one; null restores the default
// The same for the save dialog of a save as: the default is the system's
// Save As dialog; the path in is the one proposed, out the one chosen.
using HtmlEditSavePromptFn = bool (*)(HWND owner, std::wstring& path);
HtmlEditSavePromptFn SetHtmlEditSavePromptFn(HtmlEditSavePromptFn fn);

struct HtmlEditDom
{
    using cHtmlCollection = std::vector<zvdom::NodePtr>;
    class cHtmlElement;
    class cHtmlStyle;
    class cHtmlTable;
    class cHtmlTableRow;

    class cMisc
    {
    public:
        static CString BstrToString(BSTR text); // frees the BSTR
        // Units above 126 become "&#x%04X;"; stops at *units, a zero unit, or
        // when 8 more bytes would reach capacity. Writes a terminating zero.
        static void EncodeAscii(const wchar_t* src, int* units, char* dst, int* bytes);
        static CString VariantToString(const VARIANT& value);
        static CString RemoveEnclosingTag(const CString& html, const CString& tag);
        static CString CutAffix(const CString& text, const CString& affix, bool atEnd);
        static void RegWriteString(HKEY root, const CString& subKey, const CString& name, const CString& text);
        static void RegWriteDword(HKEY root, const CString& subKey, const CString& name, DWORD value);
        static void SetMessageOwner(HWND owner);
        static int ShowMessage(const CString& text, const CString& caption, UINT flags);
        // The save dialog of a save as, owned like the message boxes and
        // opened on `path`; false when cancelled.
        static bool PromptSavePath(std::wstring& path);
    };

    class cHtmlDomNode : public cMisc
    {
    public:
        cHtmlDomNode() = default;
        explicit cHtmlDomNode(zvdom::NodePtr node) : m_node(std::move(node)) {}
        virtual bool Valid() const { return m_node != nullptr; }
        cHtmlElement GetNextSibling() const;
        cHtmlElement GetPreviousSibling() const;
        bool Remove();
        bool RemoveKeepChildren();
        cHtmlElement AppendChild(const cHtmlElement& child);

    protected:
        zvdom::NodePtr m_node;
    };

    class cHtmlElement : public cHtmlDomNode
    {
    public:
        cHtmlElement() = default;
        explicit cHtmlElement(zvdom::NodePtr element);
        bool Valid() const override { return m_elem != nullptr; }
        zvdom::NodePtr GetInterface() const { return m_elem; }
        CString GetTagName() const;
        CString GetClassName() const;
        CString GetInnerText() const;
        CString GetInnerHtml() const;
        CString GetOuterHtml() const;
        bool SetInnerHtml(const CString& html);
        bool IsInnerHtmlEmpty() const;
        cHtmlElement GetParent() const;
        int GetChildren(cHtmlCollection& out) const;
        static cHtmlElement GetCollectionItem(const cHtmlCollection& collection, int index);
        cHtmlElement FindParent(const CString& tag) const;
        cHtmlElement SkipParents(const CString& tagList) const;
        CString GetAttribute(const CString& name) const;
        bool SetAttribute(const CString& name, const CString& value);
        bool RemoveAttribute(const CString& name);
        bool InsertHtml(const CString& html, bool atBegin, bool inside);
        cHtmlStyle GetStyle() const;
        cHtmlElement AppendNewChild(const CString& tag);

    protected:
        zvdom::NodePtr m_elem;
    };

    class cHtmlImg : public cHtmlElement
    {
    public:
        explicit cHtmlImg(const cHtmlElement& e);
        bool Valid() const override { return m_img; }
        CString GetSource() const;
        bool SetSource(const CString& address);

    private:
        bool m_img = false;
    };

    class cHtmlHR : public cHtmlElement
    {
    public:
        explicit cHtmlHR(const cHtmlElement& e);
        bool Valid() const override { return m_hr; }
        void SetProperty(int index, const CString& text);
        CString GetProperty(int index) const;
        bool GetShade() const;
        void SetShade(bool shade);

    private:
        bool m_hr = false;
    };

    // An element's inline style, or the style of one rule of a sheet.
    class cHtmlStyle : public cMisc
    {
    public:
        cHtmlStyle() = default;
        explicit cHtmlStyle(zvdom::NodePtr inlineOf) : m_inline(std::move(inlineOf)) {}
        cHtmlStyle(zvdom::NodePtr sheet, int rule) : m_sheet(std::move(sheet)), m_rule(rule) {}
        virtual bool Valid() const { return m_inline || m_sheet; }
        CString GetProperty(int index) const;
        bool SetProperty(int index, const CString& text);
        static CString CssName(int index); // "color:", ...; empty past the table

    private:
        zvdom::NodePtr m_inline;
        zvdom::NodePtr m_sheet;
        int m_rule = -1;
    };

    class cHtmlStyleSheet : public cMisc
    {
    public:
        cHtmlStyleSheet() = default;
        explicit cHtmlStyleSheet(zvdom::NodePtr sheet) : m_sheet(std::move(sheet)) {}
        virtual bool Valid() const { return m_sheet != nullptr; }
        cHtmlStyle GetRule(const CString& selector) const;
        bool SetProperty(const CString& selector, int index, const CString& text);
        bool AddRule(const CString& selector, int index, const CString& text);

    private:
        zvdom::NodePtr m_sheet;
    };

    class cHtmlTableCell : public cHtmlElement
    {
    public:
        cHtmlTableCell() = default;
        explicit cHtmlTableCell(const cHtmlElement& e);
        bool Valid() const override { return m_cell; }
        cHtmlTableRow GetRow() const;
        cHtmlTable GetTable() const;
        int GetColSpan() const;
        int GetRowSpan() const;
        bool SetColSpan(int n);
        int GetCellIndex() const;
        int GetColumn() const;
        int GetRowIndex() const;
        bool SetContent(const CString& html);
        CString GetBgColor() const;
        void SetBgColor(const CString& color);
        bool MergeRight();
        bool Split();

    private:
        bool m_cell = false;
    };

    class cHtmlTableRow : public cHtmlElement
    {
    public:
        cHtmlTableRow() = default;
        explicit cHtmlTableRow(const cHtmlElement& e);
        bool Valid() const override { return m_row; }
        int GetCellCount() const;
        cHtmlTableCell GetCell(int index) const;
        int GetRowIndex() const;
        cHtmlTable GetTable() const;
        bool DeleteCell(int index);
        cHtmlTableCell InsertCell(int index);
        cHtmlTableCell GetCellAtColumn(int column, bool spanning) const;
        cHtmlTableCell InsertColumn(int column);
        bool DeleteColumn(int column);

    private:
        bool m_row = false;
    };

    class cHtmlTable : public cHtmlElement
    {
    public:
        cHtmlTable() = default;
        explicit cHtmlTable(const cHtmlElement& e);
        bool Valid() const override { return m_table; }
        int GetRowCount() const;
        cHtmlTableRow GetRow(int index) const;
        int GetColumnCount() const;
        cHtmlTableCell GetCellAt(int row, int column, bool spanning) const;
        cHtmlTableRow InsertRow(int index, int cellCount);
        bool DeleteRow(int index);
        bool InsertColumn(int column);
        bool DeleteColumn(int column);
        // rows x columns, row-major: a cell's column span where it starts, else 0.
        bool GetLayout(int& rows, int& columns, std::vector<int>& matrix) const;
        void RemoveCoveredColumns();
        CString GetBgColor() const;
        void SetBgColor(const CString& v);
        CString GetCellPadding() const;
        bool SetCellPadding(const CString& v);
        CString GetCellSpacing() const;
        bool SetCellSpacing(const CString& v);
        CString GetBorder() const;
        bool SetBorder(const CString& v);
        CString GetBorderColor() const;
        bool SetBorderColor(const CString& v);
        int GetRules() const;
        bool SetRules(int rules);

    private:
        bool m_table = false;
    };

    // The text given to a load, as plain 7-bit bytes. Not reference counted:
    // it lives on the caller's stack for one load.
    class cStreamReader : public IStream, public cMisc
    {
    public:
        cStreamReader() = default;
        cStreamReader(const cStreamReader&) = delete;
        cStreamReader& operator=(const cStreamReader&) = delete;
        void SetText(const CString& text);

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override;
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG wanted, ULONG* read) override;
        HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
        {
            return E_NOTIMPL;
        }
        HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
        virtual ~cStreamReader() { delete[] m_buffer; }

    private:
        char* m_buffer = nullptr;
        LONG m_size = 0;
        LONG m_pos = 0;
    };

    class cHtmlDocument : public cHtmlDomNode
    {
    public:
        enum
        {
            kFontSizeCmd = 19,
            kPasteCmd = 26,
            kSaveAsCmd = 71,
            kHorizontalRuleCmd = 2150,
            kFontSizePxCmd = 5005
        };
        bool Valid() const override { return m_doc != nullptr; }
        void Attach(zvdom::Document* doc, HtmlEditOwner* owner);
        void Detach() { Attach(nullptr, nullptr); }
        zvdom::Document* Model() const { return m_doc; }

        int GetElementsByTagName(const CString& tag, cHtmlCollection& out) const;
        cHtmlElement GetHtmlElement() const;
        cHtmlElement GetHead() const;
        cHtmlElement GetBody(bool create);
        CString GetHtml() const;
        cHtmlElement GetElementById(const CString& id) const;
        CString GetTitle() const;
        CString GetUrl() const;
        bool IsDirty() const;
        bool SetDesignMode(bool on);
        bool GetDesignMode() const;

        bool ExecCommand(int command, const VARIANT& value, bool showUi);
        bool QueryValue(int command, VARIANT& out);
        int QueryStatus(int command) const;

        cHtmlElement GetSelection(bool caretIsEnough) const;
        bool PasteHtml(const CString& html);
        bool SurroundSelection(const CString& prefix, const CString& suffix);
        bool InsertTable(int rows, int columns);
        bool InsertImage(const CString& address);

        cHtmlTableCell GetSelectedCell();
        void InsertColumn(bool toTheRight);
        void InsertRow(bool below);

        bool SetFontSizePx(int px);
        int GetFontSizePx();
        int GetDefaultFontSizePx();
        static int CssSizeToPx(const CString& text);
        void ApplyFontSizePx(const cHtmlElement& e, const CString& text);

        cHtmlStyleSheet GetStyleSheet();
        bool SetStyleSheetProperty(const CString& selector, int index, const CString& text);

        bool LoadHtml(const CString& html);

        // Markup cleanup: keeps the document inside the editor's subset.
        void Cleanup();
        void FilterElement(cHtmlElement e, CString& report);
        bool ConvertHeading(const CString& bracketedTag, cHtmlElement e);
        bool ConvertParagraph(cHtmlElement e);
        void MakeImageSourcesAbsolute();

    private:
        HtmlEditOwner* m_owner = nullptr;
        zvdom::Document* m_doc = nullptr;
        int m_defaultFontPx = -1;
    };
};
