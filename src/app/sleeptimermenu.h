#pragma once

class QMenu;
class SleepTimer;

// The sleep timer's submenu at the end of the "Radio" menu: off, 15, 30, 45, 60 or 90
// minutes, one of them checked. Each entry is marked for its key: the title and "off" at
// their first letter, the minutes at their first digit.
namespace SleepTimerMenu {

inline constexpr char MenuName[] = "Spegnimentoautomatico1";

QMenu *build(QMenu *radioMenu, SleepTimer &timer);
// The texts of language row `language` (1..4).
void applyLanguage(QMenu *menu, int language);

} // namespace SleepTimerMenu
