#pragma once

#include <QIcon>

namespace quorvex {

// The program's own icon, drawn from its SVG resource at the usual sizes.
QIcon AppIcon();

}  // namespace quorvex
