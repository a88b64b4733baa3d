// The settings record of the logger that mounts as a drive: check byte,
// range-checking setters, bits, short files, preserved bytes, and the
// factory file that the build generates.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "SystemCfg.h"

namespace
{
// Read takes a FILE*, so the bytes travel through a real temporary file. The stream is handed over
// standing at its end, so the tests count on Read going back to offset 0 by itself. The caller
// owns the record.
std::unique_ptr<SystemCfg_S> FromBytes(const std::string& bytes)
{
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    std::unique_ptr<SystemCfg_S> cfg(SystemCfg_S::Read(f));
    fclose(f);
    return cfg;
}

std::string WrittenBytes(SystemCfg_S& cfg)
{
    FILE* f = tmpfile();
    EXPECT_TRUE(SystemCfg_S::Write(&cfg, f));
    // Larger than the 96-byte record on purpose: a write that ran too long would show in the
    // returned size instead of being cut off.
    std::string out(200, '\0');
    fseek(f, 0, SEEK_SET);
    out.resize(fread(&out[0], 1, out.size(), f));
    fclose(f);
    return out;
}

// A second calculation of the check, kept apart from the record's own code. Byte 4 is skipped
// because the check itself is stored there.
uint8_t XorWithout4(const SystemCfg_S& cfg)
{
    uint8_t x = 0;
    for (int i = 0; i < SystemCfg_S::kSize; ++i)
        x ^= i == 4 ? 0 : cfg.bytes[i];
    return x;
}

// The step 37 is odd, so the 96 values modulo 256 are all different (11, 48, 85 and so on), and a
// byte that moved or was overwritten shows up.
std::string Patterned()
{
    std::string b(96, '\0');
    for (int i = 0; i < 96; ++i)
        b[i] = static_cast<char>(i * 37 + 11);
    return b;
}

TEST(SystemCfgTest, CheckByteIsTheXorOfTheOtherBytesAndStable)
{
    std::string zeros(96, '\0');
    auto z = FromBytes(zeros);
    z->UpdateCheckByte();
    EXPECT_EQ(0, z->GetCheckByte());

    std::string two(96, '\0');
    two[0] = 1;
    two[6] = 2;
    two[4] = 0x7F; // a stale check byte never enters the sum
    auto t = FromBytes(two);
    t->UpdateCheckByte();
    EXPECT_EQ(3, t->GetCheckByte());
    // A repeated update must give 3 again. If byte 4 took part, the second pass would give 1 ^ 2 ^
    // 3 = 0.
    t->UpdateCheckByte();
    EXPECT_EQ(3, t->GetCheckByte());

    auto p = FromBytes(Patterned());
    p->UpdateCheckByte();
    uint8_t before = p->GetCheckByte();
    // Flipping bits in one covered byte flips the same bits in the XOR, so the new check can be
    // foretold from the old one.
    p->bytes[50] ^= 0x5A;
    p->UpdateCheckByte();
    EXPECT_EQ(before ^ 0x5A, p->GetCheckByte());
    EXPECT_EQ(XorWithout4(*p), p->GetCheckByte());
}

TEST(SystemCfgTest, RangeSettersAcceptTheirRangeAndKeepTheOldValueOtherwise)
{
    // Stored bytes are low byte first: -12 is 0xFFF4 and gives F4 FF, 9999 is 0x270F and gives 0F
    // 27. Rejected rows expect 5, 0, the value put there before the call.
    struct Case
    {
        bool zone;
        long value;
        bool accepted;
        uint8_t lo, hi; // the stored bytes afterwards (zone: offset 6, delay: offset 80)
    } cases[] = {
        {true, -12, true, 0xF4, 0xFF}, {true, 14, true, 14, 0},         {true, 0, true, 0, 0},
        {true, -1, true, 0xFF, 0xFF},  {true, -13, false, 5, 0},        {true, 15, false, 5, 0},
        {false, 10, true, 10, 0},      {false, 9999, true, 0x0F, 0x27}, {false, 9, false, 5, 0},
        {false, 10000, false, 5, 0},   {false, 0, false, 5, 0},
    };
    for (const Case& c : cases)
    {
        auto cfg = FromBytes(std::string(96, '\0'));
        cfg->bytes[c.zone ? 6 : 80] = 5; // the previous value
        bool ok = c.zone ? cfg->SetTimeZone(static_cast<int16_t>(c.value))
                         : cfg->SetPowerSavingDelay(static_cast<uint32_t>(c.value));
        int at = c.zone ? 6 : 80;
        EXPECT_EQ(c.accepted, ok) << c.zone << " " << c.value;
        EXPECT_EQ(c.lo, cfg->bytes[at]) << c.value;
        EXPECT_EQ(c.hi, cfg->bytes[at + 1]) << c.value;
    }
}

TEST(SystemCfgTest, OnlyExactlyOneSetsABit)
{
    auto cfg = FromBytes(std::string(96, '\0'));
    // Bit 6 is set beforehand and must survive both setters: 0x40 with bits 7 and 0 added is 0xC1.
    cfg->bytes[29] = 0x40;
    cfg->SetNmeaBit(SystemCfg_S::kSen, 1);
    cfg->SetNmeaBit(SystemCfg_S::kRmc, 1);
    EXPECT_EQ(0xC1, cfg->bytes[29]);
    for (int flag : {2, -1, 0})
    {
        // The bit is set again each round so that every flag value has something to clear; 2 and
        // -1 are non-zero and still clear it.
        cfg->SetNmeaBit(SystemCfg_S::kRmc, 1);
        cfg->SetNmeaBit(SystemCfg_S::kRmc, flag);
        EXPECT_EQ(0, cfg->GetNmeaBit(SystemCfg_S::kRmc)) << flag;
    }
    EXPECT_EQ(1, cfg->GetNmeaBit(SystemCfg_S::kSen));
    EXPECT_EQ(0xC0, cfg->bytes[29]);
}

TEST(SystemCfgTest, FlagBytesReadNonZeroAsOnAndAreWrittenAsZeroOrOne)
{
    // 0x80 is non-zero but has its lowest bit clear, so a getter that looked only at bit 0 would
    // fail here.
    auto cfg = FromBytes(std::string(96, '\x80'));
    EXPECT_TRUE(cfg->GetGMouseOutput());
    EXPECT_TRUE(cfg->GetBuzzer());
    cfg->SetGMouseOutput(true);
    cfg->SetBuzzer(false);
    EXPECT_EQ(1, cfg->bytes[33]);
    EXPECT_EQ(0, cfg->bytes[35]);
    // The value set by hand is readable at once, but Write computes the check anew, so 0x5A does
    // not reach the file.
    cfg->SetCheckByte(0x5A);
    EXPECT_EQ(0x5A, cfg->GetCheckByte());
    EXPECT_EQ(XorWithout4(*cfg), static_cast<uint8_t>(WrittenBytes(*cfg)[4]));
}

TEST(SystemCfgTest, AShortFileReadsZeroFilledAndIsWrittenBackWhole)
{
    auto cfg = FromBytes("\x01\x02\x03");
    EXPECT_EQ(1, cfg->bytes[0]);
    EXPECT_EQ(3, cfg->bytes[2]);
    for (int i = 3; i < 96; ++i)
        ASSERT_EQ(0, cfg->bytes[i]) << i;
    std::string out = WrittenBytes(*cfg);
    ASSERT_EQ(96u, out.size());
    EXPECT_EQ(1 ^ 2 ^ 3, static_cast<uint8_t>(out[4]));
}

TEST(SystemCfgTest, EditingEveryFieldLeavesTheOtherBytesAsTheyWere)
{
    std::string in = Patterned();
    auto cfg = FromBytes(in);
    ASSERT_TRUE(cfg->SetTimeZone(-5));
    cfg->SetLogPeriodAux1(70);
    cfg->SetLogPeriodAux2(70);
    cfg->SetLogPeriod(70);
    cfg->SetLogSpeed(123);
    cfg->SetLogDistance(4567);
    // These seven flags cover every bit of byte 29 except bit 6.
    for (auto bit : {SystemCfg_S::kRmc, SystemCfg_S::kGsv, SystemCfg_S::kGsa, SystemCfg_S::kGga, SystemCfg_S::kVtg,
                     SystemCfg_S::kGll, SystemCfg_S::kSen})
        cfg->SetNmeaBit(bit, (in[29] >> bit) & 1 ? 0 : 1); // flip each
    cfg->SetGSensor(!cfg->GetGSensor());
    cfg->SetPowerSaving(!cfg->GetPowerSaving());
    cfg->SetBluetooth(!cfg->GetBluetooth());
    cfg->SetBuzzer(!cfg->GetBuzzer());
    ASSERT_TRUE(cfg->SetPowerSavingDelay(900));
    std::string out = WrittenBytes(*cfg);
    ASSERT_EQ(96u, out.size());

    // Offsets the calls above may change, plus 4 for the check byte that Write renews. Offset 33
    // is absent because SetGMouseOutput is not called here, so it has to stay as it was.
    const int edited[] = {4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                          21, 22, 23, 24, 25, 26, 27, 29, 31, 32, 34, 35, 80, 81, 82, 83};
    for (int i = 0; i < 96; ++i)
    {
        if (std::find(std::begin(edited), std::end(edited), i) == std::end(edited))
        {
            EXPECT_EQ(in[i], out[i]) << "offset " << i;
        }
    }
    EXPECT_EQ(in[29] & 0x40, out[29] & 0x40);
    // The pattern puts 0x3C in byte 29; inverted it is 0xC3, and without bit 6 the expected result
    // is 0x83.
    EXPECT_EQ(static_cast<char>(~in[29] & 0xBF), static_cast<char>(out[29] & 0xBF));
    EXPECT_EQ(XorWithout4(*cfg), static_cast<uint8_t>(out[4]));
    auto back = FromBytes(out);
    EXPECT_EQ(-5, back->GetTimeZone());
    EXPECT_EQ(4567u, back->GetLogDistance());
    EXPECT_EQ(900u, back->GetPowerSavingDelay());
}

TEST(SystemCfgTest, TheFactoryFileCarriesTheCheckByteTheRecordComputes)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    std::wstring path(exe);
    // The path starts from the program's own folder, so the test does not depend on the current
    // directory. The + 1 keeps the backslash.
    path = path.substr(0, path.rfind(L'\\') + 1) + L"DevDefaultConfig\\5200SR-Default.CFG";
    FILE* f = _wfopen(path.c_str(), L"rb");
    ASSERT_TRUE(f != NULL);
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(96, ftell(f));
    std::unique_ptr<SystemCfg_S> cfg(SystemCfg_S::Read(f));
    fclose(f);
    // Taken before UpdateCheckByte overwrites it; otherwise the comparison would hold for any
    // file.
    uint8_t stored = cfg->GetCheckByte();
    cfg->UpdateCheckByte();
    EXPECT_EQ(cfg->GetCheckByte(), stored);
    EXPECT_EQ(600u, cfg->GetPowerSavingDelay());
}
} // namespace
