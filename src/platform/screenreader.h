#pragma once

#include <QDBusConnection>
#include <QVariantMap>

// Whether the desktop's accessibility bus says a screen reader is running: the property
// ScreenReaderEnabled of org.a11y.Status, served by org.a11y.Bus at /org/a11y/bus on the
// session bus.
namespace ScreenReader {

// The answer for the properties read: true when ScreenReaderEnabled is a true boolean.
// Anything else (missing, of another type, only IsEnabled) counts as false.
bool activeIn(const QVariantMap &status);

// Asks `bus`, waiting at most `timeoutMs`. No bus, no such service (it is not started for
// the question) or no answer in time: false.
bool active(const QDBusConnection &bus, int timeoutMs);

} // namespace ScreenReader
