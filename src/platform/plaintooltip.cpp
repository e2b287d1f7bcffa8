#include "platform/plaintooltip.h"

#include <QStringList>
#include <QTextDocument>

#include <algorithm>

QString plainToolTip(const QString &text)
{
    // Qt looks for markup in the first line only; a later line may carry it as well.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const bool markup = std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return Qt::mightBeRichText(line);
    });
    if (!markup)
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
