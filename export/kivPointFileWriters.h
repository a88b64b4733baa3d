// Line-oriented point files: CSV in three column layouts, the track point
// file (OziExplorer layout) and PCX5 2.09 tracks.
#pragma once

#include <cstdint>
#include <string>

#include "kivExportText.h"

class kivCSVWriter_C
{
public:
    // Layouts 1 and 2; any other number gives layout 0.
    kivCSVWriter_C(int layout, int offsetMinutes);

    // Header and row count 0.
    void Begin();
    // time: utTime_C count (UTC); the local columns add the offset.
    void WriteRow(int track, int lap, double lat, double lon, double alt, uint64_t time, double speed, double heading,
                  int fixCode, double gx, double gy, double gz, bool button);
    bool Save(const wchar_t* path);

    int GetRowCount() const { return m_rows; }
    int GetLayout() const { return m_layout; }
    const kivExportText_C& GetText() const { return m_text; }

    // "FIXED", or the first named bit of a negative fix code.
    static const wchar_t* ValidText(int fixCode);

private:
    void WriteHeader();

    int m_rows;
    int m_offsetMinutes;
    kivExportText_C m_text;
    int m_layout;
};

class kivTrackFileWriter_C
{
public:
    kivTrackFileWriter_C();
    // Altitude in metres.
    void WritePoint(double lat, double lon, double alt, uint64_t time);
    bool Save(const wchar_t* path);
    const kivExportText_C& GetText() const { return m_text; }

private:
    kivExportText_C m_text;
};

class kivPCX5Writer_C
{
public:
    kivPCX5Writer_C();
    void BeginTrack(const wchar_t* name);
    void WritePoint(double lat, double lon, double alt, uint64_t time);
    bool Save(const wchar_t* path);
    const kivExportText_C& GetText() const { return m_text; }

    // "N2530.00000": hemisphere, whole degrees and minutes "%8.5f", the
    // minutes rounded first so that they never read 60.
    static std::string FormatLat(double lat);
    static std::string FormatLon(double lon);

private:
    kivExportText_C m_text;
};
