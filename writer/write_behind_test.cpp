// Writing behind: a run whose opens, writes and closes fail in its middle
// reports what the same run reports when the writer writes itself, and the
// queue keeps every byte in order however little it may hold.

#include "writer/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fake_progress.h"
#include "temp_dir.h"
#include "vb_fixtures.h"
#include "writer/template_writer.h"

using namespace quorvex;

namespace {

using quorvex_test::ClassText;
using quorvex_test::CrLf;
using quorvex_test::ReadFile;
using quorvex_test::Subs;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;
namespace fs = std::filesystem;

// A real folder whose files of some names cannot be opened, refuse their
// Nth write (counted over the run) or fail their close. It counts the files
// open, so that a test sees them all closed.
class FailingFolder : public IRunFolder {
 public:
  struct Faults {
    std::set<std::string> open;
    std::map<std::string, int> write;
    std::set<std::string> close;
  };

  FailingFolder(std::unique_ptr<IRunFolder> real, Faults faults) : real_(std::move(real)), faults_(std::move(faults)) {}

  std::unique_ptr<IWrittenFile> Open(const std::string& name, OpenMode mode, std::string& reason) override {
    if (faults_.open.count(name)) {
      reason = "open refused";
      return nullptr;
    }
    std::unique_ptr<IWrittenFile> file = real_->Open(name, mode, reason);
    if (!file) return nullptr;
    auto write = faults_.write.find(name);
    ++open;
    return std::make_unique<File>(std::move(file), writes_[name], write == faults_.write.end() ? 0 : write->second,
                                  faults_.close.count(name) > 0, open);
  }
  bool Remove(const std::string& name, std::string& reason) override { return real_->Remove(name, reason); }
  LockResult Lock(const std::string& name, bool create, std::string& reason) override {
    return real_->Lock(name, create, reason);
  }
  bool WriteLockFile(std::string_view text, std::string& reason) override { return real_->WriteLockFile(text, reason); }

  std::atomic<int> open{0};

 private:
  struct File : IWrittenFile {
    File(std::unique_ptr<IWrittenFile> real, int& writes, int failingWrite, bool failingClose, std::atomic<int>& open)
        : real(std::move(real)), writes(writes), failingWrite(failingWrite), failingClose(failingClose), open(open) {}
    bool Write(std::string_view bytes, std::string& reason) override {
      if (++writes == failingWrite) {
        reason = "write refused";
        return false;
      }
      return real->Write(bytes, reason);
    }
    bool Close(std::string& reason) override {
      if (closed) return true;
      closed = true;
      --open;
      if (!real->Close(reason)) return false;
      if (!failingClose) return true;
      reason = "close refused";
      return false;
    }
    bool HadContent() const override { return real->HadContent(); }

    std::unique_ptr<IWrittenFile> real;
    int& writes;
    int failingWrite;
    bool failingClose;
    bool closed = false;
    std::atomic<int>& open;
  };

  std::unique_ptr<IRunFolder> real_;
  Faults faults_;
  std::map<std::string, int> writes_;  // by name, over every open
};

struct Outcome {
  WriterSummary summary;
  std::vector<std::string> warnings;
  std::map<std::string, std::string> files;  // name -> bytes
};

// One run of the project in `src` with `jobs` into a new folder of `root`.
Outcome RunWith(const TempDir& src, const fs::path& out, int jobs, const FailingFolder::Faults& faults,
                const std::string& encoding = {}) {
  fs::create_directories(out);
  std::string why;
  auto folder = std::make_shared<FailingFolder>(OpenRunFolder(out.string(), why), faults);
  quorvex_test::FakeProgress progress;
  WriterOptions options;
  options.outputFolder = out.string();
  options.jobs = jobs;
  options.encoding = encoding;
  CTemplateWriter writer(progress, options);
  writer.UseFolder(folder);
  EXPECT_TRUE(writer.LoadTemplate(src / "t.qvt"));
  writer.Run(src / "P.vbp", RunGroups{});
  EXPECT_EQ(folder->open, 0) << "a file is still open when the run returns";
  Outcome outcome;
  outcome.summary = writer.Summary();
  for (const Diagnostic& warning : writer.Warnings()) outcome.warnings.push_back(warning.Format());
  for (const auto& entry : fs::directory_iterator(out))
    outcome.files[entry.path().filename().string()] = ReadFile(entry.path());
  // Paths name the run's own folder: compared without it.
  const std::string prefix = out.string() + "/";
  for (std::string& file : outcome.summary.files) file = file.substr(prefix.size());
  for (WriterLoss& loss : outcome.summary.losses) loss.file = loss.file.substr(prefix.size());
  return outcome;
}

std::vector<std::string> Words(const std::vector<WriterLoss>& losses) {
  std::vector<std::string> words;
  for (const WriterLoss& loss : losses) words.push_back(loss.section + " | " + loss.file + " | " + loss.reason);
  return words;
}

class WriteBehindRun : public ::testing::TestWithParam<std::string> {
 protected:
  WriteBehindRun() {
    std::vector<std::string> classes;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      WriteFile(src / (std::string(name) + ".cls"), ClassText(name, Subs({"M1", "M2"})));
      classes.push_back(std::string("Class=") + name + "; " + name + ".cls");
    }
    quorvex_test::WriteProject(src, "P", classes);
    // The index page is continued at the end; side.txt stays open for the
    // whole run; broken.txt cannot be opened; the marker costs a section
    // on the walk's thread at every class, between the thread's losses.
    WriteFile(src / "t.qvt", CrLf({"#StartProject", "index $Name%", "#StartProject > side.txt", "side",
                                   "@StartMember > side.txt", "side $Name%", "@StartClass > broken.txt", "b $Name%",
                                   "@StartClass > .quorvex", "x", "#StartClass", "class $Name%", "@StartMember",
                                   " m $Name%", "#EndClass", "/class $Name%", "@EndProject", "/index $Name%"}));
  }

  TempDir src, out;
};

TEST_P(WriteBehindRun, FailuresInTheMiddleAreReportedAsWhenWrittenHere) {
  FailingFolder::Faults faults;
  faults.open = {"B.htm", "broken.txt"};
  faults.write = {{"C.htm", 2}, {"side.txt", 4}, {"P.htm", 2}};
  faults.close = {"D.htm", "side.txt"};
  const Outcome here = RunWith(src, out.path() / "here", 1, faults, GetParam());
  const Outcome behind = RunWith(src, out.path() / "behind", 2, faults, GetParam());

  // Every kind of failure happened, in the middle of the run.
  EXPECT_EQ(Words(here.summary.losses),
            (std::vector<std::string>{
                "StartClass | broken.txt | open refused",
                "StartClass | .quorvex | the output folder's marker file is not written by a template",
                "StartClass | B.htm | open refused",
                "StartClass | broken.txt | the file could not be opened",
                "StartClass | .quorvex | the output folder's marker file is not written by a template",
                "StartMember | B.htm | open refused",
                "StartMember | side.txt | write refused",
                "StartMember | B.htm | open refused",
                "EndClass | B.htm | open refused",
                "StartClass | broken.txt | the file could not be opened",
                "StartClass | .quorvex | the output folder's marker file is not written by a template",
                "StartMember | C.htm | write refused",
                "StartClass | broken.txt | the file could not be opened",
                "StartClass | .quorvex | the output folder's marker file is not written by a template",
                " | D.htm | close refused",
                "StartClass | broken.txt | the file could not be opened",
                "StartClass | .quorvex | the output folder's marker file is not written by a template",
                "EndProject | P.htm | write refused",
                " | side.txt | close refused",
            }));
  EXPECT_EQ(Words(behind.summary.losses), Words(here.summary.losses));
  EXPECT_EQ(behind.summary.files, here.summary.files);
  EXPECT_EQ(here.summary.files, (std::vector<std::string>{"P.htm", "side.txt", "A.htm", "C.htm", "D.htm", "E.htm"}));
  EXPECT_EQ(behind.summary.classes, here.summary.classes);
  EXPECT_EQ(behind.summary.members, here.summary.members);
  EXPECT_EQ(behind.warnings, here.warnings);
  EXPECT_EQ(behind.files, here.files);
  EXPECT_EQ(here.files.count("B.htm"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Encodings, WriteBehindRun, ::testing::Values("", "UTF-16"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("Utf8") : std::string("Utf16");
                         });

// A queue that holds one byte: the caller waits for every batch, and the
// file still gets every section whole and in order, across a reopen that
// the caller may or may not know to be one.
TEST(WriteBehind, ABoundOfOneByteKeepsEveryByteInOrder) {
  TempDir dir;
  std::string why;
  std::shared_ptr<IRunFolder> folder = OpenRunFolder(dir.str(), why);
  ASSERT_TRUE(folder) << why;
  std::vector<WriterLoss> losses;
  std::string expected;
  {
    std::vector<std::string> started;
    CWriteBehind behind(
        losses, [&](const std::string& path) { started.push_back(path); }, 1);
    CWriteBehind::Opening fresh(folder, "big.txt", dir.str() + "/big.txt", "");
    behind.Open(0, fresh);
    SectionText text;
    for (int i = 0; i < 200; ++i) {
      text.Clear();
      text.text = std::string(5000, static_cast<char>('a' + i % 26)) + "\r\n";
      text.ends = {text.text.size()};
      behind.Write(0, "StartClass", text);
      expected += text.text;
      if (i == 100) {  // the same file closed and continued
        behind.Close(0);
        CWriteBehind::Opening again = fresh;
        again.started = !started.empty();  // as the caller knows it now
        behind.Open(0, again);
      }
    }
    behind.Close(0);
    EXPECT_TRUE(behind.Settle());
    EXPECT_EQ(started, std::vector<std::string>{dir.str() + "/big.txt"});
  }
  EXPECT_TRUE(losses.empty());
  EXPECT_EQ(ReadFile(dir.path() / "big.txt"), expected);
}

}  // namespace
