/*
 * Formats the totals of a run and its duration as one line of text.
 */
#include "cli/run_summary.h"

#include <cstdio>

#include "writer/template_writer.h"

namespace {

// Only exactly 1 takes the singular, so 0 gives "0 files".
std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string SummaryLine(const WriterSummary& summary, std::chrono::steady_clock::duration elapsed) {
  char time[32];
  // Two decimals are kept, so 1.5 seconds reads "1.50 s"; the size limit cuts off anything longer
  // than the buffer.
  std::snprintf(time, sizeof time, "%.2f s", std::chrono::duration<double>(elapsed).count());
  return "Wrote " + Counted(summary.files.size(), "file", "files") + ": " +
         Counted(summary.classes, "class", "classes") + ", " + Counted(summary.members, "member", "members") +
         ", " + Counted(summary.structures, "structure", "structures") + ", " +
         Counted(summary.enums, "enumeration", "enumerations") + " in " + time;
}
