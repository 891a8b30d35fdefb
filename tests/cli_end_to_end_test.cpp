// End-to-end runs of the built quorvex-cli: the example project with every
// bundled template, the output folder rules, and the exit statuses.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <quorvex/quorvex_version.h>
#include "run_cli.h"
#include "temp_dir.h"

using namespace quorvex;

namespace fs = std::filesystem;
using quorvex_test::CrLf;
using quorvex_test::ReadFile;
using quorvex_test::TempDir;
using quorvex_test::WriteFile;

namespace {

// The environment variable wins over the path compiled in, so a built test can run against a
// source tree that lies elsewhere.
fs::path SourceDir() {
  const char* dir = std::getenv("QUORVEX_SOURCE_DIR");
  return dir != nullptr ? fs::path(dir) : fs::path(QUORVEX_SOURCE_DIR_FALLBACK);
}
fs::path Example() { return SourceDir() / "examples/shapes/Shapes.vbp"; }
fs::path Template(const std::string& name) { return SourceDir() / "templates" / (name + ".qvt"); }

using quorvex_test::CliResult;

// Standard output and standard error come back apart here, unlike in RunCliOnTerminal, where both
// end up in `err`.
CliResult RunCli(const std::vector<std::string>& args) { return quorvex_test::RunProgram(QUORVEX_CLI, args); }

// Runs quorvex-cli on a pseudo-terminal, answers its question with `answer`
// once the question has been shown, and returns all it wrote.
CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& answer) {
  // Built before the fork, so that the child has its own copy of the strings and only needs to
  // collect pointers to them.
  std::vector<std::string> argv{QUORVEX_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  int master = -1;
  // The child gets the new terminal as standard input, output and error; the parent keeps the
  // master side, through which it reads what is shown and types the answer.
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // execv wants a null-terminated array of mutable pointers, and these point into `argv`, which
    // must not change any more. If execv returns, it has failed: _exit then ends the child without
    // running the test program's exit handlers or flushing its copied buffers, and 127 shows up as
    // the status.
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  // A terminal mixes both output streams, so all text goes to `err` and `out` stays empty. Tests
  // that use this function must look in `err` even for progress lines.
  CliResult result;
  bool answered = false;
  char buffer[4096];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // Ten seconds without output end the loop, so a program that hangs cannot block it for good.
    // Closing the master afterwards hangs up the terminal, which by default ends a child that
    // still runs, and waitpid can collect it.
    if (::poll(&fd, 1, 10000) <= 0) break;
    ssize_t n = ::read(master, buffer, sizeof buffer);
    // Linux reports the closed other side as a read error (EIO), not as end of file, so a negative
    // count is a normal end here as well.
    if (n <= 0) break;  // the program closed the terminal
    result.err.append(buffer, static_cast<size_t>(n));
    // The search covers all text so far, because one read may end in the middle of the question.
    // `answered` keeps the answer from being typed again on later reads, when "[y/N]" is still in
    // the text.
    if (!answered && result.err.find("[y/N]") != std::string::npos) {
      answered = ::write(master, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    }
  }
  ::close(master);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  // A program killed by a signal has no exit status; -1 differs from the statuses 0, 1 and 2 the
  // tests expect, so a crash cannot pass as one of them.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// The names directly in `folder`, the marker left out.
std::set<std::string> Names(const fs::path& folder) {
  // Directory iteration has no fixed order, so a set makes the result comparable. Subfolders are
  // listed by name too, but not entered.
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name != ".quorvex") names.insert(name);
  }
  return names;
}

// Both streams as one failure message, for tests whose status check would otherwise not show why
// the run failed.
std::string Lines(const CliResult& r) { return "stdout: " + r.out + "\nstderr: " + r.err; }

// These two sets mirror the example project. A class or type added there has to be added here, and
// the totals and ordered lists written out in the tests below change with it.
const std::set<std::string> kClasses = {"Shape", "Canvas", "Palette", "Geometry"};
const std::set<std::string> kTypes = {"ShapePoint", "CanvasSize", "ShapeKind", "PaletteColor"};

// The index, a page per class, structure and enumeration, and for HTML the
// stylesheet and the search scripts.
std::set<std::string> PagesOf(const std::string& ext) {
  // Index, four classes and four types make 9 pages for ".md"; ".htm" adds the three shared files
  // and comes to 12.
  std::set<std::string> pages{"Shapes" + ext};
  for (const std::string& name : kClasses) pages.insert(name + ext);
  for (const std::string& name : kTypes) pages.insert(name + ext);
  if (ext == ".htm") pages.insert({"quorvex.css", "quorvex.js", "quorvex-search.js"});
  return pages;
}

}  // namespace

// --- Every bundled template on the example project ---------------------------

TEST(BundledTemplates, EachDocumentsTheWholeExample) {
  struct Case {
    std::string name, ext;
    std::set<std::string> files;
  };
  // The html and markdown templates write a page per item, the xml and text ones a single file for
  // the whole project. The exact sets also catch files that should not have been written.
  const std::vector<Case> cases = {
      {"html", ".htm", PagesOf(".htm")},
      {"markdown", ".md", PagesOf(".md")},
      {"xml", ".xml", {"Shapes.xml"}},
      {"text", ".txt", {"Shapes.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each template, so that no files of the previous round are counted or have
    // to be deleted.
    TempDir out;
    CliResult r = RunCli({"--yes", "--ext", c.ext, Example().string(), Template(c.name).string(), out.str()});
    ASSERT_EQ(r.status, 0) << Lines(r);
    EXPECT_EQ(Names(out.path()), c.files);
    EXPECT_TRUE(fs::is_regular_file(out.path() / ".quorvex"));
    std::string all;
    // The pages are joined because the word checks ask only that a word appears somewhere,
    // whichever page a template puts it on.
    for (const std::string& file : c.files) all += ReadFile(out.path() / file);
    // Every class, structure, enumeration, a member of each kind and a
    // parameter of each kind appear somewhere in the output.
    for (const char* word : {"ShapePoint", "CanvasSize", "ShapeKind", "PaletteColor", "skFreehand", "16777215",
                             "Changed", "Tag", "Area", "Scale", "Move", "Contains", "Redraw", "Blend", "Animate",
                             "Found", "Ratio", "Caption"}) {
      EXPECT_NE(all.find(word), std::string::npos) << word;
    }
    // A description holding "%" is written whole, not emptied.
    EXPECT_NE(all.find("50% when Part is half of Whole"), std::string::npos);
    // rfind with position 0 tests for a prefix. "file" without an "s" fits both "Wrote 1 file" for
    // xml and "Wrote 12 files" for html. The marker is not part of the count.
    EXPECT_EQ(r.out.rfind("Wrote " + std::to_string(c.files.size()) + " file", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("4 classes, 29 members, 2 structures, 2 enumerations"), std::string::npos) << r.out;
  }
}

// Reads the page back with a real XML parser and compares the model found in it with the example's
// source. The parse is asserted first, as the later queries mean nothing on a broken document.
TEST(BundledTemplates, XmlIsWellFormedAndHoldsTheModel) {
  TempDir out;
  CliResult r = RunCli({"--yes", "--quiet", "--ext", "xml", Example().string(), Template("xml").string(), out.str()});
  ASSERT_EQ(r.status, 0) << Lines(r);
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_file((out.path() / "Shapes.xml").c_str());
  ASSERT_TRUE(parsed) << parsed.description() << " at offset " << parsed.offset;

  pugi::xml_node project = doc.child("project");
  EXPECT_STREQ(project.attribute("name").value(), "Shapes");
  std::vector<std::string> classes;
  // The nodes are handles into `doc`, so they are usable only while it lives. `classes` keeps the
  // document order, which the map would lose.
  std::map<std::string, pugi::xml_node> byName;
  for (pugi::xml_node cls : project.child("classes").children("class")) {
    classes.push_back(cls.attribute("name").value());
    byName[classes.back()] = cls;
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"Shape", "Canvas", "Palette", "Geometry"}));
  EXPECT_STREQ(byName["Shape"].attribute("instancing").value(), "multiuse");
  EXPECT_STREQ(byName["Palette"].attribute("instancing").value(), "publicnotcreatable");
  EXPECT_STREQ(byName["Geometry"].attribute("instancing").value(), "globalmultiuse");

  // A missing class or member gives pugixml's null node, whose attributes read as empty strings. A
  // wrong name therefore fails the comparison instead of crashing the test.
  auto member = [&](const std::string& cls, const std::string& name) {
    return byName[cls].find_child_by_attribute("member", "name", name.c_str());
  };
  EXPECT_STREQ(member("Shape", "Kind").attribute("access").value(), "read-write");  // Get + Let merged
  EXPECT_STREQ(member("Shape", "Owner").attribute("access").value(), "read-write");  // Set + Get merged
  EXPECT_STREQ(member("Shape", "Area").attribute("access").value(), "read");
  EXPECT_STREQ(member("Shape", "Scale").attribute("access").value(), "write");
  EXPECT_STREQ(member("Shape", "Moved").attribute("kind").value(), "event");
  EXPECT_STREQ(member("Canvas", "NewEnum").attribute("user-mem-id").value(), "-4");
  // Markup in a description comes back as the text it was.
  EXPECT_STREQ(member("Shape", "Contains").child_value("description"),
               "True when Pt lies inside the shape or on its edge (X >= Left && X <= Right).");

  pugi::xml_node add = member("Canvas", "Add");
  // Each parameter becomes "name mode optional default". An absent default leaves a trailing
  // space, as in "X byref true ", while the default of Name is the two quote characters as written
  // in the source.
  std::vector<std::string> params;
  for (pugi::xml_node p : add.children("parameter"))
    params.push_back(std::string(p.attribute("name").value()) + " " + p.attribute("mode").value() + " " +
                     p.attribute("optional").value() + " " + p.attribute("default").value());
  EXPECT_EQ(params, (std::vector<std::string>{"Kind byval false ", "Name byval true \"\"", "X byref true ",
                                              "Y byref true "}));
  EXPECT_STREQ(member("Canvas", "Redraw").child("parameter").attribute("paramarray").value(), "true");
  // The child range has no size of its own, so the parameters are counted by walking it. Continued
  // lines that were not joined would lose some of the three.
  EXPECT_EQ(std::distance(member("Palette", "Blend").children("parameter").begin(),
                          member("Palette", "Blend").children("parameter").end()),
            3);  // declared over three lines

  // The order and the jump from 3 to 10 are both checked, so a value must come from the
  // declaration and not from a constant's position.
  std::vector<std::string> constants;
  for (pugi::xml_node c : project.child("enums").find_child_by_attribute("enum", "name", "ShapeKind").children())
    constants.push_back(std::string(c.attribute("name").value()) + "=" + c.attribute("value").value());
  EXPECT_EQ(constants, (std::vector<std::string>{"skCircle=1", "skSquare=2", "skTriangle=3", "skFreehand=10"}));
  pugi::xml_node size = project.child("structures").find_child_by_attribute("structure", "name", "CanvasSize");
  // The length of a fixed-length string is part of its type and must not be cut off at the "*".
  EXPECT_STREQ(size.find_child_by_attribute("element", "name", "Caption").attribute("type").value(), "String * 40");
}

// Works in two passes: the first collects the ids and links of all pages, the second resolves the
// links. One pass would not do, since a page can link to an anchor on a page that is read later.
TEST(BundledTemplates, HtmlLinksAndAnchorsResolve) {
  TempDir out;
  CliResult r = RunCli({"--yes", Example().string(), Template("html").string(), out.str()});
  ASSERT_EQ(r.status, 0) << Lines(r);
  // Group 1 is the file and group 3 the fragment: "Canvas.htm#Add" gives "Canvas.htm" and "Add",
  // while "#Add" gives an empty file, meaning the page itself. Only double-quoted attributes
  // match.
  const std::regex link("(?:href|src)=\"([^\"#]*)(#([^\"]*))?\"");
  const std::regex id("id=\"([^\"]*)\"");
  std::map<std::string, std::set<std::string>> ids;
  std::vector<std::pair<std::string, std::string>> links;  // page, file#fragment
  for (const std::string& page : Names(out.path())) {
    // Skips the stylesheet and the scripts. The length test comes first because size() - 4 would
    // wrap around for a shorter name.
    if (page.size() < 4 || page.substr(page.size() - 4) != ".htm") continue;
    SCOPED_TRACE(page);
    std::string html = ReadFile(out.path() / page);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<link rel=\"stylesheet\" href=\"quorvex.css\">"), std::string::npos);
    EXPECT_NE(html.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(html.find("<a href=\"Shapes.htm\">"), std::string::npos) << "no way back to the index";
    // A default-constructed regex iterator marks the end. The matches refer to `html`, so they are
    // copied into strings before the next page replaces it.
    for (std::sregex_iterator it(html.begin(), html.end(), id), end; it != end; ++it) ids[page].insert((*it)[1]);
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it)
      links.emplace_back(page, std::string((*it)[1]) + "#" + std::string((*it)[3]));
  }
  std::set<std::string> linkedPages;
  for (const auto& [page, target] : links) {
    // The "#" is always found, since the first pass puts one between file and fragment even when
    // the link had none.
    const std::string file = target.substr(0, target.find('#')), fragment = target.substr(target.find('#') + 1);
    const std::string in = file.empty() ? page : file;
    // Every target is looked up in the output folder, so a link to an outside address would fail
    // here as well.
    EXPECT_TRUE(fs::is_regular_file(out.path() / in)) << page << " links to missing " << in;
    if (!fragment.empty()) EXPECT_TRUE(ids[in].count(fragment)) << page << " links to missing " << target;
    linkedPages.insert(in);
  }
  // Equality works both ways: no page is left without a link to it, and no link leads to a file
  // outside the expected set.
  EXPECT_EQ(linkedPages, PagesOf(".htm"));  // every page and script is reached
  EXPECT_NE(ReadFile(out.path() / "quorvex.css").find("prefers-color-scheme: dark"), std::string::npos);
  std::string canvas = ReadFile(out.path() / "Canvas.htm");
  for (const char* member : {"id=\"Add\"", "id=\"Count\"", "id=\"Item\"", "id=\"Find\"", "<code>Names</code>",
                             "<a href=\"Shape.htm\"><code>Shape</code></a>", "<a href=\"CanvasSize.htm\">"})
    EXPECT_NE(canvas.find(member), std::string::npos) << member;
  // Values are escaped for markup, the template's own entities are kept.
  std::string shape = ReadFile(out.path() / "Shape.htm");
  // Together these two checks rule out both missing and double escaping: characters from a value
  // turn into entities, while an entity typed in the template does not become "&amp;ndash;".
  EXPECT_NE(shape.find("(X &gt;= Left &amp;&amp; X &lt;= Right)"), std::string::npos);
  EXPECT_NE(shape.find("MultiUse &ndash; other programs create it"), std::string::npos);
}

TEST(BundledTemplates, MarkdownLinksResolve) {
  TempDir out;
  CliResult r = RunCli({"--yes", "--ext", ".md", Example().string(), Template("markdown").string(), out.str()});
  ASSERT_EQ(r.status, 0) << Lines(r);
  std::string index = ReadFile(out.path() / "Shapes.md");
  // The capture stops at "#" or ")", so a link to "Canvas.md#Add" counts as "Canvas.md". A link
  // that is only a fragment does not match.
  const std::regex link("\\]\\(([^)#]+)[^)]*\\)");
  std::set<std::string> targets;
  for (std::sregex_iterator it(index.begin(), index.end(), link), end; it != end; ++it) targets.insert((*it)[1]);
  std::set<std::string> pages = PagesOf(".md");
  // The index does not link to itself, so it is taken out before the sets are compared.
  pages.erase("Shapes.md");
  EXPECT_EQ(targets, pages);
  // Headings are underlined: a line starting with "#" would end a section.
  EXPECT_NE(index.find("\r\nClasses\r\n-------\r\n"), std::string::npos);
  EXPECT_EQ(index.find("\r\n #"), std::string::npos);
}

// The same bytes in every run, whatever the number of threads reading.
TEST(BundledTemplates, OutputIsDeterministic) {
  TempDir first, second;
  // The pairs hold pointers so that the folders themselves are not copied. One job and eight jobs
  // must give the same result, which fails if the order in which threads finish reaches the
  // output.
  for (const auto& [out, jobs] : {std::pair{&first, "1"}, std::pair{&second, "8"}}) {
    CliResult r =
        RunCli({"--yes", "--quiet", "--jobs", jobs, Example().string(), Template("html").string(), out->str()});
    ASSERT_EQ(r.status, 0) << Lines(r);
  }
  // Asserted before the contents are compared, so that the loop reads only files present in both
  // folders.
  ASSERT_EQ(Names(first.path()), Names(second.path()));
  for (const std::string& name : Names(first.path()))
    EXPECT_EQ(ReadFile(first.path() / name), ReadFile(second.path() / name)) << name;
}

// --- Options that reach the writer ---------------------------------------------

// A control project as VB6 exposes it: the public UserControl with its
// form description passed over, members with and without access keywords,
// merged property procedures, DefLng types, enumeration values from another
// enumeration and a standard module's Const, the #If branch CondComp picks;
// the private property page and the standard module's type stay out.
TEST(FixtureProjects, ControlProjectIsDocumentedAsVbExposesIt) {
  // The run gets a subfolder that does not exist yet and has to create it.
  TempDir out;
  const fs::path fixture = SourceDir() / "tests/fixtures/gauge";
  CliResult r = RunCli({"--yes", "--quiet", "--ext", ".txt", (fixture / "Gauge.vbp").string(),
                        (fixture / "outline.qvt").string(), out / "doc"});
  EXPECT_EQ(r.status, 0) << Lines(r);
  EXPECT_EQ(r.err, "") << "no warnings";
  EXPECT_EQ(Names(out.path() / "doc"), (std::set<std::string>{"Gauges.txt"}));
  // Compared byte for byte, line ends included, so a wanted change in the output needs the
  // expected file updated with it.
  EXPECT_EQ(ReadFile(out.path() / "doc" / "Gauges.txt"), ReadFile(fixture / "expected-Gauges.txt"));
}

TEST(CliOptions, IncludeExtEscapeAndEncodingReachTheRun) {
  {  // Only structures: no class pages, and the summary says so.
    TempDir out;
    CliResult r = RunCli({"--yes", "--include", "Structures", Example().string(), Template("html").string(), out.str()});
    ASSERT_EQ(r.status, 0) << Lines(r);
    // The three shared files and the index are written whatever groups are chosen; only the pages
    // of the left-out groups go missing.
    EXPECT_EQ(Names(out.path()), (std::set<std::string>{"Shapes.htm", "CanvasSize.htm", "ShapePoint.htm",
                                                        "quorvex.css", "quorvex.js", "quorvex-search.js"}));
    std::string index = ReadFile(out.path() / "Shapes.htm");
    EXPECT_NE(index.find("CanvasSize"), std::string::npos);
    // ShapeKind is an enumeration, so the index must drop it along with its page and not keep a
    // dead link.
    EXPECT_EQ(index.find("ShapeKind"), std::string::npos);
    EXPECT_NE(r.out.find("0 classes, 0 members, 2 structures, 0 enumerations"), std::string::npos) << r.out;
  }
  {  // "txt" gets its dot.
    TempDir out;
    CliResult r = RunCli({"--yes", "--ext", "txt", Example().string(), Template("text").string(), out.str()});
    ASSERT_EQ(r.status, 0) << Lines(r);
    EXPECT_EQ(Names(out.path()), std::set<std::string>{"Shapes.txt"});
  }
  {  // --no-escape writes values as they stand.
    TempDir out;
    CliResult r = RunCli({"--yes", "--no-escape", Example().string(), Template("html").string(), out.str()});
    ASSERT_EQ(r.status, 0) << Lines(r);
    // The same description that HtmlLinksAndAnchorsResolve expects with "&gt;" and "&amp;" when
    // escaping is on.
    EXPECT_NE(ReadFile(out.path() / "Shape.htm").find("(X >= Left && X <= Right)"), std::string::npos);
  }
  {  // The pages declare the encoding they are written in.
    TempDir out;
    CliResult r = RunCli({"--yes", "--encoding", "ISO-8859-1", Example().string(), Template("html").string(),
                          out.str()});
    ASSERT_EQ(r.status, 0) << Lines(r);
    EXPECT_NE(ReadFile(out.path() / "Canvas.htm").find("<meta charset=\"ISO-8859-1\">"), std::string::npos);
  }
}

TEST(CliOptions, QuietPrintsNothingOnSuccess) {
  TempDir out;
  // Uses the short forms -y and -q, while the other tests pass the long ones.
  CliResult r = RunCli({"-y", "-q", Example().string(), Template("html").string(), out.str()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(CliProgress, ControlCharactersOfTheProjectShowAsQuestionMarks) {
  // A title that would clear the screen, retitle the window and colour the
  // terminal (ESC, BEL and the one-character CSI U+009B).
  TempDir dir;
  // The literal is split before "31m" because a hex escape takes all hex digits that follow:
  // "\x9B31" would be read as one escape too large for a char.
  WriteFile(dir / "Evil.vbp", CrLf({"Type=OleDll", "Title=\"Evil\x1B[2J\x1B]0;owned\x07\xC2\x9B" "31m\""}));
  WriteFile(dir / "t.qvt", "#StartProject\n$Name%\n");
  // Needs a terminal because the progress line is what is being checked. The answer is empty, as a
  // folder that does not exist yet raises no question.
  CliResult r = RunCliOnTerminal({"--yes", "--ext", "txt", dir / "Evil.vbp", dir / "t.qvt", dir / "out"}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  // Each control character becomes one mark, however many bytes it has: after "owned" the first
  // "?" is BEL and the second the two-byte U+009B.
  EXPECT_NE(r.err.find("Documenting: Evil?[2J?]0;owned??31m"), std::string::npos) << r.err;
  // A lone ESC is not in the list because the progress line itself writes ESC [K to clear the
  // line.
  for (const char* hostile : {"\x1B[2J", "\x1B]", "\x07", "\xC2\x9B"})
    EXPECT_EQ(r.err.find(hostile), std::string::npos) << r.err;
}

// --- Exit statuses and messages ------------------------------------------------

TEST(CliExit, BadArgumentsAndInputsGiveTwoAndOneLine) {
  TempDir dir;
  // Used in two ways below: as a template without any section, and as an output path that is a
  // file and not a folder.
  WriteFile(dir / "empty.qvt", "");
  const std::string project = Example().string(), html = Template("html").string(), out = dir / "out";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a part of the one line on standard error
    std::string folder = "";  // the output folder the row names, when not `out`
  };
  const std::vector<Case> cases = {
      {{project, html}, "OUTPUT-FOLDER is required"},
      {{"--include", "classes,forms", project, html, out}, "unknown group \"forms\""},
      {{"--encoding", "NO-SUCH-CODE", project, html, out}, "unknown encoding \"NO-SUCH-CODE\""},
      {{"--bogus", project, html, out}, "--bogus"},
      {{"--jobs", "0", project, html, out}, "--jobs"},
      {{"--jobs", "many", project, html, out}, "--jobs"},
      {{dir / "missing.vbp", html, out}, "cannot read project file \"" + (dir / "missing.vbp") + "\""},
      {{project, dir / "missing.qvt", out}, "cannot read template \"" + (dir / "missing.qvt") + "\""},
      {{project, dir / "empty.qvt", out}, "Error loading template: " + (dir / "empty.qvt")},
      {{project, html, dir / "empty.qvt"}, "is not a folder", dir / "empty.qvt"},
  };
  // All rows share `dir`, and all but one that name an output folder use `out`. A row that wrongly
  // created it would make the rows after it fail too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CliResult r = RunCli(c.args);
    // 2 means the run was refused before it wrote anything; 1 is kept for runs that started and
    // lost output.
    EXPECT_EQ(r.status, 2) << Lines(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one line break means one message line, with no usage text or second error after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    if (c.folder.empty()) {
      EXPECT_FALSE(fs::exists(out)) << "nothing may be made before the run starts";
    } else {  // the file given as the folder is left as it was
      EXPECT_TRUE(fs::is_regular_file(c.folder));
      EXPECT_EQ(ReadFile(c.folder), "");
    }
  }
}

TEST(CliExit, HelpAndVersionGiveZero) {
  CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--include", "--ext", "--yes", "--force", "--no-escape", "--encoding", "--quiet", "--jobs"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version comes from the same header the test is compiled with, so a new version needs no
  // change here.
  EXPECT_NE(version.out.find(QUORVEX_VERSION), std::string::npos) << version.out;
}

TEST(CliExit, LostOutputGivesOneAndIsListed) {
  // A subfolder survives the emptying; one with the index page's name makes
  // that page impossible to open, the class pages are still written.
  TempDir out;
  // The marker lets --yes empty the folder without --force, so the run gets as far as writing.
  WriteFile(out / ".quorvex", "");
  fs::create_directory(out / "Shapes.htm");
  CliResult r = RunCli({"--yes", Example().string(), Template("html").string(), out.str()});
  EXPECT_EQ(r.status, 1) << Lines(r);
  EXPECT_NE(r.err.find("Shapes.htm"), std::string::npos) << r.err;
  // The sections at the start and the end of the project both go to the index page, so both are
  // lost and each has to be reported.
  EXPECT_NE(r.err.find("lost section StartProject of"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("lost section EndProject of"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("sections were not written"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(out / "Canvas.htm"));
}

TEST(CliExit, AFileThatFailsToCloseIsListedAsItsLostEnd) {
  // Under a file-size limit the page's one line waits in the write buffer and
  // fails only when the file is closed.
  TempDir dir;
  // 2002 bytes are more than the 1024 the run below may write to a file, yet few enough to wait in
  // the buffer. A much longer text could fail during a write and be reported as a lost section
  // instead.
  WriteFile(dir / "t.qvt", "#StartProject\r\n" + std::string(2000, 'x') + "\r\n");
  CliResult r = quorvex_test::RunProgram(
      QUORVEX_CLI, {"--yes", "--ext", "txt", Example().string(), dir / "t.qvt", dir / "out"}, 1024);
  EXPECT_EQ(r.status, 1) << Lines(r);
  EXPECT_NE(r.err.find("quorvex-cli: lost the end of \"" + (dir / "out/Shapes.txt") + "\": "), std::string::npos)
      << r.err;
  // The write into the buffer succeeded, so the loss must be reported once for the file and not
  // blamed on a section.
  EXPECT_EQ(r.err.find("lost section"), std::string::npos) << r.err;
}

// --- The output folder rules ---------------------------------------------------

TEST(OutputFolder, EmptiesOnlyMarkedFoldersUnlessForced) {
  // Goes through three runs on the same folder, each relying on the state the one before left:
  // refused while unmarked, forced, then accepted because the forced run has set the marker.
  TempDir out, outside;
  WriteFile(out / "notes.txt", "mine");
  WriteFile(out / "keep/inner.txt", "inner");
  WriteFile(outside / "target.txt", "target");
  // A link to a file in another folder shows whether emptying removes the link itself or follows
  // it.
  fs::create_symlink(outside / "target.txt", out / "link.txt");
  const std::string project = Example().string(), html = Template("html").string();

  CliResult refused = RunCli({"--yes", project, html, out.str()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(".quorvex"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  // Names leaves the marker out, so that the refused run did not create one is checked separately.
  EXPECT_EQ(Names(out.path()), (std::set<std::string>{"keep", "link.txt", "notes.txt"}));
  EXPECT_FALSE(fs::exists(out / ".quorvex"));

  CliResult forced = RunCli({"--yes", "--force", "--quiet", project, html, out.str()});
  ASSERT_EQ(forced.status, 0) << Lines(forced);
  EXPECT_FALSE(fs::exists(out / "notes.txt"));
  // symlink_status looks at the link itself. Plain exists would follow it, and would also report
  // false for a link that is still there but whose target was deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status(out / "link.txt")));
  EXPECT_EQ(ReadFile(outside / "target.txt"), "target");  // the link went, not its target
  EXPECT_EQ(ReadFile(out / "keep/inner.txt"), "inner");   // subfolders stay
  EXPECT_TRUE(fs::is_regular_file(out / ".quorvex"));

  // Marked now: a second run needs no --force and replaces the old pages.
  WriteFile(out / "Stale.htm", "old");
  CliResult again = RunCli({"--yes", "--quiet", project, html, out.str()});
  ASSERT_EQ(again.status, 0) << Lines(again);
  EXPECT_FALSE(fs::exists(out / "Stale.htm"));
  // The expected set is built in place: the normal pages plus "keep", the subfolder that outlives
  // both runs.
  EXPECT_EQ(Names(out.path()), [] {
    std::set<std::string> names = PagesOf(".htm");
    names.insert("keep");
    return names;
  }());
}

TEST(OutputFolder, WithoutTerminalAsksForYes) {
  TempDir out;
  WriteFile(out / ".quorvex", "");
  WriteFile(out / "Old.htm", "old");
  // The folder is marked and holds an old page, so only the missing consent stands in the way.
  // With nobody to ask, the run must end instead of waiting or deleting.
  CliResult r = RunCli({Example().string(), Template("html").string(), out.str()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out / "Old.htm"), "old");
}

TEST(OutputFolder, OnTerminalAsksAndHonoursTheAnswer) {
  for (const std::string answer : {"n\n", "y\n"}) {
    SCOPED_TRACE(answer);
    TempDir out;
    WriteFile(out / ".quorvex", "");
    WriteFile(out / "Old.htm", "old");
    // The answers end in a line break because a terminal hands its input to the program line by
    // line; without it the program would go on waiting.
    CliResult r = RunCliOnTerminal({Example().string(), Template("html").string(), out.str()}, answer);
    // The folder holds two files, but the question counts one, as the marker is not output.
    EXPECT_NE(r.err.find("All output in folder \"" + out.str() + "\" (1 file) will be deleted. Continue? [y/N]"),
              std::string::npos)
        << r.err;
    if (answer[0] == 'n') {
      // Declining counts as a refusal and gives 2, not 0, so a calling script can tell that
      // nothing was written.
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(ReadFile(out / "Old.htm"), "old");
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      // Equal sets also prove that Old.htm is gone.
      EXPECT_EQ(Names(out.path()), PagesOf(".htm"));
      // Progress went to the terminal on one line that is rewritten in place.
      EXPECT_NE(r.err.find("\r\033[KDocumenting: Shapes"), std::string::npos) << r.err;
    }
  }
}

TEST(OutputFolder, MissingEmptyOrMarkerOnlyFolderNeedsNoQuestion) {
  TempDir dir;
  fs::create_directory(dir / "empty");
  WriteFile(dir / "marked/.quorvex", "");
  // No --yes is passed and there is no terminal, so a run that wanted to ask would end with status
  // 2. "new/nested" also needs its missing parent folder made.
  for (const std::string& folder : {dir / "empty", dir / "new/nested", dir / "marked"}) {
    SCOPED_TRACE(folder);
    CliResult r = RunCli({"--quiet", "--ext", "txt", Example().string(), Template("text").string(), folder});
    ASSERT_EQ(r.status, 0) << Lines(r);
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / ".quorvex"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "Shapes.txt"));
  }
}

TEST(OutputFolder, RefusesToDeleteTheRunsOwnInputs) {
  // A project whose class module lies in another folder than its project
  // file, so that each of the three inputs can stand in the output folder.
  TempDir dir;
  const std::string cls = CrLf({"VERSION 1.0 CLASS", "Attribute VB_Name = \"Widget\"",
                                "Attribute VB_Creatable = True", "Attribute VB_Exposed = True", "Option Explicit",
                                "Public Sub Spin()", "End Sub"});
  // The class path is relative to the folder of the project file, so "../mods" is the sibling
  // folder written next.
  WriteFile(dir / "proj/Widget.vbp", CrLf({"Type=OleDll", "Class=Widget; ../mods/Widget.cls", "Title=\"Widget\""}));
  WriteFile(dir / "mods/Widget.cls", cls);
  WriteFile(dir / "tpl/t.qvt", "#StartProject\n$Name%\n");
  // The folders are marked and --force is given as well, so a refusal can come only from the rule
  // that protects the inputs.
  for (const char* folder : {"proj", "mods", "tpl"}) WriteFile(fs::path(dir / folder) / ".quorvex", "");

  struct Case {
    std::string folder, what, file;
  };
  for (const Case& c : std::vector<Case>{{"proj", "the project file", "Widget.vbp"},
                                         {"mods", "a class module of the project", "Widget.cls"},
                                         {"tpl", "the template", "t.qvt"}}) {
    SCOPED_TRACE(c.what);
    // Project and template stay the same in every round; only the output folder moves from one
    // input's folder to the next.
    CliResult r = RunCli({"--yes", "--force", dir / "proj/Widget.vbp", dir / "tpl/t.qvt", dir / c.folder});
    EXPECT_EQ(r.status, 2) << Lines(r);
    EXPECT_NE(r.err.find("holds " + c.what), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir / c.folder) / c.file));
  }
  // The same inputs document into a folder of their own.
  CliResult ok = RunCli({"--yes", "--quiet", "--ext", "txt", dir / "proj/Widget.vbp", dir / "tpl/t.qvt", dir / "out"});
  ASSERT_EQ(ok.status, 0) << Lines(ok);
  // The template ends its line with "\n" alone, while the output has "\r\n": line ends are written
  // in the Windows form whatever the template uses.
  EXPECT_EQ(ReadFile(dir / "out/Widget.txt"), "Widget\r\n");
}

TEST(OutputFolder, NotWritableIsRefused) {
  // File permissions do not hold root back, so the run would succeed and the test would fail for
  // no reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  fs::create_directory(dir / "locked");
  // Read and execute still allow the folder to be listed and entered; only creating files in it is
  // forbidden.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  CliResult r = RunCli({"--yes", Example().string(), Template("html").string(), dir / "locked"});
  // Restored before the checks, so that no outcome leaves a locked folder behind.
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not writable"), std::string::npos) << r.err;
}
