// One latitude or longitude as signed decimal degrees together with its text.
#pragma once

#include <string>

class CCoordinate
{
public:
    enum
    {
        AxisNone = 0,
        AxisLongitude = 1,
        AxisLatitude = 2,
        AxisInvalid = 3
    };

    CCoordinate();
    explicit CCoordinate(int axis);
    CCoordinate(const std::string& text, int axis);
    CCoordinate(const std::string& text, const std::string& format, int axis);
    CCoordinate(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    CCoordinate(char hemisphere, int degrees, int minutes, int seconds, const std::string& format);
    CCoordinate(double value, int axis, const std::string& format);
    CCoordinate(const CCoordinate& other);
    CCoordinate& operator=(const CCoordinate& other);

    void Reset();
    void Parse(const std::string& text, const std::string& format, int axis);
    void SetText(const std::string& text);
    void SetValue(double value);
    void Set(double value, const std::string& format, int axis);
    std::string Format(const std::string& format);

    double GetValue() const { return m_value; }
    std::string GetText() const { return m_text; }
    int GetAxis() const { return m_axis; }
    bool IsLongitude() const { return m_axis == AxisLongitude; }
    bool IsLatitude() const { return m_axis == AxisLatitude; }
    bool IsInvalid() const { return m_axis == AxisInvalid; }

    int GetDegrees() const;
    double GetDecimalMinutes() const;
    int GetMinutes() const;
    double GetDecimalSeconds() const;
    int GetSeconds() const;
    char GetHemisphere() const;

    // Sets the axis from a hemisphere letter and returns the sign (+1/-1).
    int SetHemisphere(char letter);
    // Makes the coordinate invalid when part lies outside [low, high].
    bool CheckRange(double part, double low, double high);

    // The process-wide format used whenever a format argument is empty.
    static std::string& DefaultFormat();

protected:
    void ParseText(const std::string& format);
    void FormatText(const std::string& format);
    double NextNumber(size_t& pos) const;

    int m_axis;
    std::string m_text;
    double m_value;
};
