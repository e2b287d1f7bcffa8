// Figures for the timetable: reading a file (the largest timetable kept, and 16 MiB of
// one-letter lines), sorting, one tick of the timer, and the dialog's grid taking the whole
// timetable. Prints figures only; nothing fails on them.
//
//   QT_QPA_PLATFORM=offscreen sintonia-timetable-bench [entries] [repetitions]

#include "platform/textfile.h"
#include "settings/timetable.h"
#include "settings/timetablefile.h"
#include "settings/timetablemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QStringList timetableFile(int entries)
{
    QRandomGenerator random(42);
    QStringList lines;
    for (int i = 0; i < entries; ++i) {
        const QTime time(random.bounded(24), random.bounded(60));
        lines << TimeEntry::displayText(time) << TimeEntry::key(time) << QString::number(1000 + i)
              << QStringLiteral("Station %1").arg(i) << QStringLiteral("S%1").arg(i);
    }
    return lines;
}

template <typename F> double bestMs(int repetitions, F &&work)
{
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// The peak resident size since the last reset, in MB; the reset makes the next figure
// that of the work that follows it alone (on top of what the process already holds).
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Reads `path` as the program does at every opening of the options dialog.
Timetable readTimetable(const QString &path, bool *cut = nullptr)
{
    QString reason;
    Timetable timetable;
    const std::optional<TimetableFile::Reading> reading = TimetableFile::read(path, reason);
    const bool whole = reading && timetable.load(reading->lines) && !reading->cut;
    if (cut)
        *cut = !whole;
    return timetable;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : Timetable::MaxEntries;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 20;

    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(Timetable::FileName));

    // 16 MiB of "a" lines: one entry for every five lines, were there no bounds.
    {
        QFile hostile(path);
        hostile.open(QIODevice::WriteOnly);
        hostile.write(QByteArray("a\n").repeated(8 << 20));
    }
    const double before = residentMb();
    resetPeak();
    bool cut = false;
    int kept = 0;
    const double hostileMs = bestMs(1, [&] { kept = readTimetable(path, &cut).rowCount(); });
    const double hostilePeak = peakMb() - before;
    const double hostileBest = bestMs(repetitions, [&] { readTimetable(path); });

    // Lines as long as a text is kept, up to the bytes read: the most text a reading holds.
    {
        QFile longLines(path);
        longLines.open(QIODevice::WriteOnly);
        longLines.write((QByteArray(Timetable::MaxTextLength, 'x') + "\r\n").repeated(9000));
    }
    const double beforeLong = residentMb();
    resetPeak();
    const double longMs = bestMs(1, [&] { readTimetable(path); });
    const double longPeak = peakMb() - beforeLong;

    TextFile::writeLines(path, timetableFile(entries));
    Timetable timetable;
    const double load = bestMs(repetitions, [&] { timetable = readTimetable(path); });
    const double sort = bestMs(repetitions, [&] {
        timetable = readTimetable(path);
        timetable.sort();
    }) - load;
    int due = 0;
    const double tick = bestMs(repetitions, [&] { due = int(timetable.dueRows(QStringLiteral("1230")).size()); });
    const double save = bestMs(repetitions, [&] { TextFile::writeLines(path, timetable.save()); });

    TimetableModel model(timetable, TimetableModel::Layout::Visible);
    QTableView view;
    view.setModel(&model);
    view.resize(363, 300);
    view.show();
    const double grid = bestMs(repetitions, [&] {
        model.reload();
        QCoreApplication::processEvents();
    });

    std::printf("16 MiB of one-letter lines (at most %lld bytes read)\n", static_cast<long long>(TimetableFile::MaxBytes));
    std::printf("  read:               %8.2f ms first, %.2f ms best; %d entries kept%s\n", hostileMs, hostileBest,
                kept, cut ? ", the rest left out" : "");
    std::printf("  peak memory added:  %8.1f MB\n", hostilePeak);
    std::printf("9000 lines of %d characters\n", Timetable::MaxTextLength);
    std::printf("  read:               %8.2f ms\n", longMs);
    std::printf("  peak memory added:  %8.1f MB\n", longPeak);
    std::printf("timetable of %d entries (at most %d kept), best of %d runs\n", entries, Timetable::MaxEntries,
                repetitions);
    std::printf("  load from file:     %8.2f ms (%d entries)\n", load, timetable.rowCount());
    std::printf("  sort:               %8.2f ms\n", sort);
    std::printf("  tick (%3d due):     %8.3f ms\n", due, tick);
    std::printf("  save to file:       %8.2f ms\n", save);
    std::printf("  grid shows it all:  %8.2f ms\n", grid);
    return 0;
}
