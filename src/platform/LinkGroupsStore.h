#pragma once
// The linked channels of each device in ZAX.ini (section links), and their export to and import
// from a small JSON file of their own.

#include "changes/ChannelLinker.h"
#include "changes/LinkGroups.h"
#include "platform/AppSettings.h"

#include <QByteArray>
#include <QString>

namespace zax::platform {

class SettingsLinkStore : public changes::LinkStore {
public:
    explicit SettingsLinkStore(AppSettings& settings) : m_settings(settings) {}
    // A text in the file that cannot be read gives no groups (and is left in the file until the
    // device's groups are next saved).
    changes::LinkGroups load(const std::string& device) override;
    void save(const std::string& device, const changes::LinkGroups& groups) override;

private:
    AppSettings& m_settings;
};

// {"format": "zax-links", "version": 1, "device": "00:1A:2B:3C:4D:5E",
//  "groups": [{"side": "output", "channels": [1, 2], "scope": ["eq", "fader"],
//              "fader": "relative", "offsets_db": [0, -3]}]}
QByteArray linkGroupsToJson(const changes::LinkGroups& groups, const QString& mac);

struct LinkGroupsFile {
    changes::LinkGroups groups;
    QString mac;   // the device the file was written for, as written; may be empty
    QString error; // empty when read
};
// Refuses anything but a file of this format with a reason, never reading past it.
LinkGroupsFile linkGroupsFromJson(const QByteArray& json);

} // namespace zax::platform
