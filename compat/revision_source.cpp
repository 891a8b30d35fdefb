/*
 * Lets an old version be named by git revision and turns that name into a real file on disk.
 * ParseRevisionSpec splits the argument, ExtractRevision unpacks the whole revision below a folder
 * supplied by the caller, and RevisionName maps the unpacked paths back to git's notation. The
 * last two must be given the same folder, since both derive the unpacking place from it through
 * TreeOf.
 */
#include "compat/revision_source.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <vector>

extern char** environ;

namespace quorvex {

namespace fs = std::filesystem;

namespace {

// Runs `args` (looked up on PATH) with standard output going to `output`
// (a file, or nothing) and standard error to /dev/null; its exit status, or
// -1 when it could not be run.
int RunProgram(const std::vector<std::string>& args, const std::string& output) {
  // The pointers refer to the strings in `args`, which must stay unchanged until the spawn
  // returns; the null pointer marks the end of the list.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // No child exists after a failed spawn, so there is nothing to wait for.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit status and also gives -1, so callers need only test for
  // 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only line ends are stripped, since other trailing blanks may belong to a folder name. A file
// that cannot be opened gives an empty string.
std::string ReadTrimmed(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Where ExtractRevision unpacks the revision's files.
fs::path TreeOf(const std::string& folder) { return fs::path(folder) / "tree"; }

}  // namespace

std::optional<RevisionSpec> ParseRevisionSpec(std::string_view argument) {
  const size_t colon = argument.find(':');
  // Both parts must be non-empty: "HEAD~1:src/Lib.vbp" splits at index 6, while ":Lib.vbp" and
  // "HEAD:" are taken as plain paths.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == argument.size()) return std::nullopt;
  if (colon == 1 && std::isalpha(static_cast<unsigned char>(argument[0]))) return std::nullopt;  // a drive
  std::error_code ec;
  if (fs::exists(fs::path(std::string(argument)), ec)) return std::nullopt;
  return RevisionSpec{std::string(argument.substr(0, colon)), std::string(argument.substr(colon + 1))};
}

std::string ExtractRevision(const RevisionSpec& spec, const std::string& besideFile, const std::string& folder,
                            std::string& error) {
  // A revision is never an option of git's.
  if (spec.revision.empty() || spec.revision[0] == '-') {
    error = "not a revision: \"" + spec.revision + "\"";
    return {};
  }
  std::error_code ec;
  // Made absolute first because a bare "Lib.vbp" has an empty parent path, which would give git no
  // folder to start from.
  const fs::path beside = fs::absolute(besideFile, ec).parent_path();
  const std::string top = (fs::path(folder) / "top").string();
  if (RunProgram({"git", "-C", beside.string(), "rev-parse", "--show-toplevel"}, top) != 0) {
    error = "\"" + besideFile + "\" is not in a git repository (or git cannot be run)";
    return {};
  }
  const std::string root = ReadTrimmed(top);
  const std::string archive = (fs::path(folder) / "revision.tar").string();
  // Run from the top of the repository because git archive, started in a subfolder, packs only
  // that subfolder.
  if (RunProgram({"git", "-C", root, "archive", "--format=tar", spec.revision}, archive) != 0) {
    error = "git cannot give revision \"" + spec.revision + "\" of " + root;
    return {};
  }
  const fs::path tree = TreeOf(folder);
  fs::create_directories(tree, ec);
  if (ec || RunProgram({"tar", "-xf", archive, "-C", tree.string()}, "") != 0) {
    error = "cannot unpack revision \"" + spec.revision + "\" into " + tree.string();
    return {};
  }
  // The path is read as git reads it after "REV:", from the repository's top.
  const fs::path project = (tree / spec.path).lexically_normal();
  if (project.string().rfind(tree.string(), 0) != 0 || !fs::is_regular_file(project, ec)) {
    error = "revision \"" + spec.revision + "\" has no file \"" + spec.path + "\"";
    return {};
  }
  return project.string();
}

std::string RevisionName(const RevisionSpec& spec, const std::string& folder, const std::string& path) {
  // The trailing slash limits the match to paths inside the tree, and removing it with the prefix
  // leaves a path relative to the repository's top.
  const std::string tree = TreeOf(folder).string() + "/";
  if (path.compare(0, tree.size(), tree) != 0) return path;
  return spec.revision + ":" + path.substr(tree.size());
}

}  // namespace quorvex
