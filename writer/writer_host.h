#pragma once

#include <string>

// The four status boxes along the bottom of the window.
enum class StatusBox { Status, Status2, Status3, Percent };

// What only the client of a documentation run knows: where output goes, the
// extension, how progress is shown, and how pending events are processed.
// The window and the command line each implement it; tests fake it.
class WriterHost {
 public:
  virtual ~WriterHost() = default;

  // The output folder (text of the output folder box).
  virtual std::string OutputFolder() const = 0;
  // The extension as typed, e.g. ".htm" or "txt" ("." is put in front when missing).
  virtual std::string Extension() const = 0;
  // Shows `text` in one status box.
  virtual void SetStatus(StatusBox box, const std::string& text) = 0;
  // Lets the user interface process its pending events once.
  virtual void ProcessPendingMessages() = 0;
};
