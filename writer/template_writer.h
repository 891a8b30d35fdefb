#pragma once

// CTemplateWriter writes the documentation of one project through a
// template into a folder that is ready for it. Programs do not use it
// directly: the documentation run (documentation_run.h) checks the inputs,
// empties the folder and then drives the writer:
//
//   CTemplateWriter writer(progress, options);   // folder, extension, ...
//   writer.ShareDiagnostics(warnings);
//   if (!writer.LoadTemplate(templatePath, &why)) ... no run ...
//   writer.Run(projectPath, groups);
//   const WriterSummary& s = writer.Summary();   // files, counts, losses
//
// Run empties the level slots, walks the project with CLibWalker (the
// writer is the walk's ILibUser), and closes the last output file. Each
// section sees its object through CRunObject (the run's properties: links,
// anchors, the project's title); the listing steps (IndexClass ...
// DeclaredEnum) and the file-named sections ("#Step > FILE") are written
// from reference_steps.cpp. The
// writer never empties the output folder. Nothing here throws; a failure
// costs output, never the run: every section lost is listed in
// Summary().losses, and every line written empty, every head that misses a
// walk step's name by a letter or two and every file that two items share
// is a warning.
//
// A run with jobs above 1 writes behind: its output files are opened,
// written and closed by a thread of their own (write_behind.h), in the
// order of the walk, and Run returns once every file is closed. What a run
// writes and reports is the same either way. Inside such a run (or between
// BeginWriteBehind and EndWriteBehind) a failure to open or write a file is
// found when the thread gets to it: WriteSection returns true for a section
// it queued, the loss joins Summary() at the next WaitForWrites,
// CloseOutputFile or WriteLines (which wait for the thread and so keep
// their return values), at the latest when the run ends, the files started
// join it shortly after the thread starts them, and IsOutputFileOpen says
// an open was queued.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/diagnostics.h"
#include "components/string_list.h"
#include "components/text.h"
#include "walker/lib_user.h"
#include "writer/compiled_section.h"
#include "writer/file_claims.h"
#include "writer/output_file.h"
#include "writer/placeholder_expansion.h"
#include "writer/progress_sink.h"
#include "writer/reference_index.h"
#include "writer/run_object.h"
#include "writer/run_types.h"
#include "writer/template_sections.h"
#include "writer/write_behind.h"

namespace quorvex {

class CModelObject;

class CTemplateWriter : public ILibUser {
 public:
  explicit CTemplateWriter(ProgressSink& progress, WriterOptions options = {});
  ~CTemplateWriter() override;
  CTemplateWriter(const CTemplateWriter&) = delete;
  CTemplateWriter& operator=(const CTemplateWriter&) = delete;

  // Loads the template file into mTemplate and warns about its heads that
  // miss a walk step's name by a letter or two. False when it yields no
  // line (missing, unreadable, not a regular file or empty); then `why`,
  // when given, says why the file could not be read, or stays empty when it
  // was read and holds no line.
  bool LoadTemplate(const std::string& sTemplateFile, std::string* why = nullptr);
  // Uses lines already in memory as the template; `file` names it in warnings.
  void SetTemplate(std::shared_ptr<CStringList> lines, std::string file = {});
  // Whether the template has a head of a walk step's name, so that a run
  // writes anything at all.
  bool HoldsWalkStep() const;

  // Settings for the sections written from now on (a run takes them from
  // the constructor).
  void SetOptions(WriterOptions options) {
    options_ = std::move(options);
    OptionsChanged();
  }
  const WriterOptions& Options() const { return options_; }

  // Makes the writer, and the walks it makes, add warnings to `sink`
  // (a list the caller holds); nullptr is ignored.
  void ShareDiagnostics(std::shared_ptr<Diagnostics> sink);
  // Makes the writer write into `folder`, which the caller holds for its
  // run, instead of opening the output folder itself at the start of each
  // run; nullptr goes back to that.
  void UseFolder(std::shared_ptr<IRunFolder> folder);
  const std::vector<Diagnostic>& Warnings() const { return diagnostics_->Warnings(); }

  // One documentation run: empties the five level slots and the summary,
  // walks `sProjectFile` with the groups asked for, closes the last file.
  // It writes behind when its jobs (WriterOptions::jobs) are above 1, and
  // never with one job; writing behind that a client began ends first.
  void Run(const std::string& sProjectFile, const RunGroups& groups);

  const WriterSummary& Summary() const;

  // The building blocks of a run, public for clients that drive a walk
  // themselves and for tests.
  std::shared_ptr<CStringList> GetSectionLines(std::string_view sName) const;
  SectionKindConstants GetSectionKind(std::string_view sName) const;
  bool ExpandLines(CStringList& lines, const CModelObject* obj) const;
  std::string ExpandLine(std::string_view sLine, const CModelObject* obj) const;
  bool WriteSection(std::string_view sSection, const CModelObject* obj, const std::string& sName, int32_t nLevel);
  bool WriteLines(const CStringList& lines, const std::string& sFile);
  bool CloseOutputFile();
  // Writing behind (see above): Begin closes the files open and starts the
  // thread (when it cannot, the writer goes on writing itself); End closes
  // the files, waits for the thread, adds what it found to Summary() and
  // ends it; WaitForWrites waits and adds, the thread going on.
  void BeginWriteBehind();
  void EndWriteBehind();
  void WaitForWrites();
  bool WritesBehind() const { return behind_ != nullptr; }

  // Empties the five level slots and the summary (the start of a run).
  void ResetRun();
  // Slot `nLevel` (1 to 5) of mLevelFiles: a file name without extension.
  const std::string& LevelFile(int32_t nLevel) const;
  // The file name, without extension, of the output file started last.
  const std::string& CurrentFile() const { return mCurrentFile; }
  bool IsOutputFileOpen() const { return behind_ ? behindOpen_ : mOutputFile.IsOpen(); }
  // The extension in use, with "." put in front when missing.
  std::string Extension() const;
  // Whether property values are escaped for markup with the extension in use.
  bool EscapesValues() const;

  // ILibUser: each shows its status text, lets the host process pending
  // messages, and writes the section of its own name.
  void StartProject(const std::shared_ptr<CProject>& prj) override;
  void EndProject(const std::shared_ptr<CProject>& prj) override;
  void StartClasses(const std::shared_ptr<CProject>& prj) override;
  void EndClasses(const std::shared_ptr<CProject>& prj) override;
  void StartStructures(const std::shared_ptr<CProject>& prj) override;
  void EndStructures(const std::shared_ptr<CProject>& prj) override;
  void StartEnums(const std::shared_ptr<CProject>& prj) override;
  void EndEnums(const std::shared_ptr<CProject>& prj) override;
  bool StartClass(const std::shared_ptr<CClass>& clss) override;
  bool EndClass(const std::shared_ptr<CClass>& clss) override;
  bool StartMember(const std::shared_ptr<CMember>& mbr) override;
  bool EndMember(const std::shared_ptr<CMember>& mbr) override;
  bool Parameter(const std::shared_ptr<CParameter>& prm) override;
  bool StartStructure(const std::shared_ptr<CStructure>& strct) override;
  bool EndStructure(const std::shared_ptr<CStructure>& strct) override;
  bool Element(const std::shared_ptr<CElement>& elm) override;
  bool StartEnum(const std::shared_ptr<CEnum>& enm) override;
  bool EndEnum(const std::shared_ptr<CEnum>& enm) override;
  bool Constant(const std::shared_ptr<CConstant>& cnst) override;

 private:
  struct CompiledStep;
  // The three steps of every callback; a failure in one never stops the next.
  using StatusTexts = std::initializer_list<std::pair<StatusBox, std::string>>;
  void Callback(std::string_view sSection, const CModelObject* obj, StatusTexts status, const std::string& sName,
                int32_t nLevel);
  // The section `section` and its file-named sections for `obj`, seen
  // through the run's properties of the item at `level`.
  void WriteStep(std::string_view section, const CModelObject* obj, const std::string& name, int32_t level);
  // The run's view of the item of `level` now being walked.
  RunItem WalkItem(int32_t level) const;
  // Writes the file-named sections ("#Step > FILE") of `step`, compiled from `section`.
  void WriteNamedFileSections(const CompiledStep& step, std::string_view section, const CModelObject* obj);
  // Queues the expanded section for the file `name` of the folder (at
  // `path`) when writing behind.
  void WriteNamedBehind(std::string_view section, const std::string& name, const std::string& path);
  void CloseNamedFiles();
  // The listing steps: `section` once per entry, in name order, at
  // `level`, leaving the level files and the walk's items as they were.
  // With `declaringClass` the items that class declares, else all of `kind`.
  void WriteListing(std::string_view section, int32_t level, ReferenceKind kind,
                    const std::string& declaringClass = {});
  // Writes one listed item of `section` (compiled as `step`); `view` reads its properties.
  void WriteListed(const CompiledStep& step, std::string_view section, int32_t level, const CRunObject& view,
                   const std::string& name, const char* kind);
  // The class's listings (IndexMember, DeclaredStructure, DeclaredEnum)
  // come right after its StartClass section, but are written when the walk
  // reaches the class's first member or its EndClass: by then the walk has
  // read the members, so the listing reuses them instead of reading the
  // class file a second time. `walkRead` says the walk has read them.
  void WriteClassListings(bool walkRead);
  void WriteMemberListing(const std::shared_ptr<CClass>& clss, bool walkRead);
  // Has the class files of a listing of `entries` read ahead when its sections read their bodies.
  void ReadBodiesAhead(const CompiledStep& step, const std::vector<const ReferenceEntry*>& entries);
  // Whether the step has a section with lines or a file-named one.
  static bool HasSections(const CompiledStep& step);
  // WriteSection for the section's compiled step, looked up once per callback.
  bool WriteSection(const CompiledStep& step, std::string_view section, const CModelObject* obj,
                    const std::string& name, int32_t level);
  // A step's sections as the template gives them, looked up, copied out of
  // the template and their file names made safe once per loaded template
  // instead of once per callback.
  struct CompiledStep {
    struct Named {
      std::string file;                              // as the head names it
      std::string safeName;                          // made safe as a file name
      std::string path;                              // safeName in the output folder
      bool marker = false;                           // names the output folder's marker
      std::string (*escape)(std::string) = nullptr;  // for its extension
      std::shared_ptr<const CStringList> lines;
      CCompiledSection section;  // the lines, compiled
      int32_t firstLine = 0;
    };
    std::shared_ptr<const CStringList> lines;  // null: no section for the name
    CCompiledSection section;                  // the lines, compiled
    SectionKindConstants kind = secNone;
    int32_t firstLine = 0;
    std::vector<Named> named;
  };
  const CompiledStep& StepOf(std::string_view section) const;
  // The name item `level` writes a file of its own name under: `name`, or
  // "name-2" ... when an earlier item of another level holds it (with a warning).
  std::string ClaimFile(const std::string& name, int32_t level);
  // The file the reference index expects the item of `level` to claim, as
  // the claims' texts keep it (so that the claim keeps no copy); empty when
  // the index has none.
  StoredText KnownFile(int32_t level) const;
  // The reference index of the run, made at StartProject and read on demand.
  void StartReference(const std::shared_ptr<CProject>& prj);
  void Lose(std::string_view section, const std::string& file, const std::string& reason);
  // A new item begins at `level` (its Start callback, or the one callback
  // of a parameter, element or constant); `kind` and `name` name it in warnings.
  void BeginItem(int32_t level, const char* kind, const std::string& name);
  // How warnings name the item of `level`: member "M" of class "C".
  std::string Describe(int32_t level) const;
  // The same for an item of level 1 to 3 of `kind` and `name`.
  static std::string Describe(const char* kind, int32_t level, std::string_view name);
  // Warns once per path when a second item writes a file of its own name.
  void CheckOwner(const std::string& path, int32_t level);
  // Warns once per template line about the lines of `sSection` written empty.
  void WarnEmptyLines(std::string_view sSection, const std::vector<ExpansionFailure>& failures, int32_t firstLine = 0);
  // Makes `sFile` the current output file, opening it when it is not;
  // false (lastError_ says why) when it cannot be written.
  bool MakeCurrent(const std::string& sFile);
  // Writes the expanded section `section` into the file `sFile`.
  bool WriteText(std::string_view section, const SectionText& text, const std::string& sFile);
  // Closes the current file, or queues its close when writing behind.
  bool CloseCurrent();
  // Waits for the writing thread and adds its losses to the summary (the
  // files it starts are marked as it goes); false when the last write of
  // lines or close it did failed.
  bool Settle();
  // The options for values written into a file of extension `ext`.
  ExpansionOptions OptionsFor(std::string_view ext) const;
  // Works out extension_, sectionOptions_ and the named files' paths from options_.
  void OptionsChanged();
  // "Class 3 of 10" for the fourth status box.
  std::string ClassProgress(const std::shared_ptr<CClass>& clss);
  // The path a file name starts: the output folder, the name made safe, the extension.
  std::string OutputPath(const std::string& sFile) const;
  // The path the lines for `sFile` go to now: the current file's when that
  // name is the current one and open (or failed to open), else OutputPath.
  std::string PathFor(const std::string& sFile) const;
  // The folder the files go into: the one given, else the output folder,
  // opened once per run; nullptr (and folderError_ says why) when it
  // cannot be opened.
  IRunFolder* Folder();

  ProgressSink& progress_;
  WriterOptions options_;
  // From options_, once per change instead of once per section.
  std::string extension_;
  ExpansionOptions sectionOptions_;  // OptionsFor(extension_)
  std::shared_ptr<Diagnostics> diagnostics_ = std::make_shared<Diagnostics>();

  CTemplateSections mTemplate;
  // By step name as the callbacks give it; emptied when a template is set.
  // Looked up by the callbacks' names without a copy of them.
  mutable text::TextMap<CompiledStep> steps_;
  std::string templateFile_;
  std::set<int32_t> warnedLines_;  // template lines already warned about
  std::array<std::string, 5> mLevelFiles;
  std::string mCurrentFile;
  COutputFile mOutputFile;
  std::shared_ptr<IRunFolder> folder_;
  bool folderGiven_ = false;
  bool folderTried_ = false;  // folder_ was opened (or tried) from openedFrom_
  std::string openedFrom_;
  std::string folderError_;
  // The current file could not be opened: its sections are lost without a
  // new attempt until another name is written or the file is closed.
  bool openFailed_ = false;
  // The path of mCurrentFile as it was started: the file open now, or the
  // one that could not be opened.
  std::string currentPath_;
  std::string lastError_;
  SectionText expanded_;  // the section being written, its buffers kept from one to the next
  // The writing thread while the writer writes behind; the current file is
  // its file 0, the file-named sections' files its files 1 and on (0 in
  // namedBehind_: the folder could not be opened for it).
  std::unique_ptr<CWriteBehind> behind_;
  bool behindOpen_ = false;                                // the current file's open is queued, and no close since
  std::map<std::string, CWriteBehind::File> namedBehind_;  // path -> file

  // Its files are filled in from claims_ when Summary() is read.
  mutable WriterSummary summary_;

  // The item each level writes for now: a number that tells items apart
  // and how warnings name it.
  struct Item {
    int64_t id = 0;
    const char* kind = "";
    std::string name;
    int32_t position = 0;  // its place among the items of its list
    int32_t ordinal = 0;   // level 3: the how-manyth of its kind in the run
    // Levels 1 to 3: the name its first claim gave, which later claims
    // keep (an item comes back after a listing step, see WriteListed).
    bool claimed = false;
    std::string claim;
  };
  std::array<Item, 5> items_;
  std::array<int32_t, 5> positions_{};  // items begun at each level since the level above began one
  std::array<int32_t, 3> ordinals_{};   // classes, structures, enumerations begun in the run
  int64_t lastItem_ = 0;
  // Who writes which file of its own name: items of levels 1 to 3 and the
  // file-named sections; and, for each path this run started or wrote from
  // an item's own name, whether it was started (and in which order, for
  // summary_.files) and the first item that wrote it so.
  CFileClaims claims_;
  // The first writers that are not named by their kind and name alone (a
  // member's description names its class), by path.
  std::unordered_map<std::string, std::string> ownerTexts_;
  // Records `path` as started; false when it was already.
  bool MarkStarted(const std::string& path);
  // How warnings name the first writer of `path`.
  std::string OwnerText(const std::string& path, const CFileClaims::FileUse& use) const;
  std::map<std::string, std::unique_ptr<COutputFile>> namedOutputs_;  // path -> file
  RunGroups groups_;
  RunFacts facts_;
  std::unique_ptr<CReferenceIndex> reference_;

  // The walk's project, for the class count of the progress box.
  std::weak_ptr<CProject> project_;
  size_t classCursor_ = 0;
  // The class whose listings are still to be written (see WriteClassListings).
  std::shared_ptr<CClass> pendingListings_;
};

}  // namespace quorvex
