// A store project in a scratch folder, with helpers that build lines of
// waypoints, for the geometry and line tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ObjTestUtil.h"
#include "kivDB.h"
#include "kivGeoNode.h"
#include "kivProject.h"

struct GeoPos
{
    double lon;
    double lat;
};

class GeoProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File(L"nvuser.poi");
        Open();
        type = kivType_C::CreateType(project.get(), L"Track", L"track.ico", nullptr, nullptr, 0, false);
        ASSERT_NE(type, nullptr);
    }

    void Open()
    {
        project.reset(new kivProject_C(nullptr));
        ASSERT_TRUE(project->Open(path.c_str()));
        db = project->GetDB();
    }

    // Saves, closes and opens the store again (records are new objects).
    void Reopen()
    {
        ASSERT_TRUE(project->Save());
        Open();
        type = static_cast<kivType_C*>(db->GetFirstObj(kivTypeType));
    }

    kivLine_C* NewLine(const wchar_t* name = L"L")
    {
        return kivLine_C::CreateLine(project.get(), name, type, nullptr, nullptr);
    }

    // Appends a waypoint at the tail; with a time, a GPS log (seconds since
    // 1970 as a FILETIME).
    kivWayPoint_C* Append(kivLine_C* line, double lon, double lat, int64_t unixTime = -1)
    {
        kivGeoPoint_C g(lon, lat, 100);
        if (unixTime < 0)
            return kivWayPoint_C::InsertWP(project.get(), line, kivPoint_C(), g, nullptr, nullptr, 0, 0, 0, 0, 0,
                                           false);
        uint64_t ft = (uint64_t)(unixTime + 11644473600LL) * 10000000ULL;
        return kivWayPoint_C::InsertWPWithLog(project.get(), line, kivPoint_C(), g, nullptr, nullptr, 0, 0, 0, 0, 0,
                                              false, 0, 0, (uint32_t)(ft >> 32), (uint32_t)ft, 10, 0, 0, 0);
    }

    // A line along the equator-ish: waypoint i at (8 + i * step, 47 + wiggle).
    kivLine_C* MakeLine(int n, double step = 0.001, bool straight = false)
    {
        kivLine_C* line = NewLine();
        for (int i = 0; i < n; ++i)
        {
            double lat = 47.0 + (straight ? 0.0 : 0.0005 * std::sin(i * 0.7));
            Append(line, 8.0 + i * step, lat);
        }
        return line;
    }

    std::vector<kivWayPoint_C*> Chain(const kivLine_C* line)
    {
        std::vector<kivWayPoint_C*> v;
        for (kivWayPoint_C* wp = line->GetFirstWP(); wp && v.size() < 1000000; wp = wp->GetNext())
            v.push_back(wp);
        return v;
    }

    static double BruteLength(const std::vector<kivWayPoint_C*>& v)
    {
        double d = 0;
        for (size_t i = 1; i < v.size(); ++i)
            d += kivGeoPointDistance(v[i - 1]->GetGeoPoint(), v[i]->GetGeoPoint());
        return d;
    }

    std::vector<kivGeoNode_C*> Segments(const kivLine_C* line)
    {
        std::vector<kivGeoNode_C*> v;
        kivGeoNode_C* node = line->GetGeoNode();
        for (kivGeoNode_C* s = node ? node->GetFirstChild() : nullptr; s; s = s->GetNextSibling())
            v.push_back(s);
        return v;
    }

    TempDir dir;
    std::wstring path;
    std::unique_ptr<kivProject_C> project;
    kivDB_C* db = nullptr;
    kivType_C* type = nullptr;
};
