#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reading "Progrvtg.txt" at a bounded cost whatever the file holds: at most MaxBytes bytes
// are read and at most the lines of Timetable::MaxEntries entries are made of them.
namespace TimetableFile {

inline constexpr qint64 MaxBytes = 8 << 20;

struct Reading
{
    QStringList lines;
    // The file holds more than these lines: the entries that follow were left out. When
    // the read stopped inside an entry, that entry is left out too.
    bool cut = false;
};

// Nothing when the file cannot be read, with the system's description in `reason`.
std::optional<Reading> read(const QString &path, QString &reason);

// What the user is told when entries were left out; `kept` entries were read.
QString partlyReadText(int kept);
// What the user is told when the timetable is full.
QString fullText();

} // namespace TimetableFile
