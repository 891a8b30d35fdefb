#include "components/decoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

using namespace quorvex;

namespace {

std::vector<std::string> Lines(std::string_view bytes) {
  decoding::TextLines lines;
  lines.LoadBytes(bytes);
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.Count(); ++i) out.emplace_back(lines[i]);
  return out;
}

using V = std::vector<std::string>;

TEST(Decoding, LineEnds) {
  struct Case {
    std::string bytes;
    V lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR
      {"\r\n", {""}},
      {"a\r\r\n", {"a", ""}},
      // Lines longer than the sixteen bytes searched at a time.
      {std::string(20, 'a') + "\r\n" + std::string(15, 'b') + "\r" + std::string(16, 'c') + "\n" + std::string(33, 'd'),
       {std::string(20, 'a'), std::string(15, 'b'), std::string(16, 'c'), std::string(33, 'd')}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.bytes;
  // Line ends at every place of the sixteen-byte blocks, a CRLF across two
  // of them included, against a plain byte-by-byte split.
  auto plainSplit = [](const std::string& t) {
    V out;
    std::string line;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != '\r' && t[i] != '\n') {
        line += t[i];
        continue;
      }
      out.push_back(line);
      line.clear();
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    }
    if (!line.empty()) out.push_back(line);
    return out;
  };
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string t(random() % 70, 'a');
    for (char& c : t) c = "ab\r\n"[random() % 4];
    EXPECT_EQ(Lines(t), plainSplit(t)) << round;
  }
}

TEST(Decoding, FindLineEndSeesAnEndAtEveryOffset) {
  for (char end : {'\r', '\n'}) {
    for (size_t at = 0; at < 40; ++at) {
      std::string text(40, 'x');
      text[at] = end;
      EXPECT_EQ(decoding::FindLineEnd(text, 0), at) << at;
      EXPECT_EQ(decoding::FindLineEnd(text, at), at) << at;
      EXPECT_EQ(decoding::FindLineEnd(text, at + 1), text.size()) << at;
    }
  }
  EXPECT_EQ(decoding::FindLineEnd("", 0), 0u);
}

TEST(Decoding, ByteOrderMarksAndEncodings) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFTitle", "Title"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "Größe"},                               // valid UTF-8 stays
      {"Gr\xF6\xDF" "e \x80", "Größe €"},                                 // Windows-1252
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined bytes
      {"\x93q\x94 \xC3\xA4", "“q” Ã¤"},                                  // one bad byte: all 1252
      {std::string("\xFF\xFE" "a\0\xE4\0\xAC\x20", 8), "aä€"},           // UTF-16LE
      {std::string("\xFE\xFF\0a\0\xE4", 6), "aä"},                       // UTF-16BE
      {std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE", 8), "a😀"},         // surrogate pair
      {std::string("\xFF\xFE" "a\0\x00\xDC" "b\0", 8), "a\xEF\xBF\xBD" "b"},  // lone low surrogate
      {std::string("\xFF\xFE" "a\0b", 5), "a"},                           // odd last byte
      {"\xEF\xBB\xBF\xE4", "ä"},                                          // mark, then 1252
      {"\xC0\xAF", "À¯"},                                                 // overlong form is no UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decoding::ToUtf8(c.bytes), c.utf8) << c.bytes;
    std::string inPlace = c.bytes;
    decoding::DecodeInPlace(inPlace);
    EXPECT_EQ(inPlace, c.utf8) << c.bytes;
  }
}

TEST(Decoding, OneTextLinesServesFileAfterFile) {
  quorvex_test::TempDir dir;
  struct Case {
    std::string bytes;
    V lines;
  };
  const Case cases[] = {
      {"first line\r\nsecond line\r\nthird line\r\n", {"first line", "second line", "third line"}},
      {"\xEF\xBB\xBF" "a\nb", {"a", "b"}},
      {"Gr\xF6\xDF" "e\r", {"Größe"}},
      {std::string("\xFF\xFE" "x\0\n\0", 6), {"x"}},
      {"", {}},
      {"\n\n\n", {"", "", ""}},
  };
  // Files around the size up to which a file goes through a reused buffer,
  // each followed by a shorter one, so that a leftover would show.
  auto big = [](size_t lineCount) {
    Case c;
    for (size_t i = 0; i < lineCount; ++i) {
      c.bytes += "Line " + std::to_string(i) + " \xE4\r\n";
      c.lines.push_back("Line " + std::to_string(i) + " ä");
    }
    return c;
  };
  std::vector<Case> all;
  for (size_t lineCount : {size_t{90000}, size_t{70000}, size_t{100}, size_t{75000}}) {
    all.push_back(big(lineCount));
    all.push_back(cases[0]);
  }
  all.insert(all.end(), std::begin(cases), std::end(cases));
  decoding::TextLines lines;
  for (const auto& c : all) {
    quorvex_test::WriteFile(dir / "f.cls", c.bytes);
    ASSERT_TRUE(lines.Load(dir / "f.cls"));
    V got;
    for (size_t i = 0; i < lines.Count(); ++i) got.emplace_back(lines[i]);
    EXPECT_EQ(got, c.lines) << c.bytes.substr(0, 80);
    std::string taken = c.bytes;
    lines.LoadBytes(std::move(taken));
    got.clear();
    for (size_t i = 0; i < lines.Count(); ++i) got.emplace_back(lines[i]);
    EXPECT_EQ(got, c.lines) << "taken over: " << c.bytes.substr(0, 80);
  }
  EXPECT_FALSE(lines.Load(dir / "missing.cls"));
  EXPECT_EQ(lines.Count(), 0u);
}

TEST(Decoding, Utf16LinesAreSplitAfterDecoding) {
  std::string bytes("\xFF\xFE" "a\0\r\0\n\0b\0", 10);
  EXPECT_EQ(Lines(bytes), (V{"a", "b"}));
}

// Against a plain search, over texts made of the letters searched for in
// both cases, the bytes one case bit away from them, blanks, line ends
// and bytes outside ASCII, at every offset around the sixteen-byte steps.
TEST(Decoding, LettersAreFoundWithLetterCaseIgnored) {
  const std::string alphabet = "tTyYpPeE@`[{ \n\xC9\xE9nNuUmM";
  auto plain = [](std::string_view text, std::string_view letters, size_t from) -> size_t {
    for (size_t i = from; i + letters.size() <= text.size(); ++i) {
      size_t j = 0;
      while (j < letters.size() && std::tolower(static_cast<unsigned char>(text[i + j])) ==
                                       std::tolower(static_cast<unsigned char>(letters[j])) &&
             static_cast<unsigned char>(text[i + j]) < 0x80)
        ++j;
      if (j == letters.size()) return i;
    }
    return std::string_view::npos;
  };
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    std::string text(random() % 70, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    for (std::string_view letters : {"Type", "Enum", "ty", "e", "TypeE"}) {
      const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
      ASSERT_EQ(decoding::FindLettersNoCase(text, letters, from), plain(text, letters, from))
          << text << " / " << letters << " from " << from;
    }
  }
  EXPECT_EQ(decoding::FindLettersNoCase(std::string(40, ' ') + "tYPE", "Type", 0), 40u);
}

TEST(Decoding, ReadsOnlyRegularFiles) {
  quorvex_test::TempDir dir;
  std::string bytes = "x";
  EXPECT_FALSE(decoding::ReadFileBytes(dir.str(), bytes));  // a folder
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(decoding::ReadFileBytes(dir / "missing.cls", bytes));
  EXPECT_FALSE(decoding::ReadFileBytes("", bytes));
  quorvex_test::WriteFile(dir / "f.cls", std::string("a\0b", 3));
  ASSERT_TRUE(decoding::ReadFileBytes(dir / "f.cls", bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  // Whole, at every size around the read's own piece, larger and smaller in
  // turn into the same string.
  for (size_t size : {size_t{65536}, size_t{300001}, size_t{1}, size_t{65537}, size_t{0}, size_t{65535}}) {
    std::string content(size, 'x');
    for (size_t i = 0; i < size; i += 97) content[i] = static_cast<char>('a' + i % 26);
    quorvex_test::WriteFile(dir / "g.cls", content);
    ASSERT_TRUE(decoding::ReadFileBytes(dir / "g.cls", bytes)) << size;
    EXPECT_EQ(bytes, content) << size;
  }
}

// Reads through the thread's buffer give each file whole, larger and
// smaller in turn (beyond the size the buffer is kept at too), and a read
// made while another holds the buffer leaves the other's bytes alone.
TEST(Decoding, ReusedReadsKeepEachFileWhole) {
  quorvex_test::TempDir dir;
  auto content = [](size_t size, char seed) {
    std::string bytes(size, seed);
    for (size_t i = 0; i < size; i += 101) bytes[i] = static_cast<char>('a' + (i + seed) % 26);
    return bytes;
  };
  for (size_t size : {size_t{3000000}, size_t{10}, size_t{1048577}, size_t{0}, size_t{65536}}) {
    const std::string expected = content(size, 'x');
    quorvex_test::WriteFile(dir / "g.cls", expected);
    const decoding::ReusedRead read(dir / "g.cls");
    ASSERT_TRUE(read.Ok()) << size;
    EXPECT_EQ(read.Bytes(), expected) << size;
  }
  const std::string outer = content(5000, 'o'), inner = content(9000, 'i');
  quorvex_test::WriteFile(dir / "outer.cls", outer);
  quorvex_test::WriteFile(dir / "inner.cls", inner);
  const decoding::ReusedRead first(dir / "outer.cls");
  {
    const decoding::ReusedRead second(dir / "inner.cls");
    decoding::TextLines lines;  // a load meanwhile, as a scan may make
    ASSERT_TRUE(lines.Load(dir / "inner.cls"));
    EXPECT_EQ(second.Bytes(), inner);
  }
  EXPECT_EQ(first.Bytes(), outer);

  std::string why;
  const decoding::ReusedRead missing(dir / "missing.cls", &why);
  EXPECT_FALSE(missing.Ok());
  EXPECT_TRUE(missing.Bytes().empty());
  EXPECT_FALSE(why.empty());
}

TEST(Decoding, HeadLinesEqualTheFirstLinesOfTheWholeFile) {
  std::string longLine(10000, 'x');
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\r\n";
  const std::string contents[] = {
      many,
      "a\nb\rc\r\nd",
      "",
      "only",
      longLine + "\r\n" + longLine + "\r\n" + many,
      "Attribute VB_Description = \"Gr\xF6\xDF" "e\"\r\n" + many,  // Windows-1252 in the head
      many + "Gr\xF6\xDF" "e\r\n",                                // ... only below it
      many + "\xC3\xA4\r\n",
      std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10),
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nx",
  };
  quorvex_test::TempDir dir;
  for (const auto& content : contents) {
    quorvex_test::WriteFile(dir / "f.cls", content);
    decoding::TextLines whole, head;
    ASSERT_TRUE(whole.Load(dir / "f.cls"));
    ASSERT_TRUE(head.LoadHead(dir / "f.cls", 20));
    ASSERT_EQ(head.Count(), std::min<size_t>(whole.Count(), 20)) << content.substr(0, 40);
    for (size_t i = 0; i < head.Count(); ++i) EXPECT_EQ(head[i], whole[i]) << i;
  }
  decoding::TextLines missing;
  EXPECT_FALSE(missing.LoadHead(dir / "none.cls", 20));
}

}  // namespace
