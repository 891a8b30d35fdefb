#pragma once

// The plain values a documentation run takes and gives back, apart from the
// run itself, so that a client of the run needs no writer internals.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvex {

// Where and how the writer writes.
struct WriterOptions {
  std::string outputFolder;
  // The extension of every output file; "." is put in front when missing.
  std::string extension = ".htm";
  // Escape & < > " in property values when the extension is .htm, .html,
  // .xhtml or .xml (letter case ignored). Template text is never changed.
  bool escapeMarkup = true;
  // The encoding of the output files, any name iconv knows; empty: UTF-8.
  std::string encoding;
  // How many threads read the project: above 1, that many minus one read
  // and decode class files ahead of the walk (CLibWalker::SetJobs), and one
  // more writes the output files behind it; 0: one per processor. What is
  // written is the same for every value.
  int32_t jobs = 0;
};

// The groups a run documents.
struct RunGroups {
  bool classes = true;
  bool structures = true;
  bool enums = true;
};

// A section that was not written, with the file it was meant for and why.
// The section is empty when closing a file failed (its last lines may be lost).
struct WriterLoss {
  std::string section;
  std::string file;  // the path of the output file
  std::string reason;
};

// What one run documented and what it lost.
struct WriterSummary {
  std::vector<std::string> files;  // output files started, first start order
  int32_t classes = 0;
  int32_t members = 0;
  int32_t structures = 0;
  int32_t enums = 0;
  std::vector<WriterLoss> losses;
};

// What checking an output folder found: the files that emptying it would
// delete, how many of them are not the marker, and whether it holds one.
struct FolderContents {
  std::vector<std::string> files;
  int32_t foreign = 0;
  bool marked = false;
  bool created = false;  // the folder did not exist and was made
};

}  // namespace quorvex
