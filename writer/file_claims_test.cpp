#include "writer/file_claims.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorvex;

namespace {

TEST(FileClaims, StartedFilesKeepTheirOrderAndPathsOnce) {
  CFileClaims claims("/out");
  EXPECT_TRUE(claims.Start("/out/B.htm"));
  EXPECT_TRUE(claims.Start("/out/A.htm"));
  EXPECT_FALSE(claims.Start("/out/B.htm"));
  // A path outside the folder is a file of its own, also when its name is one of the folder's.
  EXPECT_TRUE(claims.Start("/elsewhere/A.htm"));
  EXPECT_TRUE(claims.Start("A.htm"));
  std::vector<std::string> paths;
  claims.AppendStarted(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"/out/B.htm", "/out/A.htm", "/elsewhere/A.htm", "A.htm"}));
  // Asked again, only what was started since is added.
  EXPECT_TRUE(claims.Start("/out/C.htm"));
  claims.AppendStarted(paths);
  EXPECT_EQ(paths.size(), 5u);
  EXPECT_EQ(paths.back(), "/out/C.htm");

  ASSERT_TRUE(claims.FindUse("/out/A.htm"));
  EXPECT_TRUE(claims.FindUse("/out/A.htm")->started);
  EXPECT_FALSE(claims.FindUse("/out/D.htm"));
  claims.Clear("/other");
  EXPECT_FALSE(claims.FindUse("/out/A.htm"));
  EXPECT_TRUE(claims.Start("/other/A.htm"));
  paths.clear();
  claims.AppendStarted(paths);
  EXPECT_EQ(paths, std::vector<std::string>{"/other/A.htm"});
}

TEST(FileClaims, ASecondLevelGetsTheNextFreeNameAndLearnsTheHolder) {
  CFileClaims claims("/out");
  EXPECT_EQ(claims.Take("Shapes", ".htm", 1, 1, "project").name, "Shapes");
  const CFileClaims::Claim clash = claims.Take("Shapes", ".htm", 7, 3, "class");
  EXPECT_EQ(clash.name, "Shapes-2");
  EXPECT_EQ(clash.holder, 1);
  EXPECT_EQ(clash.holderLevel, 1);
  EXPECT_STREQ(clash.holderKind, "project");
  EXPECT_EQ(clash.holderName, "Shapes");
  // Items of one level share their file.
  EXPECT_EQ(claims.Take("Shapes-2", ".htm", 8, 3, "class").name, "Shapes-2");
  // A file the template names is held before any item asks for it.
  claims.Hold("Index.htm", -1);
  const CFileClaims::Claim named = claims.Take("Index", ".htm", 9, 3, "class");
  EXPECT_EQ(named.name, "Index-2");
  EXPECT_EQ(named.holder, -1);
}

// The writer's record and the claim share the file's one record: neither
// changes the other, and kinds come back as the texts they were given.
TEST(FileClaims, TheWritersRecordAndTheClaimOfAFileStayApart) {
  CFileClaims claims("/out");
  EXPECT_EQ(claims.Take("Shapes", ".htm", 3, 3, "class").name, "Shapes");
  // Claimed but not written yet.
  ASSERT_TRUE(claims.FindUse("/out/Shapes.htm"));
  EXPECT_FALSE(claims.FindUse("/out/Shapes.htm")->started);
  EXPECT_FALSE(claims.FindUse("/out/Shapes.htm")->owned);

  const std::string member = "member";  // a text of its own, not the literal's storage
  claims.SetUse("/out/Shapes.htm", CFileClaims::FileUse{true, true, 4, 12, member.c_str(), 5, 6});
  const auto use = claims.FindUse("/out/Shapes.htm");
  ASSERT_TRUE(use);
  EXPECT_TRUE(use->started);
  EXPECT_TRUE(use->owned);
  EXPECT_EQ(use->level, 4);
  EXPECT_EQ(use->id, 12);
  EXPECT_STREQ(use->kind, "member");
  EXPECT_EQ(use->nameAt, 5u);
  EXPECT_EQ(use->nameLength, 6u);

  const CFileClaims::Claim clash = claims.Take("Shapes", ".htm", 9, 4, "member");
  EXPECT_EQ(clash.name, "Shapes-2");
  EXPECT_EQ(clash.holder, 3);
  EXPECT_STREQ(clash.holderKind, "class");
  EXPECT_EQ(clash.holderName, "Shapes");
}

// A record keeps small numbers in small fields: what does not fit comes
// back whole all the same.
TEST(FileClaims, ValuesBeyondTheRecordsFieldsComeBackWhole) {
  CFileClaims claims("/out");
  const int64_t big = int64_t{1} << 40;
  const std::string longName(70000, 'n');
  struct Case {
    std::string name;
    int64_t who;
    int32_t level;
  };
  for (const Case& c : std::vector<Case>{{"Wide", big, 3}, {"Deep", 5, 300}, {longName, 6, 3}, {"Low", INT32_MIN, 3}}) {
    EXPECT_EQ(claims.Take(c.name, ".htm", c.who, c.level, "class").name, c.name);
    const CFileClaims::Claim clash = claims.Take(c.name, ".htm", 9, 1, "project");
    EXPECT_EQ(clash.name, c.name + "-2");
    EXPECT_EQ(clash.holder, c.who);
    EXPECT_EQ(clash.holderLevel, c.level);
    EXPECT_EQ(clash.holderName, c.name);
  }
  using Use = CFileClaims::FileUse;
  for (const Use& use : {Use{false, true, 3, big, "class", 13, 4}, Use{false, true, 3, 7, "class", 70000, 4},
                         Use{false, true, 3, 7, "class", CFileClaims::kApart, 0},
                         Use{false, true, 3, 7, "class", 5, 70000}, Use{true, true, 400, -1, "member", 65535, 2}}) {
    claims.SetUse("/out/Wide.htm", use);
    const auto back = claims.FindUse("/out/Wide.htm");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->started, use.started);
    EXPECT_EQ(back->owned, use.owned);
    EXPECT_EQ(back->level, use.level);
    EXPECT_EQ(back->id, use.id);
    EXPECT_STREQ(back->kind, use.kind);
    EXPECT_EQ(back->nameAt, use.nameAt);
    EXPECT_EQ(back->nameLength, use.nameLength);
  }
  // A file started after its wide use was set says so.
  claims.SetUse("/out/Deep.htm", Use{false, true, 300, big, "class", 0, 4});
  EXPECT_TRUE(claims.Start("/out/Deep.htm"));
  EXPECT_TRUE(claims.FindUse("/out/Deep.htm")->started);
  EXPECT_EQ(claims.FindUse("/out/Deep.htm")->id, big);
}

// A file name another keeps in the claims' store already is not kept again;
// one that is not the file's name is no more than a hint.
TEST(FileClaims, AKnownFileNameIsKeptOnce) {
  CFileClaims claims("/out");
  CTextStore& texts = *claims.Texts();
  const StoredText known = texts.Store("Shapes.htm");
  const size_t kept = texts.KeptBytes();
  EXPECT_EQ(claims.Take("Shapes", ".htm", 3, 3, "class", known).name, "Shapes");
  EXPECT_EQ(texts.KeptBytes(), kept);
  // Taken by another level: the file made is "Shapes-2.htm", not the known one.
  EXPECT_EQ(claims.Take("Shapes", ".htm", 4, 4, "member", known).name, "Shapes-2");
  EXPECT_EQ(texts.KeptBytes(), kept + 12);
  claims.Start("/out/Shapes.htm");
  claims.Start("/out/Shapes-2.htm");
  std::vector<std::string> paths;
  claims.AppendStarted(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"/out/Shapes.htm", "/out/Shapes-2.htm"}));
}

}  // namespace
