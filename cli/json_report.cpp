/*
 * Turns a finished run into JSON text and writes a text to a file. The report draws on the parsed
 * options and the run's own report, while the exit status is handed in, so the caller has to
 * settle it before building the text. Building and writing are separate steps: a failed write
 * comes back as a message and leaves the caller free to choose another status.
 */
#include "cli/json_report.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "components/native_path.h"

namespace quorvex {

using nlohmann::json;

namespace {

// These words end up in the JSON, so changing one changes what its readers see. The return after
// the switch covers a value that is none of the enumerators.
const char* RefusalName(RunRefusal refusal) {
  switch (refusal) {
    case RunRefusal::None: return "";
    case RunRefusal::Project: return "project";
    case RunRefusal::Template: return "template";
    case RunRefusal::Folder: return "folder";
    case RunRefusal::Unmarked: return "unmarked";
    case RunRefusal::Unconfirmed: return "unconfirmed";
    case RunRefusal::Cancelled: return "cancelled";
    case RunRefusal::Emptying: return "emptying";
    case RunRefusal::Busy: return "busy";
    case RunRefusal::Failed: return "failed";
  }
  return "failed";
}

}  // namespace

std::string JsonReport(const CliOptions& options, const RunReport& report, int exitStatus) {
  json inputs = {
      {"project", options.ProjectFile},
      {"template", options.TemplateFile},
      {"outputFolder", options.OutputFolder},
      {"extension", options.Extension},
      {"groups", {{"classes", options.Groups.classes}, {"structures", options.Groups.structures},
                  {"enums", options.Groups.enums}}},
      {"encoding", options.Encoding},
      {"escapeMarkup", options.Escape},
  };
  const WriterSummary& w = report.written;
  json losses = json::array();
  for (const WriterLoss& loss : w.losses)
    losses.push_back({{"section", loss.section}, {"file", loss.file}, {"reason", loss.reason}});
  json warnings = json::array();
  for (const Diagnostic& d : report.warnings) {
    json warning = {{"file", d.file}, {"text", d.text}, {"message", d.Format()}};
    // A warning without a positive line number gets no "line" key at all, rather than a 0.
    if (d.line > 0) warning["line"] = d.line;
    warnings.push_back(std::move(warning));
  }
  json out = {
      {"inputs", inputs},
      {"started", report.Started()},
      {"exitStatus", exitStatus},
      {"files", w.files},
      {"counts", {{"classes", w.classes}, {"members", w.members}, {"structures", w.structures}, {"enums", w.enums}}},
      {"losses", losses},
      {"warnings", warnings},
      {"seconds", std::chrono::duration<double>(report.elapsed).count()},
  };
  // The "refusal" key exists only when the run did not start.
  if (!report.Started()) out["refusal"] = {{"reason", RefusalName(report.refusal)}, {"message", report.message}};
  // Invalid UTF-8 in a path or a name is replaced, never a reason to lose the report.
  return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  if (!out) return std::strerror(errno);
  out << text;
  // Closing flushes the buffered text, so a write that fails only then still shows in the stream's
  // state tested below.
  out.close();
  return out ? "" : "write error";
}

}  // namespace quorvex
