#pragma once
// The console's status line: one line of plain text saying what just happened (the link went
// down or came back, a preset was stored or recalled, a transfer ended, an entry was refused),
// shown to the eye and spoken by screen readers.
//
// On AT-SPI, Orca (and readers built the same way) speaks an object of the notification role when
// it becomes showing, and ignores the name changes of an unfocused label. So each announcement
// renames the line (for clients that follow names) and sends it showing again (for the readers
// that speak). Nothing is sent while nothing is announced.

#include <QLabel>

namespace zax::widgets {

class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Shows `message` and has it spoken, also when it is the same text as before (the same thing
    // happened again). An empty message clears the line without a word.
    void announce(const QString& message);
    QString message() const { return text(); }
};

} // namespace zax::widgets
