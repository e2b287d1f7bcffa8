#pragma once

#include <QString>

// The song on air as a station's player page shows it: text from outside, made plain and
// short before it goes anywhere.
namespace OnAirTitle {

inline constexpr int MaxLength = 256;

// Control characters and direction overrides are dropped (line breaks and tabs become
// blanks), runs of blanks become one, the ends are trimmed, and the text is cut to
// MaxLength characters without splitting a character in two.
QString clean(const QString &text);

// True when `address` is a page of one of the station service's mirrors (`mirrorHosts`,
// each host[:port]); only such pages are asked for the song on air.
bool fromMirror(const QString &address, const QStringList &mirrorHosts);

} // namespace OnAirTitle
