// CExtBitmap::Filter and CExtBitmap::Scale: separable resampling.
#include "ExtBitmap.h"

#include <algorithm>
#include <math.h>
#include <vector>

namespace
{

const double kPi = 3.14159265358979323846;

// Default half-width of a kernel, and whether its formula in Evaluate reads m_width. Where
// usesWidth is false the curve is fixed, but the width still sets how many samples WeightTable
// visits.
struct KernelInfo
{
    const wchar_t* name;
    double width;
    bool usesWidth;
};

// Indexed directly by the filter type, so the rows must stay in the order of the type values, and
// their number must match the 13 in the range checks below.
const KernelInfo kKernels[13] = {
    {L"Box", 0.5, true},      {L"Linear", 1.0, false},      {L"Bilinear", 1.0, true},  {L"Hermite", 1.0, false},
    {L"Sinc", 1.0, false},    {L"Catmull-Rom", 2.0, false}, {L"B-Spline", 2.0, false}, {L"Blackman", 0.5, true},
    {L"Lanczos", 3.0, true},  {L"Quadratic", 1.0, false},   {L"Gaussian", 3.0, true},  {L"Hamming", 0.5, true},
    {L"Bicubic", 2.0, false},
};

double SincOf(double t)
{
    // At zero the quotient would be 0/0; 1 is the limit there.
    return t == 0.0 ? 1.0 : sin(kPi * t) / (kPi * t);
}

// Weights of one destination sample.
struct Contribution
{
    int left = 0;
    std::vector<double> weights;
};

std::vector<Contribution> WeightTable(int n, int m, const CExtBitmap::Filter& filter)
{
    std::vector<Contribution> table(m);
    const double scale = (double)m / n;
    const double support = scale < 1.0 ? filter.GetWidth() / scale : filter.GetWidth();
    const double fscale = scale < 1.0 ? scale : 1.0;
    const int window = 2 * (int)ceil(support) + 1;
    for (int j = 0; j < m; ++j)
    {
        const double centre = (j + 0.5) / scale - 0.5;
        int left = std::max(0, (int)floor(centre - support));
        int right = std::min(n - 1, (int)ceil(centre + support));
        // floor and ceil may together take in one sample too many. With support 1 and centre 1.25
        // the span is 0 to 3, four samples against a window of 3, so sample 0, which lies 1.25
        // away, is dropped.
        if (right - left + 1 > window)
        {
            if (left < n)
                ++left;
            else
                --right;
        }
        Contribution& c = table[j];
        c.left = left;
        double total = 0;
        for (int k = left; k <= right; ++k)
        {
            double w = fscale * filter.Evaluate((centre - k) * fscale);
            c.weights.push_back(w);
            total += w;
        }
        // Dividing by the sum keeps flat areas at their value, also at the borders, where part of
        // the kernel falls outside the image. A sum of zero or less is left alone.
        if (total > 0 && total != 1.0)
        {
            for (double& w : c.weights)
                w /= total;
            // Only trailing zeros can go: weight i belongs to sample left + i, so removing one
            // from the front would shift the rest.
            while (c.weights.size() > 1 && c.weights.back() == 0)
                c.weights.pop_back();
        }
    }
    return table;
}

// An image as planes of doubles, one per channel.
struct Planes
{
    int width = 0, height = 0, channels = 0;
    std::vector<double> v; // [channel][y][x]
    double& At(int c, int x, int y) { return v[((size_t)c * height + y) * width + x]; }
};

// Runs one pass along one axis; the other axis keeps its size. The weights depend only on the
// position along the resampled axis, so one table serves all lines and channels. If the size along
// it does not change, the planes are copied unfiltered.
Planes Resample(Planes& in, int newWidth, int newHeight, bool horizontal, const CExtBitmap::Filter& filter,
                bool roundToGrid)
{
    Planes out;
    out.width = horizontal ? newWidth : in.width;
    out.height = horizontal ? in.height : newHeight;
    out.channels = in.channels;
    out.v.assign((size_t)out.width * out.height * out.channels, 0.0);
    const int n = horizontal ? in.width : in.height, m = horizontal ? out.width : out.height;
    const int lines = horizontal ? in.height : in.width;
    if (n == m)
    {
        out.v = in.v;
        return out;
    }
    std::vector<Contribution> table = WeightTable(n, m, filter);
    for (int c = 0; c < in.channels; ++c)
        for (int line = 0; line < lines; ++line)
            for (int j = 0; j < m; ++j)
            {
                const Contribution& w = table[j];
                double sum = 0;
                for (size_t i = 0; i < w.weights.size(); ++i)
                {
                    int k = w.left + (int)i;
                    sum += w.weights[i] * (horizontal ? in.At(c, k, line) : in.At(c, line, k));
                }
                // Rounds but does not clamp, so overshoot below 0 or above the channel's top
                // reaches the next pass and is cut only when Scale writes the pixels.
                if (roundToGrid)
                    sum = floor(sum + 0.5);
                (horizontal ? out.At(c, j, line) : out.At(c, line, j)) = sum;
            }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Filter

CExtBitmap::Filter::Filter(int type, const double* params, int count) : m_nType(type), m_width(0)
{
    ResetWidth();
    for (double& p : m_params)
        p = 0;
    if (params != NULL && count > 0)
        for (int i = 0; i < std::min(count, 10); ++i)
            m_params[i] = params[i];
    // Slots 0 and 1 hold B and C of the cubic; Evaluate reads only the coefficients derived from
    // them in slots 2 to 8, which replace any caller values there. With fewer than two parameters
    // both become 1/3, even if one was given. Both pieces of the curve then give 0.056 at distance
    // 1, so they join without a step.
    if (type == Bicubic)
    {
        if (params == NULL || count < 2)
            m_params[0] = m_params[1] = 1.0 / 3.0;
        const double b = m_params[0], c = m_params[1];
        m_params[2] = (6 - 2 * b) / 6;
        m_params[3] = (12 * b + 6 * c - 18) / 6;
        m_params[4] = (12 - 9 * b - 6 * c) / 6;
        m_params[5] = (8 * b + 24 * c) / 6;
        m_params[6] = (-12 * b - 48 * c) / 6;
        m_params[7] = (6 * b + 30 * c) / 6;
        m_params[8] = (-b - 6 * c) / 6;
    }
}

void CExtBitmap::Filter::ResetWidth()
{
    m_width = (m_nType >= 0 && m_nType < 13) ? kKernels[m_nType].width : 0.0;
}

bool CExtBitmap::Filter::UsesWidth() const
{
    return (m_nType >= 0 && m_nType < 13) ? kKernels[m_nType].usesWidth : true;
}

double CExtBitmap::Filter::GetParam(int index) const
{
    return (index >= 0 && index < 10) ? m_params[index] : 0.0;
}

void CExtBitmap::Filter::SetParam(int index, double value)
{
    if (index >= 0 && index < 10)
        m_params[index] = value;
}

LPCWSTR CExtBitmap::Filter::GetName() const
{
    return (m_nType >= 0 && m_nType < 13) ? kKernels[m_nType].name : L"";
}

double CExtBitmap::Filter::Evaluate(double x) const
{
    const double t = fabs(x);
    const double* p = m_params;
    switch (m_nType)
    {
    case Box:
        // The edge counts as inside. Going from 2 to 3 samples, the middle output has its centre
        // at 0.5: both inputs lie 0.5 away, get 1 each, and normalising makes that 0.5 each.
        return t <= m_width ? 1.0 : 0.0;
    case Linear:
        return (x >= -1 && x < 0) ? x + 1 : (x >= 0 && x < 1) ? 1 - x : 0.0;
    case Bilinear:
        // The peak is m_width, not 1; the normalising in WeightTable makes up for it.
        return t < m_width ? m_width - t : 0.0;
    case Hermite:
        return (x >= -1 && x < 1) ? (2 * t - 3) * x * x + 1 : 0.0;
    case Sinc:
        return SincOf(x);
    case CatmullRom:
        return t < 1 ? (3 * t * t * t - 5 * t * t + 2) / 2 : t < 2 ? (-t * t * t + 5 * t * t - 8 * t + 4) / 2 : 0.0;
    case BSpline:
        return t < 1 ? (t * t * (3 * t - 6) + 4) / 6 : t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0.0;
    case Blackman:
    {
        if (t > m_width)
            return 0.0;
        const double u = x / (2 * m_width);
        return 0.42 + 0.5 * cos(2 * kPi * u) + 0.08 * cos(4 * kPi * u);
    }
    case Lanczos:
        return t >= m_width ? 0.0 : SincOf(t) * SincOf(t / m_width);
    case Quadratic:
        return (x >= -1.5 && x < -0.5)  ? (x + 1.5) * (x + 1.5) / 2
               : (x >= -0.5 && x < 0.5) ? 0.75 - x * x
               : (x >= 0.5 && x < 1.5)  ? (x - 1.5) * (x - 1.5) / 2
                                        : 0.0;
    case Gaussian:
        return t > m_width ? 0.0 : exp(-x * x / 2) / sqrt(2 * kPi);
    case Hamming:
        return t > m_width ? 0.0 : (0.54 + 0.46 * cos(2 * kPi * x)) * SincOf(x);
    case Bicubic:
        return t < 1 ? (t * p[4] + p[3]) * t * t + p[2] : t < 2 ? ((t * p[8] + p[7]) * t + p[6]) * t + p[5] : 0.0;
    default:
        return 0.0;
    }
}

// ---------------------------------------------------------------------------
// Scale

bool CExtBitmap::Scale(int newWidth, int newHeight, const Filter& filter)
{
    if (IsEmpty() || newWidth < 1 || newHeight < 1 || GetBPP() < 16)
        return false;
    const CSize size = GetSize();
    if (size.cx == newWidth && size.cy == newHeight)
        return true;
    // Colours are weighted by alpha while decoding, so a premultiplied image is first turned back
    // to straight colours, or the weight would be applied twice.
    if (IsPreMultiplied())
    {
        PreMultiplyRGBChannels(false);
        SetPreMultiplied(false);
    }
    const int bpp = GetBPP();
    const DWORD* prefix = (const DWORD*)m_pDib;
    const bool is565 = bpp == 16 && prefix[0] == 0xF800 && prefix[1] == 0x07E0 && prefix[2] == 0x001F;
    const bool alpha = HasAlpha();
    BYTE* block = AllocDIB(newWidth, newHeight, bpp, prefix[0], prefix[1], prefix[2], prefix[3], prefix[4]);
    if (block == NULL)
        return false;
    // Decode into planes: bytes for 24/32 bits, channel values for 16 bits.
    Planes in;
    in.width = size.cx;
    in.height = size.cy;
    in.channels = bpp == 32 ? 4 : 3;
    in.v.assign((size_t)in.width * in.height * in.channels, 0.0);
    for (int y = 0; y < size.cy; ++y)
    {
        const BYTE* line = GetScanLine(y);
        for (int x = 0; x < size.cx; ++x)
        {
            if (bpp == 16)
            {
                WORD v = (WORD)(line[2 * x] | (line[2 * x + 1] << 8));
                in.At(0, x, y) = v & 31;
                in.At(1, x, y) = is565 ? (v >> 5) & 63 : (v >> 5) & 31;
                in.At(2, x, y) = is565 ? (v >> 11) & 31 : (v >> 10) & 31;
                continue;
            }
            const BYTE* p = line + (bpp / 8) * x;
            const double a = alpha ? p[3] : 255.0;
            for (int c = 0; c < 3; ++c)
                in.At(c, x, y) = alpha ? p[c] * a / 255.0 : p[c]; // alpha-weighted colours
            if (bpp == 32)
                in.At(3, x, y) = p[3];
        }
    }
    // Smaller factor first; a non-alpha image is rounded to its grid between passes.
    const bool verticalFirst = (LONGLONG)newHeight * size.cx < (LONGLONG)newWidth * size.cy;
    // The two factors are compared by cross-multiplying in 64 bits. For 100 x 100 to 50 x 20, 2000
    // < 5000, so the vertical pass goes first and the second pass handles 20 lines, not 100.
    // Alpha-weighted values stay unrounded because the later division by alpha would magnify the
    // error.
    Planes mid = verticalFirst ? Resample(in, newWidth, newHeight, false, filter, !alpha)
                               : Resample(in, newWidth, newHeight, true, filter, !alpha);
    in.v.clear();
    Planes out = verticalFirst ? Resample(mid, newWidth, newHeight, true, filter, false)
                               : Resample(mid, newWidth, newHeight, false, filter, false);
    // Kernels with negative lobes, such as Lanczos, can overshoot the channel's range, hence the
    // clamp.
    auto clampRound = [](double v, double top) { return std::min(top, std::max(0.0, floor(v + 0.5))); };
    const DWORD pitch = GetRowPitch(newWidth, bpp);
    for (int y = 0; y < newHeight; ++y)
    {
        // Rows are written bottom-up: with 3 rows, y 0 goes to row 2.
        BYTE* line = GetDIBBits(block) + (size_t)(newHeight - 1 - y) * pitch;
        for (int x = 0; x < newWidth; ++x)
        {
            if (bpp == 16)
            {
                int b = (int)clampRound(out.At(0, x, y), 31), g = (int)clampRound(out.At(1, x, y), is565 ? 63 : 31),
                    r = (int)clampRound(out.At(2, x, y), 31);
                WORD v = (WORD)(is565 ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b);
                line[2 * x] = (BYTE)v;
                line[2 * x + 1] = (BYTE)(v >> 8);
                continue;
            }
            BYTE* p = line + (bpp / 8) * x;
            // The unrounded alpha serves the division, the rounded one is stored. An opaque pixel
            // of colour 255 averaged with a fully transparent one gives 127.5 for both colour and
            // alpha, which divides back to 255; dividing by 128 would give 254.
            const double aSum = bpp == 32 ? std::min(255.0, std::max(0.0, out.At(3, x, y))) : 255.0;
            const double a = bpp == 32 ? clampRound(out.At(3, x, y), 255) : 255.0;
            for (int c = 0; c < 3; ++c)
            {
                double v = out.At(c, x, y);
                if (alpha)
                    v = aSum > 0 ? v * 255.0 / aSum : 0.0; // divided by the alpha sum: straight colours
                p[c] = (BYTE)clampRound(v, 255);
            }
            if (bpp == 32)
                p[3] = (BYTE)a;
        }
    }
    // prefix points into the old DIB, so the swap waits until the last read, and prefix must not
    // be used after Empty.
    Empty();
    Attach(block);
    OnContentChanged();
    return true;
}
