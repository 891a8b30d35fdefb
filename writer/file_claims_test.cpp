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

  ASSERT_NE(claims.FindUse("/out/A.htm"), nullptr);
  EXPECT_TRUE(claims.FindUse("/out/A.htm")->started);
  EXPECT_EQ(claims.FindUse("/out/D.htm"), nullptr);
  claims.Clear("/other");
  EXPECT_EQ(claims.FindUse("/out/A.htm"), nullptr);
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

}  // namespace
