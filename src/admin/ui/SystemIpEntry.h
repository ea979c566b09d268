#pragma once
// The device address entry of the system page: four decimal fields with dots between them, each
// refusing what could not become 0…255. Typing a dot or a third digit moves on to the next field,
// Backspace in an empty field goes back. Its text is the dotted address with each field written
// as its value; an empty field stays empty, so that the text does not pass the page's check.

#include <QWidget>

#include <array>

class QLineEdit;

namespace zax::admin {

class SystemIpEntry : public QWidget {
    Q_OBJECT

public:
    explicit SystemIpEntry(QWidget* parent = nullptr);

    QString text() const;
    // Fills the fields from a dotted text (programmatic: sends nothing).
    void setText(const QString& dotted);
    QLineEdit* field(int i) const { return m_fields.at(static_cast<std::size_t>(i)); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::array<QLineEdit*, 4> m_fields{};
};

} // namespace zax::admin
