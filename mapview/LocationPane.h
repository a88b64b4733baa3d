// The main frame's status pane 125: the pointer position of the map views
// and the map pages, as "Latitude: ... Longitude: ..." in the user's
// coordinate format.
#pragma once

#include <afx.h>

// The pane text of a position ("LatLongUnit" 0: degrees, minutes, seconds and
// hemisphere; 1: decimal degrees).
CString FormatLocationPaneText(double dLatitude, double dLongitude);
// Whether the main frame's status bar has the pane.
bool HasLocationPane();
// Sets the pane's text and fits its width, when the text changed.
void SetLocationPaneText(const CString& text);
