// The one entry point to a serial GPS data logger: every operation connects,
// identifies the logger, runs one exchange through the model's protocol
// object, closes everything and returns a result code (GPSResult_E).
#pragma once

#include <functional>
#include <vector>

#include "GPSTypes.h"
#include "utList.h"

class kivProject_C;
class kivType_C;
class kivLine_C;
class kivPOI_C;
class kivWayPoint_C;
class kivGeoPoint_C;
class utTime_C;
class CGPSPortSession;
class CGPSLogPointArray;

// Appends to ports the COM numbers whose device description contains text;
// returns how many it appended. Port discovery plugs in here.
typedef int (*GPSPortFinderFn)(const char* description, std::vector<unsigned>& ports);

// The search for a logger over the ports whose device description contains
// one of the texts (each port once, in the order found). Each port is
// reported under status 105 at 1..9 percent, then tried with open: 0 found,
// 14 opened without an answer, anything else not there. A silent port does
// not end the search. Returns 0 with the port, 14 when only silent ports
// opened, else 1 (also when the callback stops the search).
int ScanForLogger(const std::vector<const char*>& descriptions, GPSProgress_S& progress,
                  const std::function<int(int port)>& open, int& found);

struct CGPSCtrl
{
    int family;
    unsigned char autoScan;
    GPSProgress_S progress;
    int comPort;
    int baudRate;

    int GetPasswordState(unsigned char& hasPassword);
    int LoginEx(const wchar_t* user, const wchar_t* password, int mode);
    int Login(const wchar_t* user, const wchar_t* password);
    int SetPassword(const wchar_t* user, const wchar_t* password, const wchar_t* newUser, const wchar_t* newPassword);
    int WriteConfig(GPSDeviceInfo_S& info);
    int ReadConfig(GPSDeviceInfo_S& info);
    int ClearLog();
    int ResetDevice();
    int ReadLog2KIVPro(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines, int gapSeconds);
    int GetEPOStatus(DevTimeRange_S& range);
    int ClearEPO();
    // Downloads the 7-day EPO file from the configured source and uploads it.
    int UpdateEPO(DevTimeRange_S& range);

    // Turns decoded points into lines (and marked places) of a store project.
    int LogToTracks(kivProject_C* project, kivType_C* lineType, CGPSLogPointArray& points, const utStringA_C& prefix,
                    utList_C<kivLine_C>& lines, int gapSeconds, int reserved);

    // Opens a session on the configured or scanned port; null with code on failure.
    CGPSPortSession* Connect(int& code);

    static void SetPortFinder(GPSPortFinderFn finder);
    static GPSPortFinderFn GetPortFinder();
};

// Where UpdateEPO fetches "MTK7d.EPO": an HTTP(S) URL for family 5 and the
// maker's FTP server for family 3 (the account and remote name are the
// maker's own and fixed). Configuration, set by the application at start-up;
// empty means no source.
struct GPSEpoSource_S
{
    utString_C httpUrl; // full URL of the file
    utString_C ftpHost;
    int ftpPort = 0; // 0: the default port
};
void SetGPSEpoSource(const GPSEpoSource_S& source);

// Building blocks of the conversion, shared with the other log readers.
kivLine_C* AddLogTrack(kivProject_C* project, kivType_C* lineType, const wchar_t* name, const utTime_C& time,
                       int& lineCount);
kivWayPoint_C* AddLogTrackPoint(kivProject_C* project, kivLine_C* line, const kivGeoPoint_C& point,
                                const utTime_C& time, double speed, double s1, double s2, double s3, double s4,
                                int order, int gX, int gY, int gZ);
kivPOI_C* AddLogPOI(kivProject_C* project, const wchar_t* name, kivWayPoint_C* waypoint, const kivGeoPoint_C& point,
                    const utTime_C* time);
void RemoveLogLines(utList_C<kivLine_C>& lines);
void RemoveLogPOIs(utList_C<kivPOI_C>& pois);
// The plain conversion: a new line only at the first point and where a point
// asks for one (newTrack), named by the point or by its UTC time. 0, 10 (the
// store refused a line; the lines made are removed) or 13 (no usable point).
int LogPointsToTracks(kivProject_C* project, kivType_C* lineType, CGPSLogPointArray& points,
                      utList_C<kivLine_C>& lines);
