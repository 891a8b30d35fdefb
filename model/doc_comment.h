#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvex {

class ModuleSource;

// The comment that documents a declaration, read the way VB programmers
// write one: the comment lines directly after the declaration and its
// attribute lines (the top of a procedure's body, or of a module's code),
// else the block of comment lines directly above the declaration, else the
// comment at the end of its line. Comment markers and banner lines of only
// punctuation are removed, as are lines that are commented-out code; the
// lines are joined with line ends.
namespace doc_comment {

// The text of a comment line without its marker ("'" or "Rem"), trimmed;
// false when `line` is no comment line.
bool CommentText(std::string_view line, std::string_view& text);

// True for a comment text that reads as a VB statement rather than prose.
bool IsCode(std::string_view text);

// The block of comment lines that starts at `first` (forwards) or ends just
// before `first` (backwards), cleaned and joined; empty without one.
std::string After(const ModuleSource& lines, size_t first);
std::string Above(const ModuleSource& lines, size_t first);

// The comment at the end of a code line, cleaned; empty without one.
std::string EndOfLine(std::string_view line);

// The rule above for a declaration on lines [first, last] whose attribute
// lines end before `next`; `after` false leaves out the comment after it
// (a variable or event has no body of its own).
std::string ForDeclaration(const ModuleSource& lines, size_t first, size_t last, size_t next, bool after);

}  // namespace doc_comment

}  // namespace quorvex
