#include "playback/onairtitle.h"

#include <QStringList>
#include <QUrl>

namespace OnAirTitle {

namespace {

bool dropped(char32_t c)
{
    // The direction marks, embeddings, overrides and isolates would turn the text around
    // the names shown next to it; the byte-order mark shows nothing.
    return (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0xFEFF;
}

} // namespace

QString clean(const QString &text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), MaxLength));
    bool blank = true; // no blank at the start
    for (qsizetype i = 0; i < text.size() && out.size() < MaxLength; ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        } else if (QChar::isSurrogate(c)) {
            continue; // half a character
        }
        const bool space = QChar::isSpace(c) || c == '\t' || c == '\n' || c == '\r';
        if (!space && (QChar::category(c) == QChar::Other_Control || dropped(c)))
            continue;
        if (space) {
            if (!blank)
                out += QLatin1Char(' ');
            blank = true;
        } else {
            if (out.size() + units > MaxLength)
                break;
            out += text.mid(i, units);
            blank = false;
        }
        i += units - 1;
    }
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

bool fromMirror(const QString &address, const QStringList &mirrorHosts)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    const int port = url.port(80);
    for (const QString &mirror : mirrorHosts) {
        const QUrl parsed(QStringLiteral("http://") + mirror);
        if (parsed.isValid() && parsed.host().toLower() == host && parsed.port(80) == port)
            return true;
    }
    return false;
}

} // namespace OnAirTitle
