// The toolkit's start-up and teardown: one routine builds the process-wide
// toolkit objects in a fixed order and registers the toolkit's window
// messages; the other destroys the objects in the order the toolkit relies
// on (the paint manager outlives everything that may draw or relay to it).
// The program calls both from its own start-up and shutdown lists; nothing
// here depends on the order of static initialisation across files.
#pragma once

#include <windows.h>

// Called just before an object is destroyed: its teardown group (1 to 8)
// and its name.
typedef void (*ExtToolkitTeardownLog_t)(int nGroup, LPCSTR strObject);

// Builds every process-wide toolkit object that is not built yet and
// registers the toolkit messages. Returns how many messages got a number.
int ExtToolkitStartUp();

// Destroys the objects in teardown order; pfnLog, when given, is told of
// each destruction. Toolkit windows must be destroyed before. An object
// asked for again afterwards is rebuilt with its defaults and not destroyed.
void ExtToolkitTearDown(ExtToolkitTeardownLog_t pfnLog = NULL);
