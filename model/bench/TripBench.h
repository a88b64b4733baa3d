// Trip figures of the benchmark: statistics of one trip and list statistics
// over every trip of the open, loaded workspace.
#pragma once

// Prints the timings; tripCount only labels the lines.
void BenchTripStatistics(int tripCount);
