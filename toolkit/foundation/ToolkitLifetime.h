// The toolkit's start-up and teardown: one routine builds the process-wide
// toolkit objects in a fixed order and registers the toolkit's window
// messages; the other destroys the objects in the order the toolkit relies
// on (the paint manager outlives everything that may draw or relay to it).
// The program calls both from its own start-up and shutdown lists; nothing
// here depends on the order of static initialisation across files.
#pragma once

#include <windows.h>

#include "ExplicitGlobal.h"

class CExtBitmap;

// Called just before an object is destroyed: its teardown group (1 to 8)
// and its name.
typedef void (*ExtToolkitTeardownLog_t)(int nGroup, LPCSTR strObject);

// Called just before start-up builds an object, with its name.
typedef void (*ExtToolkitStartUpLog_t)(LPCSTR strObject);

// Builds every process-wide toolkit object that is not built yet, puts the
// toolkit's classes into the class list and registers the toolkit messages.
// pfnLog, when given, is told of each object built. Returns how many
// messages got a number.
int ExtToolkitStartUp(ExtToolkitStartUpLog_t pfnLog = NULL);

// Puts the toolkit's serialisable and dynamically created classes into the
// class list (again), in the toolkit's order, so a class is found by name
// even when nothing in the program names it. Returns how many.
int ExtRegisterToolkitClasses();

// The empty bitmap the report grid and the Office 2003 look share.
extern CExtExplicitGlobal<CExtBitmap> g_SharedBitmapSlot;

// The class cursors of four toolkit window classes, loaded by the start-up.
struct ExtWindowClassCursors
{
    HCURSOR m_hTabPageContainer, m_hDurationWnd, m_hPageNavigator, m_hTabWindow;
};
extern ExtWindowClassCursors g_ExtWindowClassCursors;

// Destroys the objects in teardown order; pfnLog, when given, is told of
// each destruction. Toolkit windows must be destroyed before. An object
// asked for again afterwards is rebuilt with its defaults and not destroyed.
void ExtToolkitTearDown(ExtToolkitTeardownLog_t pfnLog = NULL);
