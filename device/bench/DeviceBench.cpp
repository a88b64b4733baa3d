// Throughput of the device link, run by hand (not a test):
//   device_bench decode                 decode an 8 MiB image of realistic records
//   device_bench download COM CTLPORT   256 KiB from the simulator paced to 115200 baud
// The simulator for the download: tests/sim/zvsim.py start --com N --ctl P.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <afx.h>
#include <algorithm>
#include <string>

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
  LogImageBuilder b(0x6003F);  // UTC VALID LAT LON HEIGHT SPEED RCR MS
  ImgPoint p;
  for (uint32_t i = 0; b.UsedBytes() < bytes - 64; ++i) {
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

static int Decode()
{
  std::vector<uint8_t> img = Image(8u << 20);
  CMemFile f(1024);
  f.Write(img.data(), UINT(img.size()));
  double best = 1e9;
  int n = 0;
  for (int run = 0; run < 5; ++run) {
    CGPSLogPointArray pts(false);
    CMtkLogDecoder d(&f);
    double t = Now();
    n = d.Decode(pts);
    best = std::min(best, Now() - t);
  }
  printf("decode: %d points from 8 MiB in %.3f s = %.0f points/s\n", n, best, n / best);
  return 0;
}

static int Download(int com, int ctl)
{
  SimClient sim(ctl);
  if (!sim.Connected()) {
    fprintf(stderr, "no simulator on control port %d\n", ctl);
    return 1;
  }
  sim.Reset();
  const unsigned total = 256u * 1024u;
  std::vector<uint8_t> img = Image(total);
  sim.Image(0, img);
  sim.Set("used", std::to_string(total - 65536 - 1000));  // end address = 256 KiB - 1
  sim.Set("records", "1000");
  sim.Set("baud", "115200");

  CGPSPortSession s(5, com, 115200);
  GPSProgress_S quiet = {0, 100, nullptr, 0};
  if (s.Open(quiet) != 0) return 1;
  CMtkLoggerLink link;
  link.Init(5, com, 115200);
  link.Open(s.DetachPort(), s.GetModelId());
  GPSDeviceInfo_S info;
  link.ReadConfig(info, quiet);  // settings first: only the memory is timed

  // Bytes the device sends for the memory: 2048-byte data sentences in hex
  // with their framing, and one acknowledgement per chunk.
  const double sentence = strlen("$PMTK182,8,00000000,*00\r\n") + 4096;
  const double ack = strlen("$PMTK001,182,7,3*00\r\n");
  double wire = (total / 2048) * sentence + (total / 32768) * ack;
  double wireSeconds = wire * 10.0 / 115200.0;

  CMemFile image(1024);
  double t = Now();
  int r = 0;
  for (unsigned a = 0; a < total && r == 0; a += 32768) r = link.ReadChunk(a, image);
  double took = Now() - t;
  link.Close();
  printf("download: result %d, %u bytes in %.2f s; wire needs %.2f s (%.0f bytes at 115200 baud): %.3fx\n",
         r, unsigned(image.GetLength()), took, wireSeconds, wire, took / wireSeconds);
  sim.Set("baud", "0");
  return r;
}

int main(int argc, char** argv)
{
  if (argc >= 2 && strcmp(argv[1], "decode") == 0) return Decode();
  if (argc >= 4 && strcmp(argv[1], "download") == 0) return Download(atoi(argv[2]), atoi(argv[3]));
  fprintf(stderr, "usage: device_bench decode | download COM CTLPORT\n");
  return 2;
}
