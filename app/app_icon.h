#pragma once

#include <QIcon>

// The program's own icon, drawn from its SVG resource at the usual sizes.
QIcon AppIcon();
