#pragma once

class QMainWindow;
class QMenu;
class QMenuBar;
struct Endpoints;

// The main window's menu bar MainMenu1 with its seven menus, and the tray menu
// PopupMenu1. Items are found later by their component names; their texts are the Italian
// design texts until a language is applied.
namespace MainMenu {

// F10 opens the first menu shown on the bar, as on every desktop.
void build(QMainWindow *window, const Endpoints &endpoints);
// Alt plus a letter opens each menu of the bar: every title is marked at the first of its
// letters that no title before it took ("?", with no letter, at its sign). A mark already
// there is taken out first, so this runs again after every change of the titles.
void markMnemonics(QMenuBar *bar);
QMenu *buildTrayMenu(QMainWindow *window);

} // namespace MainMenu
