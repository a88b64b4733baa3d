// Filters for downloaded lines: speed spikes, jump excursions and stop
// clouds, and the removal of stretches without speed that runs them.
#pragma once

#include "utList.h"

class kivLine_C;
class kivPOI_C;

// Each returns the number of points it marked for deletion; with act clear
// nothing is deleted or created.
int FilterSpeedSpikes(kivLine_C* line, bool act);
int FilterJumpExcursions(kivLine_C* line, bool act);
// Appends every stop place mark it creates to marks (null when creation
// failed).
int DetectStops(kivLine_C* line, utList_C<kivPOI_C>& marks, bool act);
int RunPointFilters(kivLine_C* line, utList_C<kivPOI_C>& marks, bool act);

// Deletes the waypoints of slow stretches and runs the point filters;
// returns the number of waypoints deleted by the slow-stretch pass.
int RemoveNoSpeedPoints(kivLine_C* line);
