#include "settings/timetablefile.h"

#include "platform/textfile.h"
#include "settings/timetable.h"

#include <QFile>

#include <algorithm>

namespace TimetableFile {

std::optional<Reading> read(const QString &path, QString &reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    Reading reading;
    const bool bytesCut = bytes.size() > MaxBytes;
    if (bytesCut) {
        // The last line read may be cut short: only whole lines are kept.
        bytes.truncate(bytes.lastIndexOf('\n', MaxBytes - 1) + 1);
        reading.cut = true;
    }
    const qsizetype maxLines = qsizetype(Timetable::MaxEntries) * Timetable::LinesPerEntry;
    for (qsizetype from = 0; from < bytes.size();) {
        if (reading.lines.size() == maxLines) {
            reading.cut = true;
            break;
        }
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        reading.lines << TextFile::decode1252(line.first(std::min<qsizetype>(line.size(), Timetable::MaxTextLength)).toByteArray());
        from = end + 1;
    }
    // An entry whose lines were not all read is not taken: a cut id would be another station.
    if (bytesCut)
        reading.lines.resize(reading.lines.size() - reading.lines.size() % Timetable::LinesPerEntry);
    return reading;
}

QString partlyReadText(int kept)
{
    return QString::fromUtf8("Il file %1 è troppo grande: sono state lette solo le prime %2 emittenti programmate "
                             "(al massimo %3 emittenti, %4 MB). Le altre non sono state caricate e non saranno "
                             "salvate.")
        .arg(QLatin1String(Timetable::FileName))
        .arg(kept)
        .arg(Timetable::MaxEntries)
        .arg(MaxBytes >> 20);
}

QString fullText()
{
    return QString::fromUtf8("Non si possono programmare più di %1 emittenti.").arg(Timetable::MaxEntries);
}

} // namespace TimetableFile
