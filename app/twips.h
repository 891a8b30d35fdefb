#pragma once

#include <QRect>
#include <QtGlobal>

namespace quorvex {

// Window layouts are given in twips (1/1440 inch); the screen's logical DPI
// turns them into pixels (15 twips a pixel at 96 DPI).
inline int TwipsToPixels(int twips, qreal dpi) { return qRound(twips * dpi / 1440.0); }

// A rectangle given as left, top, width and height in twips.
inline QRect TwipsRect(int left, int top, int width, int height, qreal dpiX, qreal dpiY) {
  return QRect(TwipsToPixels(left, dpiX), TwipsToPixels(top, dpiY), TwipsToPixels(width, dpiX),
               TwipsToPixels(height, dpiY));
}

}  // namespace quorvex
