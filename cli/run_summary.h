#pragma once

#include <chrono>
#include <string>

struct WriterSummary;

// "Wrote 7 files: 3 classes, 21 members, 1 structure, 2 enumerations in 0.04 s"
std::string SummaryLine(const WriterSummary& summary, std::chrono::steady_clock::duration elapsed);
