#pragma once
// The box that renames a preset: caption "修改名称", a prompt naming the preset, the current name
// to edit, and the device's limit shown beside a count of what the name takes of it, so that the
// user sees before pressing OK which part of a long name the device will keep.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zax::presets {

class PresetNameDialog : public QDialog {
    Q_OBJECT

public:
    PresetNameDialog(int preset, const QString& name, QWidget* parent = nullptr);

    QString name() const;
    QLabel* prompt() const { return m_prompt; }
    QLabel* limit() const { return m_limit; }
    QLineEdit* edit() const { return m_edit; }

private:
    void showLimit();

    QLabel* m_prompt = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_limit = nullptr;
};

// The bytes the device keeps of a preset name.
inline constexpr int kPresetNameBytes = 16;

} // namespace zax::presets
