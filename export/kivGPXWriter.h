// GPX writer: waypoints, tracks and routes, one element per line, built in
// memory and saved in one piece. Header kind 4 selects the root of an older
// tracking-service form, 5 the position text as track point description;
// every other kind gives plain GPX 1.1.
#pragma once

#include <cstdint>
#include <string>

#include "kivExportText.h"

class kivGPXWriter_C
{
public:
    // The store's altitude of a point without one.
    static constexpr double kNoAltitude = -5000.0;

    kivGPXWriter_C(int headerKind, bool localTime);

    // time: utTime_C count (100-ns units since 1601, UTC), 0 for none.
    void WriteWaypoint(const wchar_t* name, double lat, double lon, double alt, uint64_t time,
                       const wchar_t* description, const wchar_t* extType);
    void BeginTrack(const wchar_t* name);
    void WriteTrackPoint(double lat, double lon, double alt, double speed, uint64_t time, const wchar_t* name,
                         const wchar_t* description, int heartRate);
    void EndTrack();
    void BeginRoute(const wchar_t* name);
    void WriteRoutePoint(double lat, double lon, double alt, uint64_t time, const wchar_t* name,
                         const wchar_t* description);
    void EndRoute();
    // Ends the document and saves it as UTF-8 with a byte-order mark.
    bool Save(const wchar_t* path);

    const kivExportText_C& GetText() const { return m_text; }

private:
    void WriteHeader(bool localTime);
    // A point's lines are formatted in one ASCII line and put at once.
    static void PointStart(kivAsciiLine_C& line, const char* tag, double lat, double lon);
    static void WritePointTail(kivAsciiLine_C& line, double alt, uint64_t time);
    void CData(kivAsciiLine_C& line, const wchar_t* tag, const wchar_t* text);

    int m_headerKind;
    kivExportText_C m_text;
    std::wstring m_work;
};
