#include "app/sleeptimertexts.h"

namespace SleepTimerTexts {

namespace {

struct Row
{
    const char16_t *title;
    const char16_t *off;
    const char16_t *minutes; // %1: the number
};

// Italian, English, French, Spanish: the rows of the language table.
constexpr Row Rows[] = {
    {u"Spegnimento automatico", u"Disattivato", u"%1 minuti"},
    {u"Sleep timer", u"Off", u"%1 minutes"},
    {u"Arrêt programmé", u"Désactivé", u"%1 minutes"},
    {u"Apagado automático", u"Desactivado", u"%1 minutos"},
};

const Row &row(int language)
{
    return Rows[language >= 1 && language <= 4 ? language - 1 : 0];
}

} // namespace

QString title(int language)
{
    return QString::fromUtf16(row(language).title);
}

QString off(int language)
{
    return QString::fromUtf16(row(language).off);
}

QString minutes(int language, int n)
{
    return QString::fromUtf16(row(language).minutes).arg(n);
}

} // namespace SleepTimerTexts
