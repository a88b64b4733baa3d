// Pieces shared by the information pages (user, trip, customer, report):
// their one style sheet, escaping of data texts, the page file in the
// workspace folder written as UTF-16LE with the mark, and the address text
// of a browser event's VARIANT.
#pragma once

#include <afxwin.h>

// The style sheet of the information pages. The two button images come
// from the web-map host; with no host configured the buttons show text only.
// Without the trip rules the sheet lacks .data_title and .data_var1, which
// only the trip pages use.
void AppendInfoPageStyle(CString& page, bool tripRules = true);
// & < > " ' as character references; other texts stay byte-identical.
CString EscapeInfoText(const CString& text);
// The text of the id in the current language, or the built-in English.
CString InfoPageLabel(UINT id, const wchar_t* english);
// The workspace folder, a backslash, then the name.
CString InfoPageWorkspacePath(const CString& name);
// Creates (truncates) the file and writes the page with the mark FF FE; a
// file error is shown with the platform's error box and answers false.
bool WriteInfoPageFile(const CString& path, const CString& text);
// The VARIANT's text; empty for null or a value without text form.
CString InfoPageVariantText(VARIANT* v);
// Copies and drops the post data of a before-navigate event.
void DropInfoPagePostData(VARIANT* postData);
