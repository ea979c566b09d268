#pragma once
// Setters that stay silent when nothing changes. Qt sends an accessibility event for every
// accessible description or memo text it is given, equal or not; the device's status arrives every
// second with mostly the same readings, and a screen reader would hear each of them again.

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

namespace zax::widgets {

inline void setDescriptionIfChanged(QWidget* w, const QString& description)
{
    if (w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

// The memo keeps its scroll position: nothing is replaced when the text is the same.
inline void setPlainTextIfChanged(QPlainTextEdit* memo, const QString& text)
{
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

} // namespace zax::widgets
