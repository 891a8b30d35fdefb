// Micro-benchmarks of the hot paths of a documentation run: reading a class
// module into lines, the member reader, the parameter split, the section
// lookup and the placeholder expansion. The figures are per operation on one
// synthetic class module of about 500 lines (bench/synthetic_project.h).
//
//   quorvex-micro-bench [--benchmark_filter=REGEX]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/synthetic_project.h"
#include "components/string_list.h"
#include "model/class_module.h"
#include "model/member.h"
#include "model/parameter.h"
#include "model/project.h"
#include "writer/placeholder_expansion.h"
#include "writer/template_sections.h"

using namespace quorvex;

namespace fs = std::filesystem;

namespace {

// One project of a few synthetic classes in a temporary folder, for the
// whole program; removed at exit.
class Fixture {
 public:
  // Writes the project to disk, opens it through the object model and keeps one class for the
  // benchmarks. The project, its class list, each class and its members are read in that order,
  // and a failure aborts, since there would then be no class to time.
  Fixture() {
    synthetic::ProjectOptions options;
    // The process id in the folder name keeps two runs at the same time apart.
    options.folder = (fs::temp_directory_path() / ("quorvex-micro-" + std::to_string(getpid()))).string();
    options.classes = 8;
    synthetic::ProjectResult result;
    if (!synthetic::WriteProject(options, result)) std::abort();
    folder_ = options.folder;
    project_ = std::make_shared<CProject>();
    project_->ConstructObject(result.projectFile);
    project_->Classes()->Refresh();
    // The first class that has members and parameters.
    for (const auto& c : *project_->Classes()) {
      c->Refresh();
      c->Members()->Refresh();
      // More than ten members also means that BM_ExpandMemberLines finds a member to expand.
      if (c->Members()->Count() > 10) {
        class_ = c;
        break;
      }
    }
    if (!class_) std::abort();
  }
  // CleanUp runs while the files still exist. The error_code form of remove_all reports a failure
  // in ec instead of throwing, which matters in a destructor.
  ~Fixture() {
    project_->CleanUp();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const std::shared_ptr<CClass>& Class() const { return class_; }

 private:
  std::string folder_;
  std::shared_ptr<CProject> project_;
  std::shared_ptr<CClass> class_;
};

// Builds the fixture on the first call and destroys it at normal exit. Its callers ask for it
// before their timed loops, so the setup stays out of the figures; a run filtered to
// BM_SectionLookup never builds it.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadClassFile(benchmark::State& state) {
  const std::string file = Shared().Class()->File();
  CStringList lines;
  for (auto _ : state) {
    lines.LoadFromFile(file);
    benchmark::DoNotOptimize(lines.Count());
  }
  // The list still holds the last load here, so the total is right as long as each load replaces
  // the lines of the one before.
  state.SetItemsProcessed(state.iterations() * lines.Count());
  state.SetLabel("items: lines");
}
BENCHMARK(BM_LoadClassFile);

void BM_ClassHeader(benchmark::State& state) {
  const auto& c = Shared().Class();
  for (auto _ : state) benchmark::DoNotOptimize(c->Refresh());
}
BENCHMARK(BM_ClassHeader);

void BM_MemberReader(benchmark::State& state) {
  const auto members = Shared().Class()->Members();
  for (auto _ : state) {
    members->Refresh();
    benchmark::DoNotOptimize(members->Count());
  }
  state.SetItemsProcessed(state.iterations() * members->Count());
  state.SetLabel("items: members");
}
BENCHMARK(BM_MemberReader);

void BM_Parameters(benchmark::State& state) {
  const auto members = Shared().Class()->Members();
  // Members are read once before the loop, so that reading them is not timed.
  members->Refresh();
  // Sums over all iterations, because members can differ in their number of parameters; it must
  // not be multiplied by the iterations again.
  int64_t count = 0;
  for (auto _ : state) {
    for (const auto& m : *members) {
      m->Parameters()->Refresh();
      count += m->Parameters()->Count();
    }
  }
  state.SetItemsProcessed(count);
  state.SetLabel("items: parameters");
}
BENCHMARK(BM_Parameters);

// Lines in the style of an HTML template: plain text, simple placeholders
// and conditional forms.
const char* const kMemberLines[] = {
    "<section class=\"member\" id=\"m-$Name%\">",
    "<h3><code>$Name%</code> <span class=\"kind\">$MemberType=1?function:$MemberType=2?sub:$MemberType=6?event:property%%%</span></h3>",
    "<pre class=\"signature\">$Signature%</pre>",
    "$Description!?<p>$Description%</p>%",
    "$ReturnTypeName!?<p>Returns <code>$ReturnTypeName%</code></p>%",
    "</section>",
};

void BM_ExpandMemberLines(benchmark::State& state) {
  const auto members = Shared().Class()->Members();
  members->Refresh();
  // The pointer is held here while the loop passes the raw pointer to ExpandLine.
  const auto member = members->Item(1);
  ExpansionOptions options;
  options.escapeMarkup = true;
  for (auto _ : state) {
    for (const char* line : kMemberLines) benchmark::DoNotOptimize(ExpandLine(line, member.get(), options));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kMemberLines)));
  state.SetLabel("items: lines");
}
BENCHMARK(BM_ExpandMemberLines);

void BM_SectionLookup(benchmark::State& state) {
  const std::string path = std::string(QUORVEX_SOURCE_ROOT) + "/templates/html.qvt";
  auto lines = std::make_shared<CStringList>();
  // Without the template the benchmark reports an error and returns before its loop, so the others
  // can still run.
  if (!lines->LoadFromFile(path)) {
    state.SkipWithError("templates/html.qvt is missing");
    return;
  }
  CTemplateSections sections(lines);
  const char* const names[] = {"StartMember", "Parameter", "EndMember"};
  for (auto _ : state) {
    for (const char* name : names) {
      benchmark::DoNotOptimize(sections.GetSectionKind(name));
      benchmark::DoNotOptimize(sections.GetSectionLines(name));
    }
  }
  // The 3 is the number of entries in names and has to change with it.
  state.SetItemsProcessed(state.iterations() * 3);
  state.SetLabel("items: sections");
}
BENCHMARK(BM_SectionLookup);

}  // namespace

BENCHMARK_MAIN();
