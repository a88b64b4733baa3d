#include "MassStorageDialogs.h"

#include "AGPSDlg.h"

void ZvUpdateEpoAuto(const CString& firmwareVersion, const CString& model, const CString& driveRoot)
{
    CAGPSDlg::UpdateEPOAuto(firmwareVersion, model, driveRoot);
}
