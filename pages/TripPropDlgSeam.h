// The trip property dialog as the trip information page opens it. The
// dialog lives with the Trip Details page's first half; its code installs
// the runner. Without one nothing opens and the answer is IDCANCEL.
#pragma once

#include <afxwin.h>

class CSportTrack;

typedef INT_PTR (*RunTrackPropDlg_F)(CSportTrack* track, CWnd* parent);
extern RunTrackPropDlg_F g_pfnRunTrackPropDlg;
INT_PTR RunTrackPropDlg(CSportTrack* track, CWnd* parent);
