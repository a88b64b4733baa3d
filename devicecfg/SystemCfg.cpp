/*
 * Moves the settings record between a file and memory as raw bytes, and stores multi-byte fields
 * low byte first, whatever the host's byte order.
 */
#include "SystemCfg.h"

#include <string.h>

SystemCfg_S* SystemCfg_S::Read(FILE* f)
{
    // A null or unreadable file also yields a zero-filled record, never null, so the result
    // doesn't reveal a failed read.
    SystemCfg_S* cfg = new SystemCfg_S;
    memset(cfg->bytes, 0, kSize);
    if (f && fseek(f, 0, SEEK_SET) == 0)
        fread(cfg->bytes, 1, kSize, f); // a short file leaves zeros behind
    return cfg;
}

bool SystemCfg_S::Write(SystemCfg_S* cfg, FILE* f)
{
    cfg->UpdateCheckByte();
    if (!f || fseek(f, 0, SEEK_SET) != 0)
        return false;
    // Flushing here lets a write error that buffering would hide still return false.
    return fwrite(cfg->bytes, 1, kSize, f) == kSize && fflush(f) == 0;
}

void SystemCfg_S::UpdateCheckByte()
{
    uint8_t sum = 0;
    for (int i = 0; i < kSize; ++i)
        if (i != kCheckOffset)
            sum ^= bytes[i];
    bytes[checkByte] = sum;
}

bool SystemCfg_S::SetTimeZone(int16_t hours)
{
    // One unsigned test covers both ends: -12 gives 0 and 14 gives 26, while -13 wraps to 65535
    // and is refused.
    if (static_cast<uint16_t>(hours + 12) > 26)
        return false;
    Put16(timeZone, static_cast<uint16_t>(hours));
    return true;
}

void SystemCfg_S::SetNmeaBit(ENmeaBit bit, int flag)
{
    if (flag == 1)
        bytes[nmeaSentences] |= static_cast<unsigned char>(1u << bit);
    else
        bytes[nmeaSentences] &= static_cast<unsigned char>(~(1u << bit));
}

bool SystemCfg_S::SetPowerSavingDelay(uint32_t seconds)
{
    // Below 10 the subtraction wraps to a huge value; 9999 gives 9989 and passes.
    if (seconds - 10u > 9989u)
        return false;
    Put32(powerSavingDelay, seconds);
    return true;
}

void SystemCfg_S::Put16(int at, uint16_t v)
{
    bytes[at] = static_cast<unsigned char>(v);
    bytes[at + 1] = static_cast<unsigned char>(v >> 8);
}

void SystemCfg_S::Put32(int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
