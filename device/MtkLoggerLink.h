// Protocol A: the PMTK sentences of the logging engine, the maker's ZERI
// sentences and the PVNXV5400B family of three models; settings read and
// write and the log memory download.
#pragma once

#include <string>

#include "LoggerLink.h"
#include "GPSTypes.h"

class CFile;

class CMtkLoggerLink : public CLoggerLink
{
public:
    CMtkLoggerLink() {}
    ~CMtkLoggerLink() override { Close(); }

    // Stand-alone commands; 0 success, 2 no or bad reply, 1 no port where noted.
    int QueryFlashSize();
    int LoginEx(const char* user, const char* password, unsigned char flag, GPSProgress_S& progress);
    int Login(const char* user, const char* password, GPSProgress_S& progress);
    int SetPassword(const char* user, const char* password, const char* newUser, const char* newPassword,
                    GPSProgress_S& progress);
    int EraseLog(GPSProgress_S& progress);
    int ResetLogger(GPSProgress_S& progress);
    int QueryEpoStatus(DevTimeRange_S& range);
    int QueryModelSettings(unsigned char switches[3], GPSReading_S pairs[4]);
    int WriteLogModes(const DevLogModeList_S& modes, unsigned char wantB, unsigned char wantV);
    int RestoreDefaults();
    int QueryIntervals(int& time, int& distance, int& speed);
    int SetIntervalTime(int value);
    int SetIntervalDistance(int value);
    int SetIntervalSpeed(int value);
    int SetFastRate(int value);
    int SetLogging(int on);
    int WriteAuxValues(int a, int b);
    int QuerySpeedLogging(unsigned char& on, int& low, int& high);
    int QueryDatedEntries(utStringA_C& text);
    int QueryDayEntries(utStringA_C& text);
    int QueryFirmware(utStringA_C& text);
    int QueryFixInterval(int& ms);
    int SetFixInterval(int ms);
    int SetLogTime(int value);
    int SetLogDistance(int value);
    int SetLogSpeed(int value);
    int QueryLogFormat(int& word);
    int SetLogFormat(int word);
    void SetDownloadBaud(int baud);

    int ReadConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress);
    int WriteConfig(GPSDeviceInfo_S& info, GPSProgress_S& progress);

    int DownloadLog(CFile& image, GPSDeviceInfo_S& info, GPSProgress_S& progress, utStringA_C& deviceName);
    int ReadChunk(unsigned address, CFile& image);

    // Send-and-wait with a formatted body; true when the awaited code + 1 came
    // and the reply's field count passes (minFields..maxFields, -1 = no bound).
    bool Exchange(int code, int timeoutMs, int resends, int sleepMs, int minFields, int maxFields, const char* format,
                  ...);

protected:
    // What every handler looks at first: the parsed sentence's field count,
    // the number after its four-letter tag, the awaited code, and field 1 as
    // an integer (0 when absent).
    struct SentenceHead
    {
        int n, num, P, f1;
    };
    SentenceHead Head();
    // The B and V flags of a log mode, when the model keeps them.
    static void AppendModeFlags(std::string& body, const DevLogMode_S& e, unsigned char wantB, unsigned char wantV);

    void PumpSentences() override;
    // The handlers of the three sentence families; a protocol overrides them.
    virtual void OnVnxSentence();
    virtual void OnMtkSentence();
    virtual void OnModelSentence();
    // Moves the sentence into the reply list, then moves awaited from p to p + 1.
    void Accept(int p, bool withReply);

    // The commands both protocols share, under each protocol's request code.
    int QueryEpoStatusAs(int code, DevTimeRange_S& range);
    int LoginExAs(int code, const char* user, const char* password, unsigned char flag, GPSProgress_S& progress);
    int LoginAs(int code, const char* user, const char* password, GPSProgress_S& progress);
    int SetPasswordAs(int code, const char* user, const char* password, const char* newUser, const char* newPassword,
                      GPSProgress_S& progress);
    int EraseLogAs(const char* body, int code, int timeoutMs, int pauseMs, GPSProgress_S& progress);
    int WriteAuxValuesAs(int code, int a, int b);
    // The device name (code 2 of the maker's sentences); options[5] says whether it came.
    void ReadDeviceName(int code, GPSDeviceInfo_S& info);

    // Dated and day entry lists, read and written as texts.
    void ParseDatedEntries(const utStringA_C& text, GPSDeviceInfo_S& info);
    void ParseDayEntries(const utStringA_C& text, GPSDeviceInfo_S& info);
};

bool SupportsFastDownload(const char* firmware);
