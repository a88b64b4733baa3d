// The editor view's work that needs no window: the browser settings written
// while an editor exists (and put back afterwards), the Enter-key rewrite of
// paragraphs into DIV lines, and the text of the source pane in both ways.
#pragma once

#include "HtmlEditDom.h"

// The five browser settings an editor writes for the user account. Apply
// keeps the values found before; Restore puts them back (a value that did
// not exist is deleted again), so the account is left as it was.
class HtmlEditBrowserSettings
{
public:
    void Apply();
    void Restore();
    bool Applied() const { return m_applied; }

private:
    struct Saved
    {
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    Saved m_saved[5];
    bool m_applied = false;
};

namespace HtmlEditText
{
// Each P becomes a DIV line before it ("&nbsp;" when empty) and goes, from
// the last to the first; returns how many were converted.
int ParagraphsToDivLines(HtmlEditDom::cHtmlDocument& doc);
// Removes, from the last to the first, every FONT left empty.
void RemoveEmptyFonts(HtmlEditDom::cHtmlDocument& doc);
// Ctrl shortcuts of the document window, only in edit mode and only with
// neither Shift nor Alt: H horizontal line, N blocked, O column to the
// right, R row below, S quick save, T a 2 x 2 table. True when handled
// (the key must then not reach the browser).
bool OnCtrlKey(HtmlEditDom::cHtmlDocument& doc, UINT vk, bool ctrl, bool shift, bool alt, bool editMode);
// Saves to the fixed quick-save path; a failure shows "Error saving the file".
bool QuickSave(HtmlEditDom::cHtmlDocument& doc);
// The source pane's text: BODY's inner HTML or the whole document, with a
// line break before each "<BR>".
CString SourceText(HtmlEditDom::cHtmlDocument& doc, bool bodyOnly);
} // namespace HtmlEditText
