// Throughput of the device link, run by hand (not a test):
//   device_bench decode [FOLDER]        decode 8 and 16 MiB images of realistic records
//                                       (written to FOLDER for the peer decoder:
//                                       bench/run_decode.sh times both)
//   device_bench images FOLDER          only write the two images
//   device_bench decodefile FILE        one decode of FILE, timed in the process
//   device_bench download COM CTLPORT [RUNS]
//                                       256 KiB from the simulator paced to 115200 and
//                                       460800 baud and unpaced (median of RUNS, 3)
// The simulator for the download: tests/sim/zvsim.py start --com N --ctl P.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <afx.h>
#include <algorithm>
#include <string>
#include <vector>

#include "GPSCtrl.h"
#include "GPSLogPoint.h"
#include "GPSPortSession.h"
#include "MtkLoggerLink.h"
#include "MtkLogDecoder.h"
#include "LogImage.h"
#include "SimClient.h"

static double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
}

static std::vector<uint8_t> Image(size_t bytes)
{
    LogImageBuilder b(0x6003F); // UTC VALID LAT LON HEIGHT SPEED RCR MS
    ImgPoint p;
    for (uint32_t i = 0; b.UsedBytes() < bytes - 64; ++i)
    {
        p.utc = 1714552200u + i;
        p.lat = 48.0 + (i % 5000) * 1e-5;
        p.lon = 11.0 + (i % 7000) * 1e-5;
        p.speed = float(i % 120);
        p.height = 500;
        p.ms = uint16_t((i * 200) % 1000);
        p.rcr = (i % 997) == 0 ? 0x09 : 0x01;
        b.AddPoint(p);
    }
    std::vector<uint8_t> img = b.Build();
    img.resize(bytes, 0xFF);
    return img;
}

static bool WriteImage(const std::string& path, const std::vector<uint8_t>& img)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(img.data(), 1, img.size(), f) == img.size();
    return fclose(f) == 0 && ok;
}

// The decoder reads the file sector by sector, as the peer program streams
// it; the reading is timed with the decode. Without keep, every point is
// handed over and none kept (the array is emptied after each sector), which
// is the work of the peer decoder when it is not asked to keep the track;
// the difference is the cost of the memory that holds every point. The
// points, or -1 when the file does not open.
static int TimedDecode(const std::string& path, double& seconds, bool keep)
{
    double t = Now();
    CFile file;
    if (!file.Open(CString(path.c_str()), CFile::modeRead | CFile::shareDenyNone))
        return -1;
    CGPSLogPointArray pts(false);
    CMtkLogDecoder d(&file);
    int n = 0;
    if (keep)
    {
        n = d.Decode(pts);
    }
    else
    {
        ULONGLONG sectors = file.GetLength() / CMtkLogDecoder::SECTOR;
        for (ULONGLONG i = 0; i < sectors; ++i)
        {
            if (!d.DecodeSector(pts))
                break;
            n += pts.GetCount();
            pts.RemoveAll();
        }
    }
    seconds = Now() - t;
    return n;
}

static int DecodeFile(const std::string& path, double& seconds)
{
    return TimedDecode(path, seconds, true);
}

static int ParseFile(const std::string& path, double& seconds)
{
    return TimedDecode(path, seconds, false);
}

// Writes FOLDER/decode8.bin and decode16.bin (8 and 16 MiB of realistic
// records) and prints the median of five decodes of each.
static int Decode(const char* folder)
{
    double perMiB[2] = {0, 0};
    const unsigned sizes[2] = {8, 16};
    for (int k = 0; k < 2; ++k)
    {
        std::string path = std::string(folder) + "\\decode" + std::to_string(sizes[k]) + ".bin";
        if (!WriteImage(path, Image(size_t(sizes[k]) << 20)))
        {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::vector<double> runs, parses;
        int n = 0, parsed = 0;
        for (int run = 0; run < 5; ++run)
        {
            double s = 0, p = 0;
            n = DecodeFile(path, s);
            parsed = ParseFile(path, p);
            if (n < 0 || parsed != n)
                return 1;
            runs.push_back(s);
            parses.push_back(p);
        }
        std::sort(runs.begin(), runs.end());
        std::sort(parses.begin(), parses.end());
        double median = runs[2];
        perMiB[k] = median / sizes[k];
        printf("decode %u MiB: %d points in %.3f s (median of 5, best %.3f s) = %.0f points/s\n", sizes[k], n, median,
               runs[0], n / median);
        printf("parse %u MiB: %d points in %.3f s (median of 5, best %.3f s), keeping none\n", sizes[k], parsed,
               parses[2], parses[0]);
    }
    printf("decode growth 8 -> 16 MiB: %.2fx the time for 2x the image\n", 2.0 * perMiB[1] / perMiB[0]);
    return 0;
}

// One timed download of total bytes of memory with the simulator paced to
// baud (0: as fast as the port takes it); the seconds, or -1.
static double DownloadOnce(SimClient& sim, int com, unsigned total, int baud)
{
    sim.Set("baud", "0");
    CGPSPortSession s(5, com, 115200);
    GPSProgress_S quiet = {0, 100, nullptr, 0};
    if (s.Open(quiet) != 0)
        return -1;
    CMtkLoggerLink link;
    link.Init(5, com, 115200);
    link.Open(s.DetachPort(), s.GetModelId());
    GPSDeviceInfo_S info;
    link.ReadConfig(info, quiet); // settings first: only the memory is timed
    sim.Set("baud", std::to_string(baud));

    CMemFile image(1024);
    double t = Now();
    int r = 0;
    for (unsigned a = 0; a < total && r == 0; a += 32768)
        r = link.ReadChunk(a, image);
    double took = Now() - t;
    link.Close();
    sim.Set("baud", "0");
    return r == 0 && image.GetLength() == total ? took : -1;
}

// Downloads of 256 KiB at each line rate (median of runs): paced to 115200
// and 460800 baud against the time the bytes need on the wire, and unpaced.
static int Download(int com, int ctl, int runs)
{
    SimClient sim(ctl);
    if (!sim.Connected())
    {
        fprintf(stderr, "no simulator on control port %d\n", ctl);
        return 1;
    }
    sim.Reset();
    const unsigned total = 256u * 1024u;
    std::vector<uint8_t> img = Image(total);
    sim.Image(0, img);
    sim.Set("used", std::to_string(total - 65536 - 1000)); // end address = 256 KiB - 1
    sim.Set("records", "1000");

    // Bytes the device sends for the memory: 2048-byte data sentences in hex
    // with their framing, and one acknowledgement per chunk.
    const double sentence = strlen("$PMTK182,8,00000000,*00\r\n") + 4096;
    const double ack = strlen("$PMTK001,182,7,3*00\r\n");
    double wire = (total / 2048) * sentence + (total / 32768) * ack;
    for (int baud : {115200, 460800, 0})
    {
        std::vector<double> took;
        for (int run = 0; run < runs; ++run)
        {
            double t = DownloadOnce(sim, com, total, baud);
            if (t < 0)
            {
                fprintf(stderr, "download at %d baud failed\n", baud);
                return 1;
            }
            took.push_back(t);
        }
        std::sort(took.begin(), took.end());
        double median = took[took.size() / 2];
        if (baud)
        {
            double wireSeconds = wire * 10.0 / baud;
            printf("download %6d baud: %u bytes in %.2f s (median of %d, best %.2f s); wire needs %.2f s "
                   "(%.0f bytes): %.3fx\n",
                   baud, total, median, runs, took[0], wireSeconds, wire, median / wireSeconds);
        }
        else
        {
            printf("download unpaced:    %u bytes in %.3f s (median of %d, best %.3f s) = %.0f KB/s of memory\n", total,
                   median, runs, took[0], total / 1000.0 / median);
        }
    }
    return 0;
}

// Writes the two images only, for a caller that times each decode as a
// process of its own.
static int Images(const char* folder)
{
    for (unsigned mib : {8u, 16u})
    {
        std::string path = std::string(folder) + "\\decode" + std::to_string(mib) + ".bin";
        if (!WriteImage(path, Image(size_t(mib) << 20)))
        {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// One decode of one file, timed in the process.
static int DecodeOnce(const char* path)
{
    double s = 0;
    int n = DecodeFile(path, s);
    if (n < 0)
        return 1;
    printf("decoded %d points in %.4f s\n", n, s);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "decode") == 0)
        return Decode(argc >= 3 ? argv[2] : ".");
    if (argc >= 3 && strcmp(argv[1], "images") == 0)
        return Images(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "decodefile") == 0)
        return DecodeOnce(argv[2]);
    if (argc >= 4 && strcmp(argv[1], "download") == 0)
        return Download(atoi(argv[2]), atoi(argv[3]), argc >= 5 ? std::max(1, atoi(argv[4])) : 3);
    fprintf(stderr, "usage: device_bench decode [FOLDER] | images FOLDER | decodefile FILE | download COM CTLPORT "
                    "[RUNS]\n");
    return 2;
}
