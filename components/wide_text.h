#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// UTF-8 and the UTF-16 of Windows' wide functions, for the Windows
// implementations of the components: paths, arguments and console text.
namespace wide {

// Bytes that are no UTF-8 become U+FFFD.
std::wstring FromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
// The system's message for the error code `error` (GetLastError), in UTF-8.
std::string ErrorText(unsigned long error);

}  // namespace wide

}  // namespace quorvex
