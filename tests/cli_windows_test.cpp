// quorvex-cli.exe as a Windows user runs it: Windows paths, the UTF-16
// command line, the console's UTF-8, the output folder's marker and lock.
// Run under Wine on the build machine, or on Windows itself:
//   cli_windows_tests.exe --cli=PATH\quorvex-cli.exe
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "components/wide_text.h"
#include "temp_dir.h"

using namespace quorvex;

namespace fs = std::filesystem;

namespace {

std::wstring g_cli;

struct Result {
  DWORD status = 0;
  std::string out, err;
};

// A file the child writes its output into, read back when it ends.
class Capture {
 public:
  explicit Capture(const std::wstring& path) : path_(path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    handle_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  }
  ~Capture() { Close(); }
  HANDLE Get() const { return handle_; }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  std::string Text() { return quorvex_test::ReadFile(fs::path(path_)); }

 private:
  std::wstring path_;
  HANDLE handle_;
};

// Quoted as CommandLineToArgvW reads it back: backslashes before a quote
// (the closing one too) are doubled, a quote inside is escaped.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(2 * slashes, L'\\');
  return out + L"\"";
}

// Runs quorvex-cli.exe with `args` (UTF-8), standard input empty.
Result RunCli(const std::vector<std::string>& args) {
  quorvex_test::TempDir io("quorvex-io");
  Capture out(fs::path(io.path() / "out").wstring()), err(fs::path(io.path() / "err").wstring());
  std::wstring line = Quoted(g_cli);
  for (const std::string& arg : args) line += L" " + Quoted(wide::FromUtf8(arg));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = INVALID_HANDLE_VALUE;
  start.hStdOutput = out.Get();
  start.hStdError = err.Get();
  PROCESS_INFORMATION process{};
  Result result;
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                        &process)) {
    result.status = 1000;
    result.err = "cannot start: " + wide::ErrorText(::GetLastError());
    return result;
  }
  ::WaitForSingleObject(process.hProcess, 120000);
  ::GetExitCodeProcess(process.hProcess, &result.status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  out.Close();
  err.Close();
  result.out = out.Text();
  result.err = err.Text();
  return result;
}

// The source folder as Windows names it: a drive letter and backslashes.
std::string SourceDir() {
  const char* env = std::getenv("QUORVEX_SOURCE_DIR");
  const std::wstring given = wide::FromUtf8(env != nullptr ? env : QUORVEX_SOURCE_DIR_FALLBACK);
  wchar_t full[4096];
  const DWORD n = ::GetFullPathNameW(given.c_str(), 4096, full, nullptr);
  return wide::ToUtf8(std::wstring(full, n));
}

std::string Utf8(const fs::path& p) { return wide::ToUtf8(p.wstring()); }

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Every way a Windows user may name the same project and template writes
// the same pages.
// The files html.qvt writes for the example project.
std::vector<std::string> HtmlFiles() {
  return {".quorvex",  "Canvas.htm",    "CanvasSize.htm",    "Geometry.htm", "Palette.htm", "PaletteColor.htm", "Shape.htm",
          "ShapeKind.htm", "ShapePoint.htm", "Shapes.htm", "quorvex-search.js", "quorvex.css", "quorvex.js"};
}

TEST(WindowsCli, DriveLettersSeparatorsAndLetterCaseNameTheSameFiles) {
  const std::string src = SourceDir();
  ASSERT_TRUE(src.size() > 2 && src[1] == ':') << src;
  std::string slashes = src;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  struct Row {
    const char* what;
    std::string project, templ;
  };
  const Row rows[] = {
      {"backslashes", src + "\\examples\\shapes\\Shapes.vbp", src + "\\templates\\html.qvt"},
      {"slashes", slashes + "/examples/shapes/Shapes.vbp", slashes + "/templates/html.qvt"},
      {"mixed, other letter case", src + "/examples\\shapes/Shapes.vbp", src + "\\TEMPLATES\\Html.QVT"},
  };
  quorvex_test::TempDir dir;
  std::vector<std::string> first;
  std::string firstIndex;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path out = dir.path() / row.what;
    Result r = RunCli({"--yes", "--quiet", row.project, row.templ, Utf8(out)});
    ASSERT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> files = Files(out);
    std::string index;  // every page, one after the other
    for (const std::string& file : files) index += quorvex_test::ReadFile(out / file);
    if (first.empty()) {
      first = files;
      firstIndex = index;
      EXPECT_EQ(files, HtmlFiles());
    } else {
      EXPECT_EQ(files, first);
      EXPECT_TRUE(index == firstIndex) << "the pages differ";
    }
  }
}

// Names beyond any one code page, as the UTF-16 command line carries them.
TEST(WindowsCli, FoldersNamedInAnyScriptAreReadAndWritten) {
  quorvex_test::TempDir dir;
  const fs::path project = dir.path() / fs::path(L"Pr\u00FCfung \u20AC \u0416");
  fs::copy(fs::path(wide::FromUtf8(SourceDir())) / L"examples" / L"shapes", project);
  const fs::path out = dir.path() / fs::path(L"Ausgabe \u00E4 \u03A9");
  const std::string src = SourceDir();
  Result r = RunCli({"--yes", "--quiet", Utf8(project / L"Shapes.vbp"), src + "\\templates\\html.qvt", Utf8(out)});
  ASSERT_EQ(r.status, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Files(out), HtmlFiles());
  // The marker is kept by the next run, so the folder is found again.
  EXPECT_EQ(RunCli({"--yes", "--quiet", Utf8(project / L"Shapes.vbp"), src + "\\templates\\html.qvt", Utf8(out)}).status, 0u);
}

TEST(WindowsCli, WarningsReachTheConsoleInUtf8) {
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir.path() / "P.vbp", "Type=OleDll\r\nClass=Gr\xC3\xBC\xC3\x9F" "e; Gone.cls\r\nName=\"P\"\r\n");
  const std::string src = SourceDir();
  Result r = RunCli({"--yes", Utf8(dir.path() / "P.vbp"), src + "\\templates\\text.qvt", Utf8(dir.path() / "out")});
  EXPECT_EQ(r.status, 0u) << r.err;
  EXPECT_NE(r.err.find("class \"Gr\xC3\xBC\xC3\x9F" "e\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("warning:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\r\n"), std::string::npos);  // line feeds as on other systems
  EXPECT_NE(r.out.find("Wrote "), std::string::npos) << r.out;
}

// The folder rules hold on Windows: a folder no run marked is refused and
// kept, one held by another run is refused and kept.
TEST(WindowsCli, AnUnmarkedOrLockedFolderIsRefusedAndKept) {
  const std::string src = SourceDir();
  const std::string project = src + "\\examples\\shapes\\Shapes.vbp", templ = src + "\\templates\\text.qvt";
  quorvex_test::TempDir dir;
  quorvex_test::WriteFile(dir.path() / "mine.txt", "mine");
  Result unmarked = RunCli({"--yes", project, templ, dir.str()});
  EXPECT_EQ(unmarked.status, 2u);
  EXPECT_NE(unmarked.err.find("marker"), std::string::npos) << unmarked.err;
  EXPECT_EQ(quorvex_test::ReadFile(dir.path() / "mine.txt"), "mine");

  quorvex_test::TempDir marked;
  ASSERT_EQ(RunCli({"--yes", "--quiet", project, templ, marked.str()}).status, 0u);
  quorvex_test::WriteFile(marked.path() / "kept.txt", "kept");
  // Another run's lock, taken as a run takes it.
  HANDLE lock = ::CreateFileW((marked.path() / ".quorvex").wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  at.OffsetHigh = 0x7FFFFFFF;
  ASSERT_TRUE(::LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  Result busy = RunCli({"--yes", project, templ, marked.str()});
  EXPECT_EQ(busy.status, 2u);
  EXPECT_NE(busy.err.find("in use by another run"), std::string::npos) << busy.err;
  EXPECT_EQ(quorvex_test::ReadFile(marked.path() / "kept.txt"), "kept");
  ::CloseHandle(lock);
  EXPECT_EQ(RunCli({"--yes", "--quiet", project, templ, marked.str()}).status, 0u);
  EXPECT_FALSE(fs::exists(marked.path() / "kept.txt"));
}

TEST(WindowsCli, ADriveRootIsNeverAnOutputFolder) {
  const std::string src = SourceDir();
  Result r = RunCli({"--yes", "--force", src + "\\examples\\shapes\\Shapes.vbp", src + "\\templates\\text.qvt",
                  src.substr(0, 2) + "\\"});
  EXPECT_EQ(r.status, 2u);
  EXPECT_NE(r.err.find("root folder"), std::string::npos) << r.err;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--cli=", 0) == 0) g_cli = wide::FromUtf8(argv[i] + 6);
  if (g_cli.empty() && !::testing::GTEST_FLAG(list_tests)) {
    std::fprintf(stderr, "usage: cli_windows_tests --cli=PATH-TO-quorvex-cli.exe\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
