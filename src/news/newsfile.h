#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// "NewsSN.txt": the category the ticker shows ("0" none) and the display time in seconds.
struct NewsFile
{
    static constexpr char FileName[] = "NewsSN.txt";
    static constexpr int DefaultSeconds = 30;

    QString categoryText = QStringLiteral("0");
    int seconds = DefaultSeconds;

    // The category as a number: 0 when the text is not one.
    int category() const;
    // A display time typed or read: a whole number of seconds from 1, otherwise nothing.
    static std::optional<int> secondsIn(const QString &text);
    // The same, 30 when the text holds none.
    static int secondsFrom(const QString &text) { return secondsIn(text).value_or(DefaultSeconds); }

    static NewsFile fromLines(const QStringList &lines);
    static QStringList toLines(int category, int seconds);
};
