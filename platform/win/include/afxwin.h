// Window layer of our class library stand-in: command targets and message
// maps, windows, GDI wrappers, controls, dialogs, frames, threads and the
// application object, over Win32. Includes the core <afx.h>.
#pragma once

#ifndef ZV_AFXWIN_H
#define ZV_AFXWIN_H

#include <afx.h>
#include <commctrl.h>
#include <shellapi.h>

#include "zvwin_types.h"
#include "zvwin_gdi.h"
#include "zvwin_dc.h"
#include "zvwin_msgmap.h"
#include "zvwin_cmd.h"
#include "zvwin_wnd.h"
#include "zvwin_ctrl.h"
#include "zvwin_dlg.h"
#include "zvwin_frame.h"
#include "zvwin_app.h"
#include "zvwin_mdi.h"

#endif
