#pragma once
// The header's backup and restore buttons: a whole device into a backup file (".zax") and back.
// With a link the transfer runs page by page (its progress shows on the header bar); without one
// a backup is written from the console's own state and a restore opens the file as a viewer.

#include "presets/ui/PresetServices.h"

#include <QObject>

namespace zax::presets {

class BackupCommandsUi : public QObject {
    Q_OBJECT

public:
    BackupCommandsUi(PresetServices services, QObject* parent = nullptr);

    void backup();
    void restore();

private:
    bool busy();

    PresetServices m_services;
};

} // namespace zax::presets
