#pragma once
// The console cover (`imgMask`): while the device locks its parameters and has not accepted the
// administrator password, a picture-less layer lies over the console page, which is disabled
// beneath it, so that every click lands on the cover. A press on the cover (mouse, Space, or an
// assistive client's press action) asks to unlock.
//
// The cover is a sibling of the console page, not a child: a disabled page disables its children,
// and the cover must stay pressable while the page is disabled. It follows the page's geometry and
// visibility (the page is hidden whenever another page is in front).

#include <QAbstractButton>
#include <QPointer>

namespace zax::admin {

class CoverMask : public QAbstractButton {
    Q_OBJECT

public:
    explicit CoverMask(QWidget* consolePage);

    // In front of the console (and the console disabled) or behind it (and the console usable).
    void setLocked(bool locked);
    bool locked() const { return m_locked; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void follow();

    QPointer<QWidget> m_console;
    bool m_locked = false;
};

} // namespace zax::admin
