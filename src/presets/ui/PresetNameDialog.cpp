/*
 * Builds the rename dialog: a prompt tied to a line edit holding the current name, a limit label
 * and OK/Cancel buttons. name() returns the edit text as typed, uncut. showLimit runs once at
 * construction and again on each text change, encoding the text with platform::toDevice and
 * counting its bytes against kPresetNameBytes.
 */
#include "presets/ui/PresetNameDialog.h"

#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zax::presets {

PresetNameDialog::PresetNameDialog(int preset, const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName("dlgPresetName");
    setWindowTitle(tr("修改名称"));
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(tr("Preset %1 的新名称：").arg(preset), this);
    m_prompt->setObjectName("lblPresetNamePrompt");
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName("edtPresetName");
    // Selecting everything lets the first keystroke replace the old name.
    m_edit->selectAll();
    // Ties the prompt to the field it describes.
    m_prompt->setBuddy(m_edit);
    m_limit = new QLabel(this);
    m_limit->setObjectName("lblPresetNameLimit");
    // Plain text keeps a name containing markup characters from being rendered as markup.
    m_limit->setTextFormat(Qt::PlainText);
    m_edit->setAccessibleName(tr("Preset %1 的名称").arg(preset));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(m_limit);
    layout->addWidget(buttons);
    // The limit is the device's, in bytes of its code page: a Chinese character takes two.
    connect(m_edit, &QLineEdit::textChanged, this, &PresetNameDialog::showLimit);
    // Shows the count for the starting name before any edit.
    showLimit();
}

QString PresetNameDialog::name() const
{
    return m_edit->text();
}

void PresetNameDialog::showLimit()
{
    const std::string bytes = platform::toDevice(m_edit->text());
    const int used = static_cast<int>(bytes.size());
    QString text = tr("已用 %1 / %2 字节；设备最多保存 %2 字节（一个汉字占 2 字节）").arg(used).arg(kPresetNameBytes);
    // For example nine Chinese characters take 18 bytes, over the 16 kept, so a second line shows
    // the part the device keeps.
    if (used > kPresetNameBytes) {
        // The kept part is cutText's result decoded back, so the user sees exactly what survives
        // the cut.
        const QString kept = platform::fromDevice(cutText(bytes, kPresetNameBytes));
        text += "\n" + tr("设备保存为：%1").arg(kept);
    }
    m_limit->setText(text);
    // Read with the field, as its description, so that a screen reader hears the limit too.
    m_edit->setAccessibleDescription(text);
}

} // namespace zax::presets
