#pragma once

#include <QString>

// The sleep timer's texts in the four interface languages, by language row 1..4 as in the
// language table (a row outside it reads Italian).
namespace SleepTimerTexts {

// The submenu of the "Radio" menu.
QString title(int language);
QString off(int language);
// "15 minuti", "15 minutes", ...
QString minutes(int language, int n);

} // namespace SleepTimerTexts
