#include "writer/template_writer.h"

#include <utility>

#include "components/path_tools.h"
#include "components/text.h"
#include "walker/lib_walker.h"
#include "writer/file_names.h"

CTemplateWriter::CTemplateWriter(WriterHost& host, WriterOptions options)
    : host_(host), options_(std::move(options)) {}

CTemplateWriter::~CTemplateWriter() { CloseOutputFile(); }

bool CTemplateWriter::LoadTemplate(const std::string& sTemplateFile) {
  auto lines = std::make_shared<CStringList>();
  try {
    lines->LoadFromFile(sTemplateFile);
  } catch (...) {
    lines->Clear();
  }
  SetTemplate(lines);
  return lines->Count() > 0;
}

void CTemplateWriter::SetTemplate(std::shared_ptr<CStringList> lines) {
  mTemplate = CTemplateSections(std::move(lines));
}

void CTemplateWriter::ResetRun() {
  for (std::string& slot : mLevelFiles) slot.clear();
  summary_ = WriterSummary{};
  startedFiles_.clear();
}

void CTemplateWriter::Run(const std::string& sProjectFile, bool fIncludeClasses, bool fIncludeStructures,
                          bool fIncludeEnums) {
  CloseOutputFile();
  ResetRun();
  CLibWalker walker;
  walker.ProcessPendingMessages = [this] {
    try {
      host_.ProcessPendingMessages();
    } catch (...) {
    }
  };
  walker.Create(*this, sProjectFile, fIncludeClasses, fIncludeStructures, fIncludeEnums);
  CloseOutputFile();
}

const std::string& CTemplateWriter::LevelFile(int32_t nLevel) const {
  static const std::string none;
  if (nLevel < 1 || nLevel > static_cast<int32_t>(mLevelFiles.size())) return none;
  return mLevelFiles[static_cast<size_t>(nLevel - 1)];
}

std::string CTemplateWriter::Extension() const {
  try {
    return NormalizeExtension(host_.Extension());
  } catch (...) {
    return ".";
  }
}

bool CTemplateWriter::EscapesValues() const { return options_.escapeMarkup && IsMarkupExtension(Extension()); }

std::shared_ptr<CStringList> CTemplateWriter::GetSectionLines(std::string_view sName) const {
  return mTemplate.GetSectionLines(sName);
}

SectionKindConstants CTemplateWriter::GetSectionKind(std::string_view sName) const {
  return mTemplate.GetSectionKind(sName);
}

bool CTemplateWriter::ExpandLines(CStringList& lines, const CModelObject* obj) const {
  ExpansionOptions options;
  options.escapeMarkup = EscapesValues();
  return ::ExpandLines(lines, obj, options);
}

std::string CTemplateWriter::ExpandLine(std::string_view sLine, const CModelObject* obj) const {
  ExpansionOptions options;
  options.escapeMarkup = EscapesValues();
  return ::ExpandLine(sLine, obj, options);
}

bool CTemplateWriter::WriteSection(std::string_view sSection, const CModelObject* obj, const std::string& sName,
                                   int32_t nLevel) {
  if (nLevel < 1 || nLevel > static_cast<int32_t>(mLevelFiles.size())) return false;
  std::shared_ptr<CStringList> lines = GetSectionLines(sSection);
  if (!lines || lines->Count() == 0) return false;
  SectionKindConstants kind = GetSectionKind(sSection);
  std::string file;
  size_t slot = static_cast<size_t>(nLevel - 1);
  if (kind == secInline) {
    // The nearest enclosing level that names a file; the item's own name
    // when none does.
    mLevelFiles[slot].clear();
    for (size_t i = slot + 1; i-- > 0 && file.empty();) file = mLevelFiles[i];
    if (file.empty()) file = sName;
  } else {
    mLevelFiles[slot] = sName;
    file = sName;
  }
  if (!ExpandLines(*lines, obj)) {
    Lose(sSection, PathFor(file), "the section could not be expanded");
    return false;
  }
  if (!WriteLines(*lines, file)) {
    Lose(sSection, PathFor(file), lastError_);
    return false;
  }
  return true;
}

bool CTemplateWriter::WriteLines(const CStringList& lines, const std::string& sFile) {
  bool sameName = text::EqualsNoCase(sFile, mCurrentFile);
  if (!sameName || (!mOutputFile.IsOpen() && !openFailed_)) {
    CloseOutputFile();
    mCurrentFile = sFile;
    currentPath_ = OutputPath(sFile);
    if (!mOutputFile.Open(currentPath_, options_.encoding, lastError_)) {
      openFailed_ = true;
      return false;
    }
    if (startedFiles_.insert(currentPath_).second) summary_.files.push_back(currentPath_);
  }
  if (openFailed_) return false;  // lastError_ still says why the file could not be opened
  for (const CStringItem& item : lines)
    if (!mOutputFile.WriteLine(item.Value, lastError_)) return false;
  return true;
}

bool CTemplateWriter::CloseOutputFile() {
  openFailed_ = false;
  std::string path = mOutputFile.Path();
  std::string reason;
  if (mOutputFile.Close(reason)) return true;
  Lose("", path, reason);
  return false;
}

std::string CTemplateWriter::OutputPath(const std::string& sFile) const {
  std::string folder;
  try {
    folder = host_.OutputFolder();
  } catch (...) {
  }
  return PathTools::CombinePath(folder, OutputFileName(sFile, Extension()));
}

std::string CTemplateWriter::PathFor(const std::string& sFile) const {
  // A name that differs from the current file's only in letter case
  // continues that file (or is lost with it), under its first path.
  const bool current = mOutputFile.IsOpen() || openFailed_;
  return current && text::EqualsNoCase(sFile, mCurrentFile) ? currentPath_ : OutputPath(sFile);
}

void CTemplateWriter::Lose(std::string_view section, const std::string& file, const std::string& reason) {
  summary_.losses.push_back(WriterLoss{std::string(section), file, reason});
}
