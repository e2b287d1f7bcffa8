#pragma once

class QWidget;

// Return or Enter on a push button of `window` presses that button, whether or not it is
// the window's default button; Return on any other control still goes to the default
// button, if the window has one. Covers the buttons `window` holds when it is called.
void pressButtonsOnReturn(QWidget *window);
