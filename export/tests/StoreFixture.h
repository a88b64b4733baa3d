// A scratch store project filled record by record for the export tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "kivDB.h"
#include "kivProject.h"

namespace exptest
{

// One waypoint for Line to store. Tests fill it as an aggregate, so the order of the members
// matters: {8.25, 47.5, 0, t, 0, 0, 0, 0} sets lon, lat, alt and time first. speed goes into the
// GPS log record alone, so it is dropped when time is 0.
struct Pt
{
    double lon, lat, alt;
    uint64_t time; // 0: no GPS log record
    double speed;
    int level;
    double bpm;
    int order;
};

class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder stays the same for the whole run, so the count keeps the stores of successive
        // tests apart: p1.poi, p2.poi and so on.
        static int serial = 0;
        folder = TempFolder(L"store");
        std::wstring path = folder + L"p" + std::to_wstring(++serial) + L".poi";
        DeleteFileW(path.c_str());
        project.reset(new kivProject_C(nullptr));
        ASSERT_TRUE(project->Open(path.c_str()));
        db = project->GetDB();
    }
    void TearDown() override { project.reset(); }

    const wchar_t* T(const wchar_t* text) { return db->InternText(text); }

    // A line whose waypoints are linked first to last; start time props when
    // startTime is not 0.
    kivLine_C* Line(const wchar_t* name, const std::vector<Pt>& pts, uint64_t startTime = 0)
    {
        kivLine_C* line =
            db->CreateLineRec(kivTypeLine, T(name), nullptr, nullptr, nullptr, project->GetGlobalMap(), 0);
        kivWayPoint_C* next = nullptr;
        std::vector<kivWayPoint_C*> made(pts.size());
        // Runs from the last point to the first because CreateWP takes the following waypoint: of
        // three points, index 2 is made with a null next, then 1 pointing to 2, then 0 pointing to
        // 1. Without points the body never runs.
        for (size_t i = pts.size(); i-- > 0;)
        {
            const Pt& p = pts[i];
            kivGPSLog_C* log = nullptr;
            if (p.time)
                log =
                    db->CreateGPSLog(kivTypeGPSLog, uint32_t(p.time >> 32), uint32_t(p.time), p.speed, 0.5, -0.5, 1.0);
            kivWayPoint_C* wp = db->CreateWP(kivTypeWP, line, kivPoint_C(), kivGeoPoint_C(p.lon, p.lat, p.alt),
                                             project->GetGlobalMap(), next, log, p.order, 0, 0, p.bpm, 0, 0, 0);
            wp->SetLevelValue(p.level);
            made[i] = wp;
            next = wp;
        }
        // front and back need at least one waypoint.
        if (!made.empty())
        {
            line->f1stWPID = made.front()->GetID();
            line->fLstWPID = made.back()->GetID();
            line->Update();
        }
        if (startTime)
            SetTime(line, startTime);
        wps[line] = made;
        return line;
    }

    void SetTime(kivObj_C* obj, uint64_t time)
    {
        // The 64-bit count is split over two 32-bit properties, high half in t1 and low half in
        // t2. The casts keep the bits, so a low half of 0x80000000 or more is passed as a negative
        // number.
        db->CreatePropInt(kivTypePropInt, obj, T(L"t1"), int32_t(uint32_t(time >> 32)), 0);
        db->CreatePropInt(kivTypePropInt, obj, T(L"t2"), int32_t(uint32_t(time)), 0);
    }

    kivType_C* Type(const wchar_t* name) { return db->CreateType(kivTypeType, T(name), T(L"icon.png"), nullptr, 0); }

    // The position is not checked here, so a test can pass a longitude of 200 or 300 to get a
    // marker that the list has to leave out.
    kivPOI_C* POI(const wchar_t* name, double lon, double lat, double alt = 12.5, kivType_C* type = nullptr)
    {
        return db->CreatePOI(kivTypePOI, T(name), kivPoint_C(), kivGeoPoint_C(lon, lat, alt), type,
                             project->GetGlobalMap(), 0);
    }

    kivVStyle_C* Style(kivObj_C* obj, uint32_t color, int width, const wchar_t* icon)
    {
        kivVStyle_C* style = db->CreateVStyle(kivTypeVStyle, T(L"Style"), obj->GetType(), 0, 0, width, 0, color, 0, 0,
                                              0, nullptr, nullptr, icon ? T(icon) : nullptr);
        db->CreateLink(kivTypeVSTag, obj, style);
        return style;
    }

    // A view point of the line tying the POI to its waypoint at index i.
    kivVP_C* ViewPoint(kivLine_C* line, size_t i, kivPOI_C* poi)
    {
        // The line must have been made by Line and i must be below its number of points, since wps
        // is indexed without a check.
        kivVP_C* vp = db->CreateVP(kivTypeVP, nullptr, nullptr, line, poi, wps[line][i], nullptr, 0);
        // A zero fStartID means the line has no view point yet. Later ones are hung behind the one
        // at fEndID: with IDs 7 and then 9, fStartID stays 7, record 7 gets fVPID 9 and fEndID
        // becomes 9.
        if (!line->fStartID)
            line->fStartID = vp->GetID();
        else if (auto* last = static_cast<kivVP_C*>(db->GetObj(kivTypeVP, line->fEndID)))
        {
            last->fVPID = vp->GetID();
            last->Update();
        }
        line->fEndID = vp->GetID();
        line->Update();
        return vp;
    }

    kivFileD_C* Photo(kivPOI_C* poi, const wchar_t* title, uint8_t kind = 5)
    {
        auto* file = static_cast<kivFileD_C*>(
            db->CreateTagOrFile(kivTypeFile, T(L"photo.jpg"), T(L"C:\\pics\\photo.jpg"), kind, T(title)));
        db->CreateLink(kivTypeFTag, poi, file);
        return file;
    }

    kivValD_C* ValD(const wchar_t* name, uint8_t objType, bool system = false)
    {
        kivType_C* owner = Type(L"Fields");
        return db->CreateValD(kivTypeValD, T(name), owner, objType, nullptr, system ? 0x80 : 0);
    }

    void Value(kivPOI_C* poi, kivValD_C* def, const wchar_t* text) { db->CreateVal(kivTypeVal, poi, def, T(text)); }

    std::wstring folder;
    std::unique_ptr<kivProject_C> project;
    kivDB_C* db = nullptr;
    std::map<kivLine_C*, std::vector<kivWayPoint_C*>> wps;
};

} // namespace exptest
