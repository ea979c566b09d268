#pragma once
// The dialog that links a strip with others: which channels of its side, which fields follow,
// relative or absolute faders, and, where the channels differ in a linked field, whose settings
// they all take now or that each keeps its own (the others follow from the next edit on).

#include "changes/LinkGroups.h"
#include "console/StripLayout.h"
#include "protocol/DeviceModel.h"

#include <QDialog>

#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;

namespace zax::console {

class LinkDialog : public QDialog {
    Q_OBJECT

public:
    // `strip`: the strip the dialog was opened on; its group, if any, is shown for editing.
    // `channels`: how many strips of its side the device has.
    LinkDialog(const changes::LinkGroups& groups, const DeviceModel& model, StripRef strip, int channels,
               QWidget* parent = nullptr);

    // The group as chosen (members, scope, fader mode).
    changes::LinkGroup group() const;
    // The member whose settings the others take now; none: each keeps its own.
    std::optional<int> takeFrom() const;

    // For tests and the keyboard: the controls by channel and field.
    QCheckBox* memberBox(int channel) const;
    QCheckBox* fieldBox(changes::LinkField f) const;
    QRadioButton* relativeButton() const { return m_relative; }
    QComboBox* sourceBox() const { return m_source; }

private:
    // The members or the scope changed: what differs now, whose settings can be taken, and
    // whether the choice can be accepted.
    void update();
    void updateOk();

    const DeviceModel& m_model;
    StripRef m_strip;
    std::map<int, QCheckBox*> m_members;
    std::map<changes::LinkField, QCheckBox*> m_fields;
    QRadioButton* m_relative = nullptr;
    QRadioButton* m_absolute = nullptr;
    QComboBox* m_source = nullptr;
    QLabel* m_differs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace zax::console
