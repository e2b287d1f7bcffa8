#pragma once

#include <QColor>

// One look on every desktop: the dark player in Qt's own style, with focus and fields that
// can be seen on black.
namespace DesktopLook {

// The border of a text field that does not have the focus.
inline QColor fieldBorder() { return QColor(0x8a, 0x8a, 0x8a); }

// Sets the application's style and palette and starts the focus ring; once per application.
void apply();

} // namespace DesktopLook
