/*
 * Turns a latitude and a longitude into one line of text and shows it in a pane of the main
 * window's status bar, whose width follows the text. Without a main window, a status bar or that
 * pane, setting the text does nothing.
 */
#include "LocationPane.h"

#include <afxext.h>

#include <string>

#include "Coordinate.h"
#include "RegOptions.h"
#include "ResString.h"
#include "toolbars/ExtStatusControlBar.h"

namespace
{
const UINT kLocationPane = 125;

CString Widen(const std::string& text)
{
    CString out;
    // The cast through unsigned char prevents sign extension: the byte 0xB0 becomes U+00B0, where
    // a signed char would give U+FFB0.
    for (char c : text)
        out += wchar_t((unsigned char)c);
    return out;
}

CString CoordinateText(double value, int axis)
{
    CCoordinate c(value, axis, std::string());
    if (GetLatLongUnitSetting() == 0)
        return Widen(c.Format("%D")) + L"\u00B0" + Widen(c.Format("%M'%S\"%H"));
    return Widen(c.Format("%c")) + L"\u00B0";
}

CStatusBar* MainStatusBar()
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return nullptr;
    HWND bar = ::GetDlgItem(main->GetSafeHwnd(), AFX_IDW_STATUS_BAR);
    // FromHandlePermanent finds only an existing MFC object and makes no temporary wrapper, so the
    // cast sees the bar's real class.
    return bar ? dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(bar)) : nullptr;
}

void FitPlainPane(CStatusBar* bar, int index, const CString& text)
{
    CClientDC dc(bar);
    // A new DC starts with the system font, so the bar's own font must be selected before
    // measuring.
    CFont* old = dc.SelectObject(bar->GetFont());
    int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    UINT id, style;
    int cx;
    bar->GetPaneInfo(index, id, style, cx);
    bar->SetPaneInfo(index, id, style, width);
}
} // namespace

CString FormatLocationPaneText(double dLatitude, double dLongitude)
{
    CString latLabel, lonLabel, text;
    LoadResString(126, latLabel);
    LoadResString(127, lonLabel);
    text.Format(L"%s %s \t %s %s            ", latLabel.GetString(),
                CoordinateText(dLatitude, CCoordinate::AxisLatitude).GetString(), lonLabel.GetString(),
                CoordinateText(dLongitude, CCoordinate::AxisLongitude).GetString());
    return text;
}

bool HasLocationPane()
{
    CStatusBar* bar = MainStatusBar();
    return bar && bar->CommandToIndex(kLocationPane) >= 0;
}

void SetLocationPaneText(const CString& text)
{
    CStatusBar* bar = MainStatusBar();
    int index = bar ? bar->CommandToIndex(kLocationPane) : -1;
    // Unchanged text returns early, which spares a new pane layout on repeated calls.
    if (index < 0 || bar->GetPaneText(index) == text)
        return;
    bar->SetPaneText(index, text);
    if (CExtStatusControlBar* ext = dynamic_cast<CExtStatusControlBar*>(bar))
        ext->FitPaneWidthToText(index);
    else
        FitPlainPane(bar, index, text);
}
