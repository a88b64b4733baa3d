// Base of the tests that talk to the simulated logger through the COM port
// of their executable (ZV_SIM_COM) and its control channel (ZV_SIM_CTL).
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "SimClient.h"
#include "SimClock.h"
#include "GPSCtrl.h"
#include "DevClock.h"

// The control connection to the simulator, one for the test program.
class SimLinkTest : public ::testing::Test
{
protected:
    static SimClient* sim;

    static void SetUpTestSuite()
    {
        if (!sim)
            sim = new SimClient(ZV_SIM_CTL);
    }
};

inline SimClient* SimLinkTest::sim = nullptr;

class SimTest : public SimLinkTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim->Connected()) << "simulator control port " << ZV_SIM_CTL;
        ASSERT_EQ(sim->Cmd("RESET"), "OK");
        DevSetTimeScale(0.02); // fixed pauses take 2% of their real length
        clock.reset(new SimClock(ZV_SIM_CTL));
    }
    void TearDown() override
    {
        clock.reset();
        DevSetTimeScale(1.0);
    }

    // Time-outs run on it: they expire once the logger has fallen silent.
    std::unique_ptr<SimClock> clock;

    static CGPSCtrl Ctrl(int family = 5)
    {
        CGPSCtrl c = {};
        c.family = family;
        c.autoScan = 0;
        c.progress.low = 0;
        c.progress.high = 100;
        c.comPort = ZV_SIM_COM;
        c.baudRate = 115200;
        return c;
    }

    // The received sentences, without the identification handshake.
    static std::vector<std::string> Sent(bool keepIdentify = false)
    {
        std::vector<std::string> out;
        for (const std::string& s : sim->Transcript())
            if (keepIdentify || s != "ZERI000,VNX")
                out.push_back(s);
        return out;
    }

    static int Count(const std::vector<std::string>& t, const std::string& prefix)
    {
        int n = 0;
        for (const std::string& s : t)
            if (s.compare(0, prefix.size(), prefix) == 0)
                ++n;
        return n;
    }
};
