#include "cli/progress_display.h"

#include "components/text.h"
#include "components/control_chars.h"
#include "cli/terminal.h"

namespace quorvex {

namespace {

// Redrawing more often than this only costs time; the eye sees no more.
constexpr auto kRedrawInterval = std::chrono::milliseconds(40);


}  // namespace

ProgressDisplay::ProgressDisplay(bool draw, std::FILE* out) : draw_(draw), out_(out) {}

ProgressDisplay::~ProgressDisplay() { Clear(); }

void ProgressDisplay::SetStatus(StatusBox box, const std::string& text) {
  boxes_[static_cast<size_t>(box)] = text;
  Draw();
}

void ProgressDisplay::ProcessPendingMessages() {}

// "Documenting classes ... Reader.Area": the group, the item, the part.
std::string ProgressDisplay::Line() const {
  std::string line(text::Trim(boxes_[0]));
  std::string item(text::Trim(boxes_[1]));
  std::string part(text::Trim(boxes_[2]));
  if (!item.empty()) line += (line.empty() ? "" : " ") + item;
  if (!part.empty()) line += (item.empty() ? " " : ".") + part;
  std::string count(text::Trim(boxes_[3]));
  if (!count.empty()) line = "[" + count + "] " + line;
  // The texts come from the project (its title, item names): a control
  // character in them, such as an escape, must not reach the terminal.
  return ReplaceControlChars(line, '?');
}

void ProgressDisplay::Draw() {
  if (!draw_) return;
  auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  std::string line = Line();
  size_t width = TerminalWidth(out_) - 1;
  if (text::CharCount(line) > width) line = std::string(text::LeftChars(line, width));
  std::fprintf(out_, "\r\033[K%s", line.c_str());
  std::fflush(out_);
  shown_ = true;
}

void ProgressDisplay::Clear() {
  if (!draw_ || !shown_) return;
  std::fprintf(out_, "\r\033[K");
  std::fflush(out_);
  shown_ = false;
}

}  // namespace quorvex
