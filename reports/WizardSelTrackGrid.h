// The export wizard's trip list: one row per trip of the active user with
// its check box, name, local start date and time and stored distance. Shows
// the page's rows and writes the boxes back into its check list.
#pragma once

#include <vector>

#include "WizardSelGrid.h"

class CSportTrack;

class CWizardSelTrackGridListWnd : public CWizardSelGridListWnd
{
public:
    // Rebuilds the grid from the trips (the grid keeps both pointers);
    // every row and the header box start unchecked.
    void FillGrid(const std::vector<CSportTrack*>* tracks, std::vector<bool>* checked);

protected:
    void StoreRows() override;

    std::vector<bool>* m_pChecked = nullptr;
};

// "%d/%d/%d" (year/month/day) and "%.2d:%.2d" of the trip's local start.
void FormatTrackStart(CSportTrack* track, CString& date, CString& time);
