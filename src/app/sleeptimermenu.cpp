#include "app/sleeptimermenu.h"

#include "app/sleeptimertexts.h"
#include "playback/sleeptimer.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace SleepTimerMenu {

QMenu *build(QMenu *radioMenu, SleepTimer &timer)
{
    radioMenu->addSeparator()->setObjectName(QStringLiteral("NSpegnimento"));
    auto *menu = new QMenu(radioMenu);
    menu->setObjectName(QLatin1String(MenuName));
    menu->menuAction()->setObjectName(QLatin1String(MenuName) + QStringLiteral("_action"));
    radioMenu->addMenu(menu);
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    std::array<int, SleepTimer::Choices.size() + 1> choices{0};
    std::copy(SleepTimer::Choices.cbegin(), SleepTimer::Choices.cend(), choices.begin() + 1);
    for (int minutes : choices) {
        QAction *item = menu->addAction(QString());
        item->setObjectName(QStringLiteral("Spegnimento_%1").arg(minutes));
        item->setData(minutes);
        item->setCheckable(true);
        item->setChecked(minutes == timer.minutes());
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, &timer, [&timer, minutes] { timer.set(minutes); });
    }
    // The timer turns itself off at its end: the menu says so.
    QObject::connect(&timer, &SleepTimer::minutesChanged, menu, [menu](int minutes) {
        for (QAction *item : menu->actions())
            if (item->data().toInt() == minutes)
                item->setChecked(true);
    });
    applyLanguage(menu, 1);
    return menu;
}

void applyLanguage(QMenu *menu, int language)
{
    if (!menu)
        return;
    const QString title = SleepTimerTexts::title(language);
    menu->setTitle(QLatin1Char('&') + title);
    menu->setAccessibleName(title);
    for (QAction *item : menu->actions()) {
        const int minutes = item->data().toInt();
        item->setText(QLatin1Char('&')
                      + (minutes == 0 ? SleepTimerTexts::off(language) : SleepTimerTexts::minutes(language, minutes)));
    }
}

} // namespace SleepTimerMenu
