#pragma once

#include <QLabel>

// A label that shows a value (a station, a size, a folder) under an accessible name that
// says what the value is. Assistive tools read the name followed by the value ("Radio 3:
// Radio Uno"), and the value alone as the label's value; while the label is empty they
// read the name alone.
class ValueLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ValueLabel(QWidget *parent = nullptr);
};
