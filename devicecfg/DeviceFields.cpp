/*
 * Derives a logger's named settings from the first two entries of its log-mode list.
 * UsesLogModeRule tells which models this applies to, and ApplyLogModeRule writes the results into
 * the record and logMode.
 */
#include "DeviceFields.h"

using namespace DeviceField;

bool UsesLogModeRule(const GPSModelEntry_S* row, int modelId)
{
    return HasFlag(row, 0) && (modelId == 13 || modelId == 14 || modelId == 18);
}

void ApplyLogModeRule(const GPSModelEntry_S* row, GPSDeviceInfo_S& info, int& logMode)
{
    info.options[kSmartLog] = 0;
    DevLogMode_S* first = info.logModes.first;
    // An empty list changes nothing but the smart-log option, already set to 0.
    if (first == nullptr)
        return;
    DevLogMode_S* second = first->next;
    int id = info.modelId;
    // Must come before smart is read below and before options[k5Hz] is rewritten further down.
    if (second && (id == 14 || id == 18) && info.options[k5Hz] == 1)
        second->A = 0;
    bool smart = second && second->A;
    DevLogMode_S* source = first;
    if (smart)
    {
        info.options[kSmartLog] = 1;
        logMode = 0;
        source = second;
    }
    else if (logMode == 0)
    {
        logMode = 1;
    }
    if (second)
    {
        info.criteria[kLowSpeed] = second->L / 10;
        info.criteria[kHighSpeed] = second->H / 10;
    }
    info.criteria[kDistance] = first->D / 10;
    info.criteria[kSpeed] = first->S / 10;
    // Whole division: for model 14 without smart log, T = 2 gives 0, so 5 Hz goes on and the
    // period becomes 1; T = 50 gives 5.
    int period = first->T / 10;
    if (id == 13)
    {
        info.options[k5Hz] = 0xFF;
    }
    else if (id == 14)
    {
        bool fast = first->T < 10 && !smart;
        info.options[k5Hz] = fast ? 1 : 0;
        if (fast)
            period = 1;
    }
    else if (period < 1)
    {
        period = 1;
    }
    info.criteria[kPeriod] = period;
    info.options[kBuzzer] = HasFlag(row, 5) ? source->B : 0xFF;
    info.options[kVibration] = HasFlag(row, 4) ? source->V : 0xFF;
}
