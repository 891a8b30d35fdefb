#include "components/charset.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvex;

namespace {

using Stop = ICharsetConverter::Stop;

std::string Bytes(const char* s, size_t n) { return std::string(s, n); }

// The same table runs on every platform: the bytes are what iconv gives on
// Linux, so a Windows build that passes writes the same files.
TEST(Charset, UnicodeAndCodePagesGiveTheSameBytesEverywhere) {
  struct Row {
    const char* to;
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      {"WINDOWS-1252", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", "Gr\xF6\xDF" "e \x80 \x93q\x94"},
      {"cp1252", "\xC3\xA9", "\xE9"},
      {"ISO-8859-1", "\xC3\xBF", "\xFF"},
      {"ISO-8859-15", "\xE2\x82\xAC", "\xA4"},
      {"CP850", "\xC3\xA4", "\x84"},
      {"KOI8-R", "\xD0\x96", "\xF6"},
      {"UTF-16LE", "a\xE2\x82\xAC", Bytes("a\0\xAC\x20", 4)},
      {"UTF-16BE", "a\xF0\x9F\x98\x80", Bytes("\0a\xD8\x3D\xDE\x00", 6)},
      {"UTF-16", "a", Bytes("\xFF\xFE" "a\0", 4)},
      {"UTF-32LE", "\xE2\x82\xAC", Bytes("\xAC\x20\0\0", 4)},
      {"UTF-8", "\xE2\x82\xAC", "\xE2\x82\xAC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    auto converter = OpenCharsetConverter(row.to, "UTF-8");
    ASSERT_TRUE(converter);
    std::string_view in = row.in;
    std::string out;
    EXPECT_EQ(converter->Convert(in, out), Stop::Done);
    EXPECT_EQ(out, row.out);
    EXPECT_TRUE(in.empty());
  }
}

// No look-alike is put in a missing character's place: the conversion stops
// there, so the caller writes "?" as it does on every platform.
TEST(Charset, StopsAtACharacterTheCodePageLacks) {
  struct Row {
    const char* to;
    std::string in;
    std::string before;  // converted up to the stop
    size_t left;         // input bytes left from the character that stopped it
  };
  const Row rows[] = {
      {"WINDOWS-1252", "a\xC4\x80z", "a", 3},       // Ā has no Windows-1252 byte (best fit would give "A")
      {"ASCII", "caf\xC3\xA9", "caf", 2},           // é (best fit would give "e")
      {"ISO-8859-1", "x\xE2\x82\xAC", "x", 3},      // €
      {"WINDOWS-1252", "ok\xFF" "z", "ok", 2},      // a byte that is no UTF-8
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to + (" " + row.in));
    auto converter = OpenCharsetConverter(row.to, "UTF-8");
    ASSERT_TRUE(converter);
    std::string_view in = row.in;
    std::string out;
    EXPECT_EQ(converter->Convert(in, out), Stop::Invalid);
    EXPECT_EQ(out, row.before);
    EXPECT_EQ(in.size(), row.left);
  }
}

TEST(Charset, ReadsCodePagesAndUtf16IntoUtf8) {
  auto cp1252 = OpenCharsetConverter("UTF-8", "WINDOWS-1252");
  ASSERT_TRUE(cp1252);
  std::string_view in = "\x80\x9F\xE4";
  std::string out;
  EXPECT_EQ(cp1252->Convert(in, out), Stop::Done);
  EXPECT_EQ(out, "\xE2\x82\xAC\xC5\xB8\xC3\xA4");  // € Ÿ ä

  struct Row {
    std::string in;
    Stop stop;
    std::string out;
    size_t left;
  };
  const Row rows[] = {
      {Bytes("a\0\x3D\xD8\x00\xDE", 6), Stop::Done, "a\xF0\x9F\x98\x80", 0},  // a pair
      {Bytes("a\0\x00\xDE" "b\0", 6), Stop::Invalid, "a", 4},                  // a lone low surrogate
      {Bytes("a\0\x3D\xD8" "b\0", 6), Stop::Invalid, "a", 4},                  // a pair broken off
      {Bytes("a\0\x3D\xD8", 4), Stop::Incomplete, "a", 2},                     // a pair cut at the end
      {Bytes("a\0b", 3), Stop::Incomplete, "a", 1},                            // an odd last byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    auto utf16 = OpenCharsetConverter("UTF-8", "UTF-16LE");
    ASSERT_TRUE(utf16);
    std::string_view bytes = row.in;
    std::string text;
    EXPECT_EQ(utf16->Convert(bytes, text), row.stop);
    EXPECT_EQ(text, row.out);
    EXPECT_EQ(bytes.size(), row.left);
  }
}

TEST(Charset, UnknownNamesOpenNothing) {
  EXPECT_FALSE(OpenCharsetConverter("NO-SUCH-CODE", "UTF-8"));
  EXPECT_FALSE(OpenCharsetConverter("UTF-8", "NO-SUCH-CODE"));
  EXPECT_FALSE(OpenCharsetConverter("windows-99999", "UTF-8"));
}

TEST(Charset, TheByteOrderMarkIsWrittenOnceAtTheStart) {
  auto converter = OpenCharsetConverter("UTF-16", "UTF-8");
  ASSERT_TRUE(converter);
  std::string out;
  std::string_view a = "a", b = "b";
  converter->Convert(a, out);
  converter->Convert(b, out);
  EXPECT_EQ(out, Bytes("\xFF\xFE" "a\0b\0", 6));
}

}  // namespace
