/*
 * Forwards the main frame's two calls to the dialog classes; a config read that fails returns
 * IDCANCEL without opening the dialog.
 */
#include "MassStorageDialogs.h"

#include "AGPSDlg.h"
#include "Dlg5200SRConfig.h"

void ZvUpdateEpoAuto(const CString& firmwareVersion, const CString& model, const CString& driveRoot)
{
    CAGPSDlg::UpdateEPOAuto(firmwareVersion, model, driveRoot);
}

int ZvRunMassStorageConfig(const CString& driveRoot)
{
    Dlg5200SRConfig dlg;
    if (!dlg.ReadSystemCfg(driveRoot))
        return IDCANCEL;
    return static_cast<int>(dlg.DoModal());
}
