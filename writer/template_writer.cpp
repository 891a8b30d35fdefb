/*
 * Turns template sections into output files as a project is walked. WriteSection takes a step
 * compiled once by StepOf, picks the file from the level slots or from the item's claimed name,
 * expands the lines and passes the text to MakeCurrent and WriteText. Those write through
 * mOutputFile or, while behind_ exists, queue the work for its thread. The claims record which
 * item holds a name and which paths were started, and so decide between a new file and a continued
 * one. Run resets this state before the walk and closes the files and the thread after it.
 */
#include "writer/template_writer.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "components/decoding.h"
#include "components/path_tools.h"
#include "components/text.h"
#include "walker/lib_walker.h"
#include "writer/file_names.h"
#include "writer/output_folder.h"
#include "writer/template_check.h"
#include "writer/value_escape.h"

namespace quorvex {

CTemplateWriter::CTemplateWriter(ProgressSink& progress, WriterOptions options)
    : progress_(progress), options_(std::move(options)) {
  OptionsChanged();
}

// Has to run after each change of options_, since the values worked out here are read later
// without a look at the options.
void CTemplateWriter::OptionsChanged() {
  try {
    extension_ = NormalizeExtension(options_.extension);
  } catch (...) {
    extension_ = ".";
  }
  sectionOptions_ = OptionsFor(extension_);
  // Steps already compiled outlive a change of options, so their paths are joined anew to what may
  // be another output folder.
  for (auto& [name, step] : steps_)
    for (CompiledStep::Named& named : step.named)
      named.path = PathTools::CombinePath(options_.outputFolder, named.safeName);
}

// The writing thread refers to summary_.losses and calls MarkStarted, so it must end here, while
// the members still exist: summary_ is declared after behind_ and would be destroyed first.
CTemplateWriter::~CTemplateWriter() {
  EndWriteBehind();
  CloseOutputFile();
}

bool CTemplateWriter::LoadTemplate(const std::string& sTemplateFile, std::string* why) {
  auto lines = std::make_shared<CStringList>();
  try {
    // Read once, so that the reason of a failure is the read's own (one too
    // large to hold included).
    std::string bytes, problem;
    if (decoding::ReadFileBytes(sTemplateFile, bytes, &problem))
      lines->LoadFromBytes(bytes);
    else if (why)
      *why = problem;
  } catch (...) {
    lines->Clear();
    if (why) *why = "could not be read";
  }
  // Done after a failed read too: the writer then holds an empty template and not the one loaded
  // before.
  SetTemplate(lines, sTemplateFile);
  return lines->Count() > 0;
}

void CTemplateWriter::SetTemplate(std::shared_ptr<CStringList> lines, std::string file) {
  mTemplate = CTemplateSections(std::move(lines));
  // The compiled steps and the warned line numbers belong to the template just replaced; kept,
  // they would write old sections and hide new warnings.
  steps_.clear();
  templateFile_ = std::move(file);
  warnedLines_.clear();
  try {
    WarnNearMisses(mTemplate, templateFile_, *diagnostics_);
  } catch (...) {
  }
}

bool CTemplateWriter::HoldsWalkStep() const { return quorvex::HoldsWalkStep(mTemplate); }

void CTemplateWriter::ShareDiagnostics(std::shared_ptr<Diagnostics> sink) {
  // Ignoring null keeps diagnostics_ set at all times, which the Warn calls rely on without a
  // check.
  if (sink) diagnostics_ = std::move(sink);
}

void CTemplateWriter::UseFolder(std::shared_ptr<IRunFolder> folder) {
  CloseOutputFile();
  // Read before the move below leaves the pointer empty.
  folderGiven_ = folder != nullptr;
  folder_ = std::move(folder);
  folderTried_ = false;
}

IRunFolder* CTemplateWriter::Folder() {
  if (folderGiven_) return folder_.get();
  // A failed opening is remembered as well, so the sections of a run do not each try the folder
  // again; another output folder in the options does bring a new attempt.
  if (!folderTried_ || openedFrom_ != options_.outputFolder) {
    folderError_.clear();
    folder_ = OpenRunFolder(options_.outputFolder, folderError_);
    if (!folder_) folderError_ = "cannot open the output folder: " + folderError_;
    openedFrom_ = options_.outputFolder;
    folderTried_ = true;
  }
  return folder_.get();
}

// Clears what one run gathered. lastItem_ is left to go on counting, so item numbers stay unique
// across the runs of one writer.
void CTemplateWriter::ResetRun() {
  for (std::string& slot : mLevelFiles) slot.clear();
  summary_ = WriterSummary{};
  ownerTexts_.clear();
  items_ = {};
  positions_ = {};
  ordinals_ = {};
  claims_.Clear(options_.outputFolder);
  CloseNamedFiles();
  reference_.reset();
  facts_ = RunFacts{};
  // The files the template names itself are there before any item's.
  for (const std::string& file : mTemplate.NamedFiles()) claims_.Hold(file, -1);
  warnedLines_.clear();
  classCursor_ = 0;
  pendingListings_.reset();
}

namespace {

// 0 asks for one job per processor; more than a few dozen threads only cost.
int JobsFor(int32_t jobs) {
  constexpr int32_t kMost = 64;
  if (jobs <= 0) jobs = static_cast<int32_t>(std::thread::hardware_concurrency());
  // The system may report 0 processors when it cannot tell, which the clamp raises to 1. A request
  // for 200 jobs gives 64, and a negative one is treated like 0.
  return static_cast<int>(std::clamp<int32_t>(jobs, 1, kMost));
}

}  // namespace

void CTemplateWriter::Run(const std::string& sProjectFile, const RunGroups& groups) {
  EndWriteBehind();  // what a client queued belongs to the summary before this run's
  CloseOutputFile();
  ResetRun();
  groups_ = groups;
  // A folder of its own is taken anew for each run and let go after it.
  if (!folderGiven_) folderTried_ = false;
  const int jobs = JobsFor(options_.jobs);
  // With jobs, the walk's thread leaves the files' system calls to one more.
  if (jobs > 1) BeginWriteBehind();
  CLibWalker walker;
  walker.SetJobs(jobs);
  walker.ShareDiagnostics(diagnostics_);
  // An exception from the host's message handling is dropped here, so that it cannot break off the
  // walk.
  walker.ProcessPendingMessages = [this] {
    try {
      progress_.ProcessPendingMessages();
    } catch (...) {
    }
  };
  walker.Create(*this, sProjectFile, groups.classes, groups.structures, groups.enums);
  pendingListings_.reset();
  // These closes are still queued for the thread when there is one, so they must come before
  // EndWriteBehind waits for it.
  CloseOutputFile();
  CloseNamedFiles();
  EndWriteBehind();  // every file is closed before the run reports
  facts_.index = nullptr;
  reference_.reset();
  if (!folderGiven_) {
    folder_.reset();
    folderTried_ = false;
  }
}

const std::string& CTemplateWriter::LevelFile(int32_t nLevel) const {
  // The result is a reference, so a level out of range needs an empty string that outlives the
  // call.
  static const std::string none;
  if (nLevel < 1 || nLevel > static_cast<int32_t>(mLevelFiles.size())) return none;
  return mLevelFiles[static_cast<size_t>(nLevel - 1)];
}

std::string CTemplateWriter::Extension() const { return extension_; }

bool CTemplateWriter::EscapesValues() const { return options_.escapeMarkup && IsMarkupExtension(Extension()); }

std::shared_ptr<CStringList> CTemplateWriter::GetSectionLines(std::string_view sName) const {
  return mTemplate.GetSectionLines(sName);
}

// Compiles a step on its first use and answers from steps_ afterwards. A name without a head is
// stored too, with no lines, so it is not looked up in the template again.
const CTemplateWriter::CompiledStep& CTemplateWriter::StepOf(std::string_view section) const {
  auto it = steps_.find(section);
  if (it != steps_.end()) return it->second;
  CompiledStep step;
  step.lines = mTemplate.GetSectionLines(section);
  if (step.lines) step.section = CCompiledSection(*step.lines);
  step.kind = mTemplate.GetSectionKind(section);
  step.firstLine = mTemplate.FirstLine(section);
  for (CTemplateSections::NamedFileSection& named : mTemplate.GetNamedFileSections(section)) {
    CompiledStep::Named out;
    out.safeName = SafeFileName(named.file);
    out.path = PathTools::CombinePath(options_.outputFolder, out.safeName);
    out.marker = text::EqualsNoCase(out.safeName, kMarkerFile);
    const size_t dot = named.file.rfind('.');
    const std::string_view file(named.file);
    // The view points into named.file, so the escape must be chosen before that string is moved
    // away. It follows the file's own extension: "search.js" gives ".js", a name without a dot an
    // empty one.
    out.escape = EscapeForExtension(dot == std::string::npos ? std::string_view() : file.substr(dot));
    out.file = std::move(named.file);
    out.lines = std::move(named.lines);
    if (out.lines) out.section = CCompiledSection(*out.lines);
    out.firstLine = named.firstLine;
    step.named.push_back(std::move(out));
  }
  return steps_.emplace(std::string(section), std::move(step)).first->second;
}

SectionKindConstants CTemplateWriter::GetSectionKind(std::string_view sName) const {
  return mTemplate.GetSectionKind(sName);
}

ExpansionOptions CTemplateWriter::OptionsFor(std::string_view ext) const {
  ExpansionOptions options;
  if (options_.escapeMarkup) options.escape = EscapeForExtension(ext);
  return options;
}

bool CTemplateWriter::ExpandLines(CStringList& lines, const CModelObject* obj) const {
  return quorvex::ExpandLines(lines, obj, OptionsFor(Extension()));
}

std::string CTemplateWriter::ExpandLine(std::string_view sLine, const CModelObject* obj) const {
  return quorvex::ExpandLine(sLine, obj, OptionsFor(Extension()));
}

bool CTemplateWriter::WriteSection(std::string_view sSection, const CModelObject* obj, const std::string& sName,
                                   int32_t nLevel) {
  return WriteSection(StepOf(sSection), sSection, obj, sName, nLevel);
}

// False means either that there was nothing to write or that the section was lost; only the second
// adds an entry to the losses.
bool CTemplateWriter::WriteSection(const CompiledStep& step, std::string_view sSection, const CModelObject* obj,
                                   const std::string& sName, int32_t nLevel) {
  if (nLevel < 1 || nLevel > static_cast<int32_t>(mLevelFiles.size())) return false;
  // Comes before any name is claimed or slot changed, so an empty section starts no file and
  // leaves the level files as they were.
  if (!step.lines || step.lines->Count() == 0) return false;
  const SectionKindConstants kind = step.kind;
  // The file's name is not copied: the levels keep it for the section.
  std::string claimed;
  const std::string* file = &claimed;
  size_t slot = static_cast<size_t>(nLevel - 1);
  bool ownName = true;
  if (kind == secInline) {
    // The nearest enclosing level that names a file; the item's own name
    // when none does.
    mLevelFiles[slot].clear();
    // Starts at the item's own slot, just emptied, and goes outward. For level 3 it looks at slots
    // 3, 2 and 1 and stops at the first that holds a name.
    for (size_t i = slot + 1; i-- > 0 && file->empty();) file = &mLevelFiles[i];
    ownName = file->empty();
    if (ownName) {
      // The name stays in a local and not in the slot, so inline sections of deeper levels do not
      // take it for an enclosing file.
      claimed = ClaimFile(sName, nLevel);
      file = &claimed;
    }
  } else {
    // Kept in the slot so that inline sections of deeper levels find this file.
    mLevelFiles[slot] = ClaimFile(sName, nLevel);
    file = &mLevelFiles[slot];
  }
  // Only a file under the item's own name is checked; writing into an enclosing level's file is
  // what an inline section is for.
  if (ownName) CheckOwner(PathFor(*file), nLevel);
  std::vector<ExpansionFailure> failures;
  expanded_.Clear();
  if (!step.section.Expand(obj, sectionOptions_, expanded_, failures)) {
    Lose(sSection, PathFor(*file), "the section could not be expanded");
    return false;
  }
  // Lines that failed are written empty and only warned about; the rest of the section still goes
  // out.
  if (!failures.empty()) WarnEmptyLines(sSection, failures, step.firstLine);
  if (!WriteText(sSection, expanded_, *file)) {
    Lose(sSection, PathFor(*file), lastError_);
    return false;
  }
  return true;
}

bool CTemplateWriter::MakeCurrent(const std::string& sFile) {
  bool sameName = text::EqualsNoCase(sFile, mCurrentFile);
  // The same name in other letter case keeps the current file. After a failed open that name is
  // not tried again here, but a file that was merely closed is opened once more.
  if (!sameName || (!IsOutputFileOpen() && !openFailed_)) {
    // Must come before the new name is set: it closes the old file and clears openFailed_, which
    // would otherwise hold for the new one.
    CloseCurrent();
    mCurrentFile = sFile;
    currentPath_ = OutputPath(sFile);
    // A file this run has not started yet is made new; one it started is
    // continued (the index page of a project is written at its start and end).
    const std::optional<CFileClaims::FileUse> known = claims_.FindUse(currentPath_);
    const OpenMode mode = known && known->started ? OpenMode::Continue : OpenMode::Fresh;
    IRunFolder* folder = Folder();
    if (folder == nullptr) {
      lastError_ = folderError_;
      openFailed_ = true;
      return false;
    }
    if (behind_) {
      // A file the thread started lately may not be marked here yet: the
      // thread continues it all the same.
      CWriteBehind::Opening opening(folder_, OutputFileName(sFile, extension_), currentPath_, options_.encoding);
      opening.started = mode == OpenMode::Continue;
      behind_->Open(0, std::move(opening));
      behindOpen_ = true;
      return true;
    }
    if (!mOutputFile.Open(*folder, OutputFileName(sFile, extension_), mode, currentPath_, options_.encoding,
                          lastError_)) {
      openFailed_ = true;
      return false;
    }
    // Marked only after a successful open, so a file that failed is still made new if a later
    // attempt works.
    MarkStarted(currentPath_);
  }
  return !openFailed_;  // lastError_ still says why the file could not be opened
}

bool CTemplateWriter::WriteLines(const CStringList& lines, const std::string& sFile) {
  if (!MakeCurrent(sFile)) return false;
  if (behind_) {
    behind_->WriteLines(0, lines);
    // Waiting here lets the caller get the real outcome of its lines, which WriteText does not
    // offer for a queued section.
    return Settle();
  }
  for (const CStringItem& item : lines)
    if (!mOutputFile.WriteLine(item.Value, lastError_)) return false;
  return true;
}

bool CTemplateWriter::WriteText(std::string_view section, const SectionText& text, const std::string& sFile) {
  if (!MakeCurrent(sFile)) return false;
  if (!behind_) return mOutputFile.WriteText(text.text, text.ends, lastError_);
  behind_->Write(0, section, text);
  return true;
}

bool CTemplateWriter::CloseOutputFile() {
  // Must be read first, because CloseCurrent clears behindOpen_.
  const bool queued = behind_ && behindOpen_;
  const bool closed = CloseCurrent();
  return queued ? Settle() : closed;
}

bool CTemplateWriter::CloseCurrent() {
  openFailed_ = false;
  if (behind_) {
    if (std::exchange(behindOpen_, false)) behind_->Close(0);
    return true;
  }
  std::string path = mOutputFile.Path();
  std::string reason;
  if (mOutputFile.Close(reason)) return true;
  // The section is left blank, since a failed close cannot be laid to one section of the file.
  Lose("", path, reason);
  return false;
}

std::string CTemplateWriter::OutputPath(const std::string& sFile) const {
  return PathTools::CombinePath(options_.outputFolder, OutputFileName(sFile, extension_));
}

void CTemplateWriter::BeginWriteBehind() {
  if (behind_) return;
  // Files the writer opened itself are closed before the thread exists, so that none is left open
  // on both sides.
  CloseOutputFile();
  CloseNamedFiles();
  try {
    behind_ = std::make_unique<CWriteBehind>(summary_.losses, [this](const std::string& path) { MarkStarted(path); });
  } catch (...) {
    // No thread: the writer writes itself.
  }
}

void CTemplateWriter::EndWriteBehind() {
  if (!behind_) return;
  // Both closes need behind_ still set, so that they are queued after the writes; Settle then
  // waits for them before the thread goes.
  CloseOutputFile();
  CloseNamedFiles();
  Settle();
  behind_.reset();
}

void CTemplateWriter::WaitForWrites() {
  if (behind_) Settle();
}

// Needs a running thread: callers check behind_ first.
bool CTemplateWriter::Settle() { return behind_->Settle(); }

std::string CTemplateWriter::PathFor(const std::string& sFile) const {
  // A name that differs from the current file's only in letter case
  // continues that file (or is lost with it), under its first path.
  const bool current = IsOutputFileOpen() || openFailed_;
  return current && text::EqualsNoCase(sFile, mCurrentFile) ? currentPath_ : OutputPath(sFile);
}

void CTemplateWriter::Lose(std::string_view section, const std::string& file, const std::string& reason) {
  summary_.losses.push_back(WriterLoss{std::string(section), file, reason});
}

void CTemplateWriter::BeginItem(int32_t level, const char* kind, const std::string& name) {
  if (level < 1 || level > static_cast<int32_t>(items_.size())) return;
  Item& item = items_[static_cast<size_t>(level - 1)];
  // Numbers start at 1, which leaves 0 for a level that has no item.
  item.id = ++lastItem_;
  // Only the pointer is kept, so the text of kind must outlive the item.
  item.kind = kind;
  item.name = name;
  item.claimed = false;
  item.claim.clear();
  item.position = ++positions_[static_cast<size_t>(level - 1)];
  // A new item restarts the count below it: one at level 3 zeroes levels 4 and 5, so the first
  // parameter of the next member has position 1 again.
  for (size_t deeper = static_cast<size_t>(level); deeper < positions_.size(); ++deeper) positions_[deeper] = 0;
}

bool CTemplateWriter::MarkStarted(const std::string& path) { return claims_.Start(path); }

// The files started are kept once, by the claims, until they are asked for.
const WriterSummary& CTemplateWriter::Summary() const {
  claims_.AppendStarted(summary_.files);
  return summary_;
}

std::string CTemplateWriter::ClaimFile(const std::string& name, int32_t level) {
  if (level < 1 || level > 3) return name;
  Item& item = items_[static_cast<size_t>(level - 1)];
  if (item.id == 0) return name;  // a client writing sections without a walk names no items
  // An item that comes back keeps its first claim, even if it is asked for with another name.
  if (item.claimed) return item.claim;
  CFileClaims::Claim claim = claims_.Take(name, extension_, item.id, level, item.kind, KnownFile(level));
  if (claim.holder != 0) {
    // A negative holder stands for the names ResetRun held for the template, a positive one for an
    // earlier item, and 0 for no clash.
    const std::string holder = claim.holder < 0 ? std::string("a file-named section of the template")
                                                : Describe(claim.holderKind, claim.holderLevel, claim.holderName);
    const std::string wanted = PathTools::CombinePath(options_.outputFolder, OutputFileName(name, extension_));
    diagnostics_->Warn(wanted, 0,
                       holder + " and " + Describe(level) + " would write the same file; " + Describe(level) +
                           " is written to " + Quote(OutputFileName(claim.name, extension_)));
  }
  item.claimed = true;
  // Moved only now, as the warning above still reads claim.name.
  item.claim = std::move(claim.name);
  return item.claim;
}

std::string CTemplateWriter::Describe(const char* kind, int32_t level, std::string_view name) {
  if (level == 2) return kind;  // "the list of classes"
  return std::string(kind) + " " + Quote(name);
}

std::string CTemplateWriter::Describe(int32_t level) const {
  const Item& item = items_[static_cast<size_t>(level - 1)];
  std::string what = Describe(item.kind, level, item.name);
  // The named items that hold it: member "M" of class "C".
  for (int32_t l = level - 1; l >= 3; --l) {
    const Item& holder = items_[static_cast<size_t>(l - 1)];
    what += " of " + std::string(holder.kind) + " " + Quote(holder.name);
  }
  return what;
}

std::string CTemplateWriter::OwnerText(const std::string& path, const CFileClaims::FileUse& record) const {
  // The owner's name is not stored but cut out of the path again, at the offset and length
  // CheckOwner noted.
  if (record.nameAt != CFileClaims::kApart)
    return Describe(record.kind, record.level, std::string_view(path).substr(record.nameAt, record.nameLength));
  auto text = ownerTexts_.find(path);
  return text == ownerTexts_.end() ? std::string() : text->second;
}

void CTemplateWriter::CheckOwner(const std::string& path, int32_t level) {
  if (level < 1 || level > static_cast<int32_t>(items_.size())) return;
  const Item& item = items_[static_cast<size_t>(level - 1)];
  // Starts from the stored record, so that writing it back keeps whether the path was started.
  CFileClaims::FileUse record = claims_.FindUse(path).value_or(CFileClaims::FileUse{});
  if (!record.owned) {
    // Most owners are named by their kind and the name the path holds.
    record.owned = true;
    record.id = item.id;
    record.level = level;
    record.kind = item.kind;
    // Level 2 is named by its kind alone; a member or parameter also by its holders.
    const size_t at = level == 2 ? 0 : level == 3 || level == 1 ? path.rfind(item.name) : std::string::npos;
    // The last match is taken, so a folder of the same name does not mislead: for "Foo" in
    // "out/Foo/Foo.html" the offset is 8 and the length 3. A name changed to fit a file name is
    // not found, and its description is stored apart.
    if (at != std::string::npos && (level == 2 || !item.name.empty())) {
      record.nameAt = static_cast<uint32_t>(at);
      record.nameLength = level == 2 ? 0 : static_cast<uint32_t>(item.name.size());
    } else {
      record.nameAt = CFileClaims::kApart;
      ownerTexts_[path] = Describe(level);
    }
    claims_.SetUse(path, record);
    return;
  }
  // The same item may write its file many times. A negative number means the path was already
  // warned about.
  if (record.id == item.id || record.id < 0) return;
  diagnostics_->Warn(
      path, 0,
      OwnerText(path, record) + " and " + Describe(level) + " are written to the same file, one after the other");
  record.id = -1;
  claims_.SetUse(path, record);
}

void CTemplateWriter::WarnEmptyLines(std::string_view sSection, const std::vector<ExpansionFailure>& failures,
                                     int32_t firstLine) {
  const int32_t first = firstLine > 0 ? firstLine : mTemplate.FirstLine(sSection);
  for (const ExpansionFailure& failure : failures) {
    const int32_t line = first + failure.index - 1;
    // A section is expanded for many items, so a line that fails for each of them is reported
    // once.
    if (!warnedLines_.insert(line).second) continue;
    diagnostics_->Warn(templateFile_, line,
                       "line written empty in section " + std::string(sSection) + ": " + failure.why);
  }
}

}  // namespace quorvex
