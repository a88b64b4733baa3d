// A workspace with trips for the map edit tests: the command log in a file
// of the test's own, a listener that records the edit notifications, and
// readers of a line's point sequence.
#pragma once

#include <string>
#include <vector>

#include "CmdMgr.h"
#include "MapEditUndo.h"
#include "MapScale.h"
#include "NotifyCenter.h"
#include "TrackCmds.h"
#include "TripTestUtil.h"
#include "UndoMgr.h"
#include "JSONReader.h"
#include "SportTypes.h"
#include "TrackStat.h"

// One notification as the listener saw it. The object is an address or, for removed objects, an id
// in pointer form, so kind has to be checked before it is used.
struct Seen
{
    int code;
    // Stays -1 when the message carries no kind.
    int kind;
    void* object;
};

struct LinePt
{
    double lon, lat;
    uint32_t t1, t2;
    // Exact, without a tolerance: an undo has to restore the very same values.
    bool operator==(const LinePt& o) const { return lon == o.lon && lat == o.lat && t1 == o.t1 && t2 == o.t2; }
};

inline std::ostream& operator<<(std::ostream& os, const LinePt& p)
{
    // Used by the test framework when a comparison fails. t1 is compared but not printed, so two
    // unequal points can look alike.
    return os << "(" << p.lon << "," << p.lat << "," << p.t2 << ")";
}

inline std::vector<LinePt> PointsOf(kivLine_C* line)
{
    std::vector<LinePt> pts;
    if (!line)
        return pts;
    // The walk stops at the line's last waypoint id and does not wait for a null from GetNext. A
    // null line gives an empty list.
    for (kivWayPoint_C* wp = line->GetFirstWP(); wp; wp = wp->GetID() == line->GetLastWPID() ? nullptr : wp->GetNext())
    {
        LinePt p = {wp->GetGeoPoint().x, wp->GetGeoPoint().y, 0, 0};
        double speed;
        wp->GetGPSLog(p.t1, p.t2, speed);
        pts.push_back(p);
    }
    return pts;
}

// Same walk as PointsOf, so index i means the same point in both. The pointers are good until an
// edit or undo replaces the points.
inline std::vector<kivWayPoint_C*> WayPointsOf(kivLine_C* line)
{
    std::vector<kivWayPoint_C*> wps;
    for (kivWayPoint_C* wp = line ? line->GetFirstWP() : nullptr; wp;
         wp = wp->GetID() == line->GetLastWPID() ? nullptr : wp->GetNext())
        wps.push_back(wp);
    return wps;
}

class EditTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        // First, because the log path below needs the workspace directory.
        WorkspaceTest::SetUp();
        m_log = m_dir.Path() + L"\\cmdLog.cmd";
        CCmdMgr::GetInstance()->SetLogFiles(m_log, L"", 0, 0);
        ClearUndoStacks();
        // A fine level at which edits touch just the named points; tests about hidden points lower
        // it themselves.
        CMapScale::GetInstance().m_nZoomLevel = 20;
        // Registered last, so nothing from the setup is recorded.
        m_listener = CNotifyCenter::GetInstance()->Register(&OnNotify, this);
    }
    void TearDown() override
    {
        // The listener holds a pointer to this fixture, so it goes before anything else is taken
        // down.
        CNotifyCenter::GetInstance()->Unregister(m_listener);
        // Records, edit project and log are let go while the workspace still exists.
        ClearUndoStacks();
        SetEditProject(nullptr);
        CCmdMgr::GetInstance()->SetLogFiles(L"", L"", 0, 0);
        WorkspaceTest::TearDown();
    }

    static void OnNotify(int, int code, void* data, void* user)
    {
        Seen s = {code, -1, nullptr};
        // The type behind data depends on the code, so the code has to be tested before the cast.
        if ((code == NC_TRACK_EDITED_ON_MAP || code == NC_TRACKS_CHANGED) && data)
        {
            s.kind = static_cast<MapEditChange_S*>(data)->nKind;
            s.object = static_cast<MapEditChange_S*>(data)->pObject;
        }
        else if (code == NC_TRACK_SELECTED)
        {
            s.object = SelectedTrackOf(data);
        }
        else if (data)
        {
            // Other messages are read as a plain int.
            s.kind = *static_cast<int*>(data);
        }
        static_cast<EditTest*>(user)->m_seen.push_back(s);
    }

    // The command log's lines as text (after the byte-order mark).
    std::vector<std::wstring> LogLines() const
    {
        std::vector<std::wstring> lines;
        FILE* f = _wfopen(m_log, L"rb");
        if (!f)
            return lines;
        std::string bytes;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        fclose(f);
        std::wstring text;
        // Starts behind the two-byte mark and joins the low and high byte of each character; an
        // odd byte at the end is ignored.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += wchar_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
        size_t start = 0, end;
        // A last line without its CR CR LF is left out.
        while ((end = text.find(L"\r\r\n", start)) != std::wstring::npos)
        {
            lines.push_back(text.substr(start, end - start));
            start = end + 3;
        }
        return lines;
    }
    // Names of the logged commands, in order.
    std::vector<std::wstring> LoggedNames() const
    {
        std::vector<std::wstring> names;
        for (const std::wstring& l : LogLines())
            names.push_back(l.substr(0, l.find(L'(')));
        return names;
    }

    // Returns map edits unless another code is given; tests that check the order across codes read
    // m_seen directly.
    std::vector<Seen> Edits(int code = NC_TRACK_EDITED_ON_MAP) const
    {
        std::vector<Seen> out;
        for (const Seen& s : m_seen)
            if (s.code == code)
                out.push_back(s);
        return out;
    }

    // The icon is set on a style created for the place and then stored. Returns null if the place
    // could not be created.
    kivPOI_C* AddPlace(kivProject_C* project, LPCWSTR name, double lon, double lat, LPCWSTR icon = L"flag.png")
    {
        kivPOI_C* poi = kivPOI_C::CreatePOI(project, name, GetPlaceMarkTypeOf(project), kivPoint_C(-1, -1),
                                            kivGeoPoint_C(lon, lat, 10), nullptr, false);
        if (poi)
            if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, poi))
            {
                style->SetIconName(icon);
                project->GetDB()->UpdateObj(style);
            }
        return poi;
    }

    // Grouped records count too: three removals and their group give 4.
    static int StackDepth(UndoObj_V* top)
    {
        int n = 0;
        for (; top; top = top->m_pNext)
            ++n;
        return n;
    }

    CString m_log;
    int m_listener = 0;
    std::vector<Seen> m_seen;
};
