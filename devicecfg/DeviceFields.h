// Where the configuration dialogs find their named settings in the device
// record (GPSDeviceInfo_S keeps them in indexed arrays), and the rule that
// derives those settings from a log-mode list.
#pragma once

#include "GPSTypes.h"

namespace DeviceField
{
// criteria[]: whole seconds, metres, km/h.
const int kPeriod = 5;
const int kDistance = 7;
const int kSpeed = 9;
const int kLowSpeed = 10;
const int kHighSpeed = 11;
// options[]: 1 on, 0 off, 0xFF not supported (unless said otherwise).
const int kOverwrite = 1;     // 1 = overwrite when full
const int kNameSupported = 5; // 1 = the logger has a device name
const int kSmartLog = 6;
const int kBuzzer = 11;
const int kVibration = 12;
const int kChargingVibration = 13;
const int kPoiButton = 14;
const int k5Hz = 15;
const int k5HzSwitch = 17; // 1 = switch in the 5 Hz position
} // namespace DeviceField

// The models whose settings come from their log-mode list.
bool UsesLogModeRule(const GPSModelEntry_S* row, int modelId);
// Derives smart log, speeds, criteria, 5 Hz, buzzer and vibration from the
// record's log-mode list; logMode may move between 0 and 1. row may be null
// (a model missing from the table has no flags).
void ApplyLogModeRule(const GPSModelEntry_S* row, GPSDeviceInfo_S& info, int& logMode);
