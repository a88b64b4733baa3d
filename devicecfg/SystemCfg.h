// The 96-byte settings record of the logger that mounts as a drive
// ("CONFIG\SYSTEM.CFG"): byte layout, check byte, field accessors, and the
// read and write of the whole record. The program changes only the fields
// below; every other byte goes back to the logger as it was read.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct SystemCfg_S
{
    enum
    {
        kSize = 96,
        kCheckOffset = 4,
    };
    // NMEA sentence bits of offset 29; bit 6 is the logger's own.
    enum ENmeaBit
    {
        kRmc = 0,
        kGsv = 1,
        kGsa = 2,
        kGga = 3,
        kVtg = 4,
        kGll = 5,
        kSen = 7,
    };

    // Offsets of the fields the program interprets; every other byte is
    // kept as read.
    enum EField
    {
        checkByte = kCheckOffset,
        timeZone = 6,
        logPeriodAux1 = 8,
        logPeriodAux2 = 12,
        logPeriod = 16,
        logSpeed = 20,
        logDistance = 24,
        nmeaSentences = 29,
        gSensor = 31,
        powerSaving = 32,
        gMouseOutput = 33,
        bluetooth = 34,
        buzzer = 35,
        powerSavingDelay = 80,
    };

    unsigned char bytes[kSize];

    // A new zero-filled record with up to 96 bytes from offset 0 of f; the
    // caller owns it (delete). The check byte is not verified.
    static SystemCfg_S* Read(FILE* f);
    // Recomputes the check byte and writes the 96 bytes at offset 0; false
    // when the file did not take them all.
    static bool Write(SystemCfg_S* cfg, FILE* f);
    // XOR of every byte but offset 4, stored at offset 4.
    void UpdateCheckByte();

    // Whole path of the record on a drive root with its trailing backslash.
    static const wchar_t* RelativePath() { return L"CONFIG\\SYSTEM.CFG"; }

    uint8_t GetCheckByte() const { return bytes[kCheckOffset]; }
    // As given; the next Write recomputes it.
    void SetCheckByte(uint8_t v) { bytes[kCheckOffset] = v; }
    int16_t GetTimeZone() const { return static_cast<int16_t>(Get16(timeZone)); }
    // -12 to +14; otherwise false and unchanged.
    bool SetTimeZone(int16_t hours);
    uint32_t GetLogPeriodAux1() const { return Get32(logPeriodAux1); }
    void SetLogPeriodAux1(uint32_t v) { Put32(logPeriodAux1, v); }
    uint32_t GetLogPeriodAux2() const { return Get32(logPeriodAux2); }
    void SetLogPeriodAux2(uint32_t v) { Put32(logPeriodAux2, v); }
    uint32_t GetLogPeriod() const { return Get32(logPeriod); }
    void SetLogPeriod(uint32_t v) { Put32(logPeriod, v); }
    uint32_t GetLogSpeed() const { return Get32(logSpeed); }
    void SetLogSpeed(uint32_t v) { Put32(logSpeed, v); }
    uint32_t GetLogDistance() const { return Get32(logDistance); }
    void SetLogDistance(uint32_t v) { Put32(logDistance, v); }
    int GetNmeaBit(ENmeaBit bit) const { return (bytes[nmeaSentences] >> bit) & 1; }
    // Exactly 1 sets the bit; any other value clears it.
    void SetNmeaBit(ENmeaBit bit, int flag);
    bool GetGSensor() const { return bytes[gSensor] != 0; }
    void SetGSensor(bool on) { bytes[gSensor] = on ? 1 : 0; }
    bool GetPowerSaving() const { return bytes[powerSaving] != 0; }
    void SetPowerSaving(bool on) { bytes[powerSaving] = on ? 1 : 0; }
    bool GetGMouseOutput() const { return bytes[gMouseOutput] != 0; }
    // The logger's own choice: the configuration dialog never calls it.
    void SetGMouseOutput(bool on) { bytes[gMouseOutput] = on ? 1 : 0; }
    bool GetBluetooth() const { return bytes[bluetooth] != 0; }
    void SetBluetooth(bool on) { bytes[bluetooth] = on ? 1 : 0; }
    bool GetBuzzer() const { return bytes[buzzer] != 0; }
    void SetBuzzer(bool on) { bytes[buzzer] = on ? 1 : 0; }
    uint32_t GetPowerSavingDelay() const { return Get32(powerSavingDelay); }
    // 10 to 9999 seconds; otherwise false and unchanged.
    bool SetPowerSavingDelay(uint32_t seconds);

private:
    uint16_t Get16(int at) const { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
    uint32_t Get32(int at) const
    {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
    void Put16(int at, uint16_t v);
    void Put32(int at, uint32_t v);
};

static_assert(sizeof(SystemCfg_S) == SystemCfg_S::kSize, "the record is the file");
