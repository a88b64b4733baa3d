// Protocol B: protocol A with the logging-engine commands under the ZERI
// prefix, 128-byte log data sentences, fewer settings and a plain download.
#pragma once

#include <string>

#include "MtkLoggerLink.h"

class CVnxLoggerLink : public CMtkLoggerLink
{
public:
    CVnxLoggerLink() {}
    ~CVnxLoggerLink() override { Close(); }

    int LoginEx(const char* user, const char* password, unsigned char flag, GPSProgress_S& progress);
    int Login(const char* user, const char* password, GPSProgress_S& progress);
    int SetPassword(const char* user, const char* password, const char* newUser, const char* newPassword,
                    GPSProgress_S& progress);
    int EraseLog(GPSProgress_S& progress);
    int WriteLogModes(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV);
    int WriteAuxValues(int a, int b);
    int QueryEpoStatus(DevTimeRange_S& range);
    int ReadConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress);
    int WriteConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress);
    int DownloadLog(CFile& image, GPSDeviceInfo_S& info, GPSProgress_S& progress, utStringA_C& deviceName);
    int ReadChunk(unsigned address, CFile& image);

    // The body of a log-mode write (exposed for tests).
    static std::string LogModesBody(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV);
    // Flash size from the identification text.
    static int FlashSizeFromId(const char* id);

protected:
    void OnVnxSentence() override;
    void OnMtkSentence() override;
    // The model-specific family completes nothing in protocol B.
    void OnModelSentence() override {}
};
