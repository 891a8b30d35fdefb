/*
 * Checks how blocks of the form "Public Type ... End Type" and "Public Enum ... End Enum" are
 * found in class files. Most tests build a project from class texts, refresh its Structures or
 * Enums collection and compare the names that come back, in order. The later ones go below the
 * collections and call block_scan itself: ScanKinds with a byte budget and a thread count, the
 * tests for single lines, and the BlockLines buffer. Expected lists hold what must be found and,
 * by omission, what must be passed over.
 */
#include "model/block_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "block_test_project.h"
#include "model/class_module.h"
#include "model/enumeration.h"
#include "model/structure.h"

using namespace quorvex;

namespace {

using block_test::ClassText;
using block_test::Project;
using Names = std::vector<std::string>;

// Refreshes before reading, so the names come from the files as they are on disk at this call; a
// test may change a file between two calls. Order and duplicates are kept, since both are
// compared.
template <class Collection>
Names NamesOf(const std::shared_ptr<Collection>& collection) {
  collection->Refresh();
  Names names;
  for (const auto& item : *collection) names.push_back(item->Name());
  return names;
}

Names StructureNames(const Project& p) { return NamesOf(p.project->Structures()); }
Names EnumNames(const Project& p) { return NamesOf(p.project->Enums()); }

TEST(BlockScan, KeywordsEndAtAWordEndAndEndLinesMayBeIndented) {
  Project p({{"C1", ClassText("C1", {
                            "Public Types As Long",
                            "Public TypeX As Long",
                            "Public Enumerator As Long",
                            "public type Lower",
                            "  x As Long",
                            "end type",
                            "  Public Type Indented",
                            "  x As Long",
                            "  End Type",
                            "Public Type EndIndented",
                            "  x As Long",
                            "    End Type",
                            "Public Type Commented ' it's \"quoted\"",
                            "  x As Long",
                            "End Type ' done",
                            "Public Type  Spaced  ",
                            "  x As Long",
                            "End Typed As Long",
                            "End Type",
                            "Public Enum\tTabbed",
                            "  a",
                            "End Enum",
                            "Private Type Hidden",
                            "  x As Long",
                            "End Type",
                            "    Type Bare",
                            "  x As Long",
                            "End Type",
                            "Enum [Bracketed Name]",
                            "  a",
                            "End Enum",
                            "\tPrivate Enum Secret",
                            "  a",
                            "End Enum",
                        })}});
  // Types and TypeX are missing because a letter follows the keyword, Hidden because it is
  // private. Bare has no modifier and still counts as public.
  EXPECT_EQ(StructureNames(p), (Names{"Lower", "Indented", "EndIndented", "Commented", "Spaced", "Bare"}));
  // A tab separates keyword and name as well as a space does, and the brackets are not part of the
  // name. Secret is private and left out.
  EXPECT_EQ(EnumNames(p), (Names{"Tabbed", "Bracketed Name"}));
  // Item counts from 1, so 5 is Spaced in the list above.
  auto spaced = p.project->Structures()->Item(5);
  ASSERT_NE(spaced, nullptr);
  spaced->Elements()->Refresh();
  EXPECT_EQ(spaced->Elements()->Count(), 2) << "\"End Typed\" is no end line";
}

TEST(BlockScan, AHeadWithoutEndGivesNothingAndTheNextHeadIsStillFound) {
  Project p({{"C1", ClassText("C1", {
                            "Public Type Unfinished",
                            "  lost As Long",
                            "Public Type Whole",
                            "  kept As Long",
                            "End Type",
                            "Public Type AtTheEnd",
                            "  lost As Long",
                        })}});
  // The search for Unfinished stops at the head of Whole instead of taking Whole's end line for
  // its own; AtTheEnd finds no end line before the text stops.
  EXPECT_EQ(StructureNames(p), (Names{"Whole"}));
  auto whole = p.project->Structures()->Item(1);
  ASSERT_NE(whole, nullptr);
  whole->Elements()->Refresh();
  ASSERT_EQ(whole->Elements()->Count(), 1);
  // The name shows that the line "lost" of the unfinished block did not slip into Whole.
  EXPECT_EQ(whole->Elements()->Item(1)->Name(), "kept");
}

// Both kinds found in one pass (as while a walk holds its readings) give
// what each kind's own pass gives: an unfinished head of one kind does not
// end at a head of the other, whose block lies inside it.
TEST(BlockScan, BothKindsInOnePassKeepEachKindsOwnBlocks) {
  // The text nests both ways round: the enumeration Inner lies inside the structure Outer, and the
  // structure Later inside the enumeration Open.
  const std::string text = ClassText("C1", {"Public Type Outer", "  a As Long", "Public Enum Inner", "  x = 1",
                                             "End Enum", "  b As Long", "End Type", "Public Enum Open", "  y = 2",
                                             "Public Type Later", "  c As Long", "End Type", "  z = 3", "End Enum"});
  Project separate({{"C1", text}});
  const Names structures = StructureNames(separate), enums = EnumNames(separate);
  EXPECT_EQ(structures, (Names{"Outer", "Later"}));
  EXPECT_EQ(enums, (Names{"Inner", "Open"}));
  Project together({{"C1", text}});
  // Set before the first Refresh, so that both collections work from held readings. The
  // enumerations are asked for first here and the structures first above, so the result may not
  // depend on which kind comes first.
  together.project->HoldReadings(true);
  EXPECT_EQ(EnumNames(together), enums);
  EXPECT_EQ(StructureNames(together), structures);
  auto outer = together.project->Structures()->Item(1);
  ASSERT_NE(outer, nullptr);
  outer->Elements()->Refresh();
  EXPECT_EQ(outer->Elements()->Count(), 5);  // its own two lines and the enumeration's three between them
}

// Only exposed modules give structures and enumerations, as the type
// library holds them; a module's code begins below its attribute lines.
TEST(BlockScan, OnlyExposedModulesAreScannedFromTheirCode) {
  // Early stands above the attribute lines that ClassText writes, so it lies before the start of
  // the code.
  std::string early = "Public Type Early\r\n  x As Long\r\nEnd Type\r\n" +
                      ClassText("C1", {"Public Type Late", "  x As Long", "End Type"});
  std::string hidden = ClassText("C2", {"Public Type InPrivate", "  x As Long", "End Type", "Public Enum E2",
                                        "  a", "End Enum"});
  // 17 is the length of "VB_Exposed = True". Should ClassText stop writing that text, find gives
  // npos and replace throws, so the test cannot pass with C2 still exposed.
  hidden.replace(hidden.find("VB_Exposed = True"), 17, "VB_Exposed = False");
  Project p({{"C1", early},
             {"C2", hidden},
             {"C3", "Public Type NoHeader\r\n  x As Long\r\nEnd Type\r\nPublic Enum E3\r\n  a\r\nEnd Enum\r\n"}});
  EXPECT_EQ(StructureNames(p), (Names{"Late"}));
  EXPECT_EQ(EnumNames(p), Names{});
}

TEST(BlockScan, ClassesInOrderSameNamesKeptMissingFilesPassedOver) {
  Project p({{"C1", ClassText("C1", {"Public Type Point", "  x As Long", "End Type", "Public Enum Colors",
                                     "  Red", "End Enum", "Public Type Point", "  y As Long", "End Type"})},
             {"C2", ClassText("C2", {"Public Enum Colors", "  Blue", "End Enum", "Public Type Point",
                                     "  z As Long", "End Type"})}});
  std::filesystem::remove(p.dir / "C1.cls");
  // C0.cls lies in the folder but no module of the project names it; a scan that went by the
  // folder's files would wrongly report Missing.
  quorvex_test::WriteFile(p.dir / "C0.cls", ClassText("C0", {"Public Type Missing", "End Type"}));
  EXPECT_EQ(StructureNames(p), (Names{"Point"})) << "C1 is gone; C2 still scanned";
  // C1 comes back without its Colors, so the single Colors expected below is the one from C2. Of
  // the three Points, two are from C1 and one from C2.
  quorvex_test::WriteFile(p.dir / "C1.cls", ClassText("C1", {"Public Type Point", "  x As Long", "End Type",
                                                             "Public Type Point", "  y As Long", "End Type"}));
  EXPECT_EQ(StructureNames(p), (Names{"Point", "Point", "Point"})) << "every Refresh reads the files again";
  EXPECT_EQ(EnumNames(p), (Names{"Colors"}));
}

// The blocks keep their items in the order the files come, each file's
// kinds in turn, while the budget lasts; from the first block beyond it on
// none keeps them, not even one that would fit in what is left, so that
// the read-ahead threads cannot change which blocks keep theirs.
TEST(BlockScan, BlocksKeepTheirItemsWithinTheBudgetInOrder) {
  Project p({{"C1", ClassText("C1", {"Public Type A", "  x As Long", "End Type", "Public Enum B", "  b1 = 1",
                                     "  b2 = 2", "  b3 = 3", "End Enum"})},
             {"C2", ClassText("C2", {"Public Type C", "  z As Long", "End Type"})}});
  auto classes = p.project->Classes();
  const std::vector<block_scan::Keywords> kinds{block_scan::kTypeKeywords, block_scan::kEnumKeywords};
  std::vector<std::vector<block_scan::Block>> found;
  // With no limit on the budget each block keeps its items, which the size measurements below
  // need.
  block_scan::ScanKinds(*classes, kinds, found, 0, SIZE_MAX);
  ASSERT_EQ(found[0].size(), 2u);
  ASSERT_EQ(found[1].size(), 1u);
  const size_t a = found[0][0].items->Bytes(), c = found[0][1].items->Bytes(), b = found[1][0].items->Bytes();
  // The case a + c rests on this: after A, c bytes are left, too few for B, and C must then be
  // refused although it would fit exactly.
  ASSERT_GT(b, c);
  struct Case {
    size_t budget;
    std::string kept;  // A, C, B: 1 for a block that kept its items
  };
  // The budget is spent in file order A, B, C, while the marks are written A, C, B. So a + b keeps
  // A and B and reads "101", not "110".
  for (const Case& t : {Case{0, "000"}, Case{a - 1, "000"}, Case{a, "100"}, Case{a + c, "100"}, Case{a + b, "101"},
                        Case{a + b + c, "111"}})
    for (int threads : {0, 3}) {
      // Writes into the same found, which is why the sizes were copied out beforehand. Three
      // threads must give the same marks as none.
      block_scan::ScanKinds(*classes, kinds, found, threads, t.budget);
      std::string kept;
      for (const auto* block : {&found[0][0], &found[0][1], &found[1][0]}) kept += block->items ? '1' : '0';
      EXPECT_EQ(kept, t.kept) << "budget " << t.budget << ", threads " << threads;
      // Both kinds draw on one budget, so their kept bytes are added before the comparison.
      EXPECT_LE(block_scan::KeptBytes(found[0]) + block_scan::KeptBytes(found[1]), t.budget);
    }
}

TEST(BlockScan, LongFilesAreReadWholeAndManyOpenHeadsStayLinear) {
  std::string text = ClassText("C1", {});
  // 40,000 lines of 15 bytes put Far some 600,000 bytes into the file, out of reach for a scan
  // that reads only the beginning.
  for (int k = 0; k < 40000; ++k) text += "' filler line\r\n";
  text += "Public Enum Far\r\n  a\r\nEnd Enum\r\n";
  // A hundred thousand heads that never end: each search stops at the next.
  for (int k = 0; k < 100000; ++k) text += "Public Type Open\r\n";
  // If each open head searched on to this end line, the 100,000 heads would pass about 100,000 *
  // 100,000 / 2, or 5 billion, lines.
  text += "Public Type Last\r\n  x As Long\r\nEnd Type\r\n";
  Project p({{"C1", text}});
  EXPECT_EQ(EnumNames(p), (Names{"Far"}));
  EXPECT_EQ(StructureNames(p), (Names{"Last"}));
}

TEST(BlockScan, EmptyAndBinaryFilesContributeNothing) {
  std::string binary;
  // 7919 is odd, so each run of 256 steps yields each byte value once, null, carriage return and
  // line feed among them; 4096 steps make 16 such runs.
  for (int k = 0; k < 4096; ++k) binary.push_back(static_cast<char>((k * 7919) % 256));
  binary += "\r\nPublic Type InBinary\r\nEnd Type\r\n";  // no "Attribute VB_Exposed" line yet
  // Found comes last to show that neither the empty nor the binary file stops the scan.
  Project p({{"C1", ""}, {"C2", binary}, {"C3", ClassText("C3", {"Public Type Found", "  x As Long", "End Type"})}});
  EXPECT_EQ(StructureNames(p), (Names{"Found"}));
}

TEST(BlockScan, LineTests) {
  const block_scan::Keywords type{"Type", "End Type"};
  EXPECT_TRUE(block_scan::IsHeadLine("Public Type", type));
  EXPECT_TRUE(block_scan::IsHeadLine("  Type Point", type));
  // An underscore continues a word, so the keyword does not end here. A bare "Public Type", by
  // contrast, is a head line whose name is empty, as the last check shows.
  EXPECT_FALSE(block_scan::IsHeadLine("Public Type_", type));
  EXPECT_FALSE(block_scan::IsHeadLine("Private Type Hidden", type));
  EXPECT_FALSE(block_scan::IsHeadLine("Public Types As Long", type));
  EXPECT_TRUE(block_scan::IsPrivateHeadLine("  Private Type Hidden", type));
  // What follows the keyword decides: "As" or "=" makes the line an element or a constant inside a
  // block, and taking it for a head would cut that block short.
  EXPECT_FALSE(block_scan::IsHeadLine("    Type                As Long", type)) << "an element named Type";
  EXPECT_FALSE(block_scan::IsHeadLine("    Enum = 4", {"Enum", "End Enum"})) << "a constant named Enum";
  EXPECT_TRUE(block_scan::IsEndLine("End Type'x", type)) << "the comment is cut before the test";
  EXPECT_FALSE(block_scan::IsEndLine("' End Type", type));
  // The comment begins at the first apostrophe; the second one is part of it.
  EXPECT_EQ(block_scan::HeadName("Public Type Rect 'a 'b", type), "Rect");
  EXPECT_EQ(block_scan::HeadName("Public Type", type), "");
}

// Lines added beyond the room reserved (or with none) move the buffer;
// every line and offset comes back as added, comments cut, empty ones left out.
TEST(BlockScan, BlockLinesKeepEveryLineAcrossGrowth) {
  // Neither reservation is enough: for 3 lines, 12 is asked for as the second value, but the first
  // two items, Item1x and Item2xx, already have 13 characters.
  for (size_t reserved : {size_t{0}, size_t{3}}) {
    block_scan::BlockLines lines;
    lines.Reserve(reserved, 4 * reserved);
    std::vector<std::string> added, found;
    for (int32_t k = 1; k <= 200; ++k) {
      // The tail of 0 to 6 letters varies the lengths, so a line cut at a wrong place shows up in
      // the comparison.
      const std::string item = "Item" + std::to_string(k) + std::string(static_cast<size_t>(k % 7), 'x');
      // Each tenth line is only a comment and is dropped, leaving 180 of 200. The offsets then
      // have gaps, 9 being followed by 11, so they must be stored and cannot be counted up.
      lines.Add(k % 10 == 0 ? "  ' only a comment" : "  " + item + " ' note", k);
      if (k % 10 != 0) added.push_back(item + "@" + std::to_string(k));
    }
    lines.ForEach([&](std::string_view line, int32_t offset) {
      found.push_back(std::string(line) + "@" + std::to_string(offset));
    });
    EXPECT_EQ(lines.Count(), added.size());
    EXPECT_EQ(found, added) << "reserved " << reserved;
  }
}

}  // namespace
