// Names of the statistic attributes that CSportTrack::CalcStatistics writes,
// in the order it writes them, and the version it stamps.
#pragma once

namespace TrackStat
{
// These texts are the keys under which the values are stored, so changing one would cut existing
// trips off from the value saved under the old text. Both the characters and the pointer are
// const, which gives each name internal linkage and lets several sources include this header
// without duplicate definitions.
const wchar_t* const kTotalDistance = L"FieldTotalDistance";
const wchar_t* const kStartTime = L"FieldStartTime";
const wchar_t* const kEndTime = L"FieldEndTime";
const wchar_t* const kTotalTime = L"FieldTotalTime";
const wchar_t* const kAverageSpeed = L"FieldAverageSpeed";
const wchar_t* const kAverageMovingSpeed = L"FieldAverageMovingSpeed";
const wchar_t* const kMaxSpeed = L"FieldMaxSpeed";
// From here on the stored names lack the "Field" prefix that the seven above carry. The prefix is
// part of the key, so it must be neither added nor dropped.
const wchar_t* const kTotalAscent = L"TotalAscent";
const wchar_t* const kTotalDescent = L"TotalDescent";
const wchar_t* const kTotalMovingTime = L"TotalMovingTime";
const wchar_t* const kTotalStoppedTime = L"TotalStoppedTime";
const wchar_t* const kAscentDist = L"AscentDist";
const wchar_t* const kDescentDist = L"DescentDist";
const wchar_t* const kFlatDist = L"FlatDist";
const wchar_t* const kAscentTime = L"AscentTime";
const wchar_t* const kDescentTime = L"DescentTime";
const wchar_t* const kFlatTime = L"FlatTime";
const wchar_t* const kAscentSpeed = L"AscentSpeed";
const wchar_t* const kDescentSpeed = L"DescentSpeed";
const wchar_t* const kFlatSpeed = L"FlatSpeed";
const wchar_t* const kAverageAscentVerticalSpeed = L"AverageAscentVerticalSpeed";
const wchar_t* const kAverageDescentVerticalSpeed = L"AverageDescentVerticalSpeed";
const wchar_t* const kMaxAscentVerticalSpeed = L"MaxAscentVerticalSpeed";
const wchar_t* const kMaxDescentVerticalSpeed = L"MaxDescentVerticalSpeed";
const wchar_t* const kOverallGrade = L"OverallGrade";
const wchar_t* const kAverageAscentGrade = L"AverageAscentGrade";
const wchar_t* const kAverageDescentGrade = L"AverageDescentGrade";
const wchar_t* const kStartElevation = L"StartElevation";
const wchar_t* const kEndElevation = L"EndElevation";
const wchar_t* const kMaxElevation = L"MaxElevation";
const wchar_t* const kMinElevation = L"MinElevation";
const wchar_t* const kMaxAscentGrade = L"MaxAscentGrade";
const wchar_t* const kMaxDescentGrade = L"MaxDescentGrade";
// Holds the stamp that is compared with kVersion: a trip stamped 0.107 is recomputed at load, one
// stamped 0.108 is not.
const wchar_t* const kDBVersion = L"DBVersion";

// Trips whose stored version is below this are recomputed at load.
const double kVersion = 0.108;
} // namespace TrackStat
