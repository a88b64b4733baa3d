// Millisecond clock and sleeps of the device link. Every time-out and fixed
// pause of the protocols goes through DevScaled so that tests of failure
// paths can shrink them; the product never changes the scale.
// Tests can also put the time-outs on a clock they drive (DevUseTestClock):
// a slow machine then never expires a query that is still being answered.
#pragma once

#include <stdint.h>

int64_t DevNowMs();
void DevSleep(int ms);

// Test-only: multiplies time-outs and pauses (default 1.0).
void DevSetTimeScale(double scale);
double DevGetTimeScale();
int64_t DevScaled(int64_t ms);

// True once more than timeoutMs (scaled) passed since t0; a negative
// difference (clock went back) counts as not expired.
bool DevExpired(int64_t t0, int64_t timeoutMs);

// Test-only: while on, DevNowMs reads a clock that moves only through
// DevAdvanceTestClock, and DevExpired takes the time-out unscaled. Pauses
// still sleep (scaled) in real time, so that the threads take turns.
void DevUseTestClock(bool on);
void DevAdvanceTestClock(int64_t toMs);

// What the ports do, so that a test clock moves only when nothing does.
// Every write and read of a port counts as activity; a read leaves the port
// unsettled until its reader finds the input queue empty again.
void DevNoteActivity();
void DevNoteUnsettled(int delta);
// Bytes written to and read from ports, in all.
void DevNoteBytes(uint64_t written, uint64_t read);
uint64_t DevBytesWritten();
uint64_t DevBytesRead();
uint64_t DevActivity();
int DevUnsettledPorts();
// The earliest deadline asked of DevExpired (on the test clock) since the
// last activity; false when none. Waits up to waitMs for one to be asked.
bool DevAwaitedDeadline(uint64_t activity, int64_t& deadline, int waitMs);
