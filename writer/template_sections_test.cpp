/*
 * Checks the index of section heads against small templates built in memory, one string per
 * template line. Lines makes the template and Body reads one section back as plain strings, so a
 * test can compare kinds and bodies directly. The cases fix how a head is recognised, where a body
 * ends, which of several heads counts and how a head that names a file is kept apart. One test
 * compares the index with ScanKind, a plain search that uses no index.
 */
#include "writer/template_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/text.h"

using namespace quorvex;

namespace {

std::shared_ptr<CStringList> Lines(std::initializer_list<const char*> lines) {
  auto list = std::make_shared<CStringList>();
  for (const char* line : lines) list->Add(line);
  return list;
}

// A null result and an empty body both come out as an empty vector, so a test that must tell them
// apart calls GetSectionLines itself.
std::vector<std::string> Body(const CTemplateSections& t, std::string_view name) {
  std::vector<std::string> out;
  auto lines = t.GetSectionLines(name);
  if (lines)
    for (const CStringItem& item : *lines) out.push_back(item.Value);
  return out;
}

using Strings = std::vector<std::string>;

TEST(TemplateSections, HeadsMatchTheWholeLineIgnoringCase) {
  CTemplateSections t(Lines({"#startclass", "a", "#STARTCLASSES", "b", "@StartMember ", "c", " #EndClass", "d"}));
  EXPECT_EQ(t.GetSectionKind("StartClass"), secFile);
  EXPECT_EQ(Body(t, "StartClass"), Strings{"a"});
  EXPECT_EQ(t.GetSectionKind("StartClasses"), secFile);
  EXPECT_EQ(Body(t, "StartClasses"), Strings{"b"});
  // A blank after the name or before the mark: no head.
  EXPECT_EQ(t.GetSectionKind("StartMember"), secNone);
  EXPECT_EQ(t.GetSectionKind("EndClass"), secNone);
  EXPECT_EQ(Body(t, "EndClass"), Strings{});
}

TEST(TemplateSections, AnyLineThatBeginsWithAMarkEndsTheBody) {
  CTemplateSections t(Lines({"comment before the first head", "@Parameter", "one", "", " #StartClass", "two",
                             "#StartClass ", "never", "#EndMember", "x", "@media print", "y"}));
  EXPECT_EQ(t.GetSectionKind("Parameter"), secInline);
  EXPECT_EQ(Body(t, "Parameter"), (Strings{"one", "", " #StartClass", "two"}));
  EXPECT_EQ(Body(t, "EndMember"), Strings{"x"});
  EXPECT_EQ(t.GetSectionKind("media print"), secInline);  // a head no callback asks for
}

TEST(TemplateSections, TheFirstHeadOfANameDecides) {
  CTemplateSections t(Lines({"@StartProject", "first", "#x", "", "#StartProject", "second", "@startproject", "third"}));
  EXPECT_EQ(t.GetSectionKind("StartProject"), secInline);
  EXPECT_EQ(Body(t, "StartProject"), Strings{"first"});
}

TEST(TemplateSections, EmptyBodiesMissingHeadsAndEmptyNames) {
  CTemplateSections t(Lines({"#StartProject", "#EndProject"}));
  EXPECT_EQ(t.GetSectionKind("StartProject"), secFile);
  ASSERT_TRUE(t.GetSectionLines("StartProject"));
  EXPECT_EQ(t.GetSectionLines("StartProject")->Count(), 0);
  EXPECT_EQ(t.GetSectionLines("EndProject")->Count(), 0);  // the end of the template
  EXPECT_EQ(t.GetSectionKind("Constant"), secNone);
  EXPECT_EQ(t.GetSectionLines("Constant")->Count(), 0);
  EXPECT_EQ(t.GetSectionLines(""), nullptr);
  EXPECT_EQ(t.GetSectionKind(""), secNone);

  CTemplateSections none(Lines({"no head", "at all"}));
  EXPECT_EQ(none.GetSectionKind("StartProject"), secNone);
  // A default-built index has no template behind it, yet a lookup by name must still return a list
  // on which Count can be called.
  CTemplateSections empty;
  EXPECT_EQ(empty.GetSectionKind("StartProject"), secNone);
  EXPECT_EQ(empty.GetSectionLines("StartProject")->Count(), 0);
}

// The index must give what a scan of the whole template gives, for every
// name: the first line that equals "#" or "@" and the name decides.
SectionKindConstants ScanKind(const CStringList& t, const std::string& name, std::vector<std::string>& body) {
  body.clear();
  for (int32_t h = 1; h <= t.Count(); ++h) {
    const std::string& line = t.Item(h)->Value;
    // The whole line is compared, so a trailing blank counts: "@b " answers to the name "b " and
    // not to "b".
    if (!text::EqualsNoCase(line, "#" + name) && !text::EqualsNoCase(line, "@" + name)) continue;
    for (int32_t i = h + 1; i <= t.Count(); ++i) {
      const std::string& v = t.Item(i)->Value;
      if (!v.empty() && (v[0] == '#' || v[0] == '@')) break;
      body.push_back(v);
    }
    return line[0] == '#' ? secFile : secInline;
  }
  return secNone;
}

TEST(TemplateSections, TheIndexAgreesWithAScanOfTheTemplate) {
  auto lines = Lines({"#", "@", "head", "#A", "1", "@a", "2", "#B", "", "@Ä", "3", "#ä", "4", "@b ", "5", "#C",
                      "@", "6", "#A", "7", "@c", "#D", "8"});
  CTemplateSections t(lines);
  for (std::string name : {"A", "a", "B", "b", "b ", "C", "c", "D", "Ä", "ä", "E", "head"}) {
    std::vector<std::string> body;
    // ScanKind fills body while it looks for the kind, so this comparison has to come before the
    // one of the bodies.
    EXPECT_EQ(t.GetSectionKind(name), ScanKind(*lines, name, body)) << name;
    EXPECT_EQ(Body(t, name), body) << name;
  }
}

}  // namespace

namespace {

TEST(TemplateSections, FileNamedHeadsAddSectionsAndLeaveTheStepsOwn) {
  CTemplateSections t(Lines({"#StartMember", "page", "@StartMember > search.js", "one", "#startmember >  search.js ",
                             "two", "#StartMember > other.css", "#StartMember >", "odd", "#> x.js", "none"}));
  EXPECT_EQ(Body(t, "StartMember"), std::vector<std::string>{"page"});
  const auto named = t.GetNamedFileSections("STARTMEMBER");
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0].file, "search.js");
  EXPECT_EQ(named[0].lines->Count(), 1);
  EXPECT_EQ(named[0].lines->Item(1)->Value, "one");
  EXPECT_EQ(named[0].firstLine, 4);
  // Two heads for one file stay two sections in file order, with the blanks around the name
  // dropped; NamedFiles lists that file once.
  EXPECT_EQ(named[1].file, "search.js");
  EXPECT_EQ(named[1].lines->Item(1)->Value, "two");
  EXPECT_EQ(named[2].file, "other.css");
  EXPECT_EQ(named[2].lines->Count(), 0);
  EXPECT_EQ(t.NamedFiles(), (std::vector<std::string>{"search.js", "other.css"}));
  // Without a step or a file the head is an ordinary one.
  EXPECT_EQ(Body(t, "StartMember >"), std::vector<std::string>{"odd"});
  EXPECT_EQ(Body(t, "> x.js"), std::vector<std::string>{"none"});
  EXPECT_TRUE(t.GetNamedFileSections("EndMember").empty());
}

}  // namespace
