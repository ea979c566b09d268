/*
 * Keeps each device's link groups as text in the settings, and moves them to and from a JSON file
 * of their own. The store's load and save go through the groups' own text form. linkGroupsToJson
 * and linkGroupsFromJson write and read a versioned JSON object whose "format" and "version" must
 * match the constants below. The reader checks the groups in file order and stops at the first
 * problem, naming it with the 1-based group number. Groups that pass its checks are handed to
 * LinkGroups::add, which may still refuse them.
 */
#include "platform/LinkGroupsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zax::platform {

namespace {
// The reader refuses any other version, so a change to the JSON layout needs a new number here.
constexpr int kFormatVersion = 1;
const QString kFormat = QStringLiteral("zax-links");
} // namespace

changes::LinkGroups SettingsLinkStore::load(const std::string& device)
{
    // Only the groups of the parsed text are returned; anything else fromText reports is dropped.
    return changes::LinkGroups::fromText(m_settings.linkGroups(QString::fromStdString(device)).toStdString()).groups;
}

void SettingsLinkStore::save(const std::string& device, const changes::LinkGroups& groups)
{
    m_settings.setLinkGroups(QString::fromStdString(device), QString::fromStdString(groups.toText()));
    // sync writes the settings out now rather than at a moment the settings object picks.
    m_settings.sync();
}

QByteArray linkGroupsToJson(const changes::LinkGroups& groups, const QString& mac)
{
    QJsonArray list;
    for (const changes::LinkGroup& g : groups.groups()) {
        QJsonArray channels, scope, offsets;
        for (int ch : g.channels)
            channels.append(ch);
        // Scope names are written in the order of kLinkFields, not in the order they were added.
        for (changes::LinkField f : changes::kLinkFields)
            if (g.scope.has(f))
                scope.append(QString::fromUtf8(changes::linkFieldName(f).data(), static_cast<qsizetype>(changes::linkFieldName(f).size())));
        QJsonObject o{{"side", QString::fromUtf8(changes::sideName(g.side).data())},
                      {"channels", channels},
                      {"scope", scope},
                      {"fader", QString::fromUtf8(changes::faderModeName(g.fader).data())}};
        // Offsets are held in tenths of a dB and written in dB, so a held -30 becomes -3.0.
        // Absolute groups get no "offsets_db" key at all.
        if (g.fader == changes::FaderMode::Relative) {
            for (int off : g.offsets)
                offsets.append(off / 10.0);
            o["offsets_db"] = offsets;
        }
        list.append(o);
    }
    const QJsonObject root{{"format", kFormat}, {"version", kFormatVersion}, {"device", mac}, {"groups", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

LinkGroupsFile linkGroupsFromJson(const QByteArray& json)
{
    LinkGroupsFile out;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        out.error = QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return out;
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value("format").toString() != kFormat) {
        out.error = QStringLiteral("not a file of linked channels (format \"%1\" expected)").arg(kFormat);
        return out;
    }
    // A missing or non-integer version reads as 0 and is refused like any unknown number.
    if (root.value("version").toInt(0) != kFormatVersion) {
        out.error = QStringLiteral("version %1 of the format is not known").arg(root.value("version").toVariant().toString());
        return out;
    }
    // The device is taken as written and is checked against nothing.
    out.mac = root.value("device").toString();
    if (!root.value("groups").isArray()) {
        out.error = QStringLiteral("\"groups\" must be a list");
        return out;
    }
    int n = 0;
    for (const QJsonValue& v : root.value("groups").toArray()) {
        ++n;
        const QString where = QStringLiteral("group %1: ").arg(n);
        const QJsonObject o = v.toObject();
        if (!v.isObject()) {
            out.error = where + "not an object";
            return out;
        }
        changes::LinkGroup g;
        const QString side = o.value("side").toString();
        if (side == "input")
            g.side = ChannelSide::Input;
        else if (side == "output")
            g.side = ChannelSide::Output;
        else {
            out.error = where + "\"side\" must be \"input\" or \"output\"";
            return out;
        }
        // A missing or non-list "channels" reads as an empty list, so no channel is checked here
        // and add decides whether an empty group may stand.
        for (const QJsonValue& c : o.value("channels").toArray()) {
            const double d = c.toDouble(-1);
            // The -1 default makes any non-number fail the range test. A value of 2.0 passes as
            // channel 2, while 2.5 fails the floor test.
            if (!c.isDouble() || d != std::floor(d) || d < 1 || d > 16) {
                out.error = where + "\"channels\" must be channel numbers 1 to 16";
                return out;
            }
            g.channels.push_back(static_cast<int>(d));
        }
        g.scope = {};
        // Unlike "channels", "scope" must be present and must be a list.
        if (!o.value("scope").isArray()) {
            out.error = where + "\"scope\" must be a list of fields";
            return out;
        }
        for (const QJsonValue& s : o.value("scope").toArray()) {
            // A non-string entry reads as an empty name, and the isString test below refuses it
            // whatever parseLinkField returns.
            const auto f = changes::parseLinkField(s.toString().toStdString());
            if (!s.isString() || !f) {
                // The bad value is quoted as compact JSON inside a one-element list, e.g. ["foo"],
                // so numbers, objects and strings all show as they were written.
                out.error = where + "unknown field " + QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact));
                return out;
            }
            g.scope.add(*f);
        }
        // A missing "fader" counts as relative.
        const QString fader = o.value("fader").toString("relative");
        if (fader == "relative")
            g.fader = changes::FaderMode::Relative;
        else if (fader == "absolute")
            g.fader = changes::FaderMode::Absolute;
        else {
            out.error = where + "\"fader\" must be \"relative\" or \"absolute\"";
            return out;
        }
        // Offsets are read whatever the fader mode; a value that is present but not a list gives
        // no offsets.
        if (o.contains("offsets_db")) {
            for (const QJsonValue& off : o.value("offsets_db").toArray()) {
                const double db = off.toDouble(NAN);
                if (!off.isDouble() || !std::isfinite(db) || std::abs(db) > 84.0) {
                    out.error = where + "\"offsets_db\" must be numbers of dB within the fader's range";
                    return out;
                }
                // dB become tenths, with halves rounded away from zero: 1.25 dB gives 12.5 and
                // then 13. The 84 dB bound above is 840 tenths on either side.
                g.offsets.push_back(static_cast<int>(std::lround(db * 10.0)));
            }
        }
        // On a refusal the reader returns at once, but the groups added before it stay in
        // out.groups, so callers go by error, not by groups.
        if (const std::string why = out.groups.add(std::move(g)); !why.empty()) {
            out.error = where + QString::fromStdString(why);
            return out;
        }
    }
    return out;
}

} // namespace zax::platform
