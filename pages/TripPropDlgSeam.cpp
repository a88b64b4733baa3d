/*
 * Calls through one replaceable function pointer, testing it for null on each call.
 */
#include "TripPropDlgSeam.h"

RunTrackPropDlg_F g_pfnRunTrackPropDlg = nullptr;

INT_PTR RunTrackPropDlg(CSportTrack* track, CWnd* parent)
{
    return g_pfnRunTrackPropDlg != nullptr ? g_pfnRunTrackPropDlg(track, parent) : IDCANCEL;
}
