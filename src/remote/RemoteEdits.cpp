// Remote edits: checked as a whole, made as one group of origin "remote API", answered once the
// device has echoed them; recalls answered once the device has switched.

#include "remote/RemoteServerImpl.h"

#include "platform/TextCodec.h"
#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/ValueReadback.h"
#include "remote/RemoteJson.h"
#include "remote/RemoteKeys.h"

namespace zax::remote {

// Maps a link problem to the words a remote client is shown; every code not listed gets the
// generic refusal.
QString problemWords(const link::Problem& p)
{
    switch (p.code) {
    case link::ProblemCode::DeviceBusy:
        return "the device is busy with a transfer";
    case link::ProblemCode::NotLinked:
        return "no device is linked";
    case link::ProblemCode::InvalidPreset:
        return "presets are numbered 1 to 8";
    case link::ProblemCode::NoAvailablePreset:
        return "the preset is not available";
    default:
        return "the device refused";
    }
}

// Checks every key of a request body before anything is sent: either all edits come back in
// c.edits with no error, or c.edits is empty and status and error name the first key refused.
EditCheck RemoteServer::Impl::check(const QJsonObject& body) const
{
    EditCheck c;
    if (body.isEmpty()) {
        c.status = 400;
        c.error = errorObject(400, "no key to set");
        return c;
    }
    // Checked on a copy, one after the other (in the order of the keys' names), so that later
    // keys see earlier ones.
    ConfigMap image = dev.model.live;
    GlobalConfig config = dev.model.config;
    const int inputs = inputCount(dev.model);
    const int outputs = outputCount(dev.model);
    for (auto it = body.begin(); it != body.end(); ++it) {
        // Each refusal empties the edits collected so far and returns a copy of c, so the caller
        // never sees a partial list.
        const auto refuse = [&](int status, const QString& message) {
            c.status = status;
            c.error = errorObject(status, message, it.key());
            c.edits.clear();
            return c;
        };
        // The key's text is converted to the device's encoding before wireKey maps it.
        const auto key = wireKey(platform::toDevice(it.key()));
        if (!key)
            return refuse(400, "unknown key");
        if (isPasswordKey(*key))
            return refuse(403, "the administrator password can be neither read nor set remotely");
        // A key with no readable value counts as unknown, as does one whose value is empty.
        const auto current = readKey(image, config, *key);
        if (!current || current->empty())
            return refuse(400, "unknown key");
        // The highest input and output channels the key names are checked against what this device
        // model has.
        const KeyChannels named = highestChannels(*key);
        if (named.input > inputs || named.output > outputs)
            return refuse(400, QString("the device has %1 inputs and %2 outputs").arg(inputs).arg(outputs));
        std::string value;
        if (it.value().isString()) {
            value = platform::toDevice(it.value().toString());
        } else if (it.value().isBool()) {
            value = it.value().toBool() ? "on" : "off";
        } else if (it.value().isDouble()) {
            // A bare number takes the unit the field's value has now ("dB", "ms", "Hz").
            const std::string& now = current->front().second;
            // The unit is whatever follows the leading number: with the field now at "-12.5dB",
            // unitAt is 5 and the JSON number 3 becomes "3.0dB". With "Off", unitAt is 0 and a
            // number is refused, as it is for any value holding a comma.
            const auto unitAt = now.find_first_not_of("+-0123456789.");
            if (now.find(',') != std::string::npos || unitAt == 0)
                return refuse(400, "the value must be text for this key");
            // Numbers are rounded to one decimal; a field whose value has no unit gets the bare
            // number.
            value = QString::number(it.value().toDouble(), 'f', 1).toStdString()
                    + (unitAt == std::string::npos ? std::string() : now.substr(unitAt));
        } else {
            return refuse(400, "the value must be text, a number or true/false");
        }
        ChangedOffsets ignored;
        // interpretCommand applies the edit to image and config, rejecting bad values and letting
        // the next key be checked against the changed copy.
        if (const Refusal why = interpretCommand(keyCommand(*key, value), image, config, ignored); why != Refusal::None)
            return refuse(400, "bad value '" + platform::fromDevice(value) + "': " + QString::fromUtf8(describe(why).data(), static_cast<int>(describe(why).size())));
        c.edits.push_back({*key, value});
    }
    return c;
}

void RemoteServer::Impl::applyEdits(std::vector<CheckedEdit> edits,
                                    std::function<void(const QJsonArray&, const QJsonArray&)> done)
{
    const link::LinkStatus st = dev.actions.status();
    EchoWait wait{{}, now() + options.echoTimeoutMs, linkEpoch, std::move(done)};
    // Without a link nothing is sent, and done hears every key as missed at once.
    if (!st.linked) {
        QJsonArray missed;
        for (const auto& e : edits)
            missed.append(QString::fromStdString(e.key));
        if (wait.done)
            wait.done({}, missed);
        return;
    }
    {
        // Edits made while group exists form one group; only keys whose edit was actually sent are
        // waited for.
        const auto group = dev.edits.group(link::Origin::RemoteApi);
        for (const auto& e : edits)
            if (dev.edits.edit(e.key, e.value).sent())
                wait.keys.push_back(e.key);
    }
    // Without a callback nothing waits: the edits are made and forgotten.
    if (!wait.done)
        return;
    echoes.push_back(std::move(wait));
    // A wait whose keys are all echoed already, or that has no keys, ends in this call.
    pollWaits();
}

std::optional<QString> RemoteServer::Impl::recall(int preset, std::function<void(bool)> done)
{
    if (preset < 1 || preset > kPresetCount)
        return QString("presets are numbered 1 to 8");
    const link::Outcome out = dev.actions.recall(preset, false);
    if (!out)
        return problemWords(out.problem());
    // Without a callback the recall is started and nothing waits; with one, it is answered by
    // synchronisationComplete or, after kRecallTimeoutMs, by pollWaits with false.
    if (done) {
        recalls.push_back({preset, now() + kRecallTimeoutMs, std::move(done)});
        echoTimer.start();
    }
    return std::nullopt;
}

void RemoteServer::Impl::pollWaits()
{
    const qint64 t = now();
    const bool linked = dev.actions.status().linked;
    for (std::size_t i = 0; i < echoes.size();) {
        EchoWait& w = echoes[i];
        // A wait is lost when the link is down or has been made again since the edits were sent,
        // as linkEpoch then differs; all its keys count as missed.
        const bool lost = !linked || w.linkEpoch != linkEpoch;
        bool pending = false;
        for (const auto& k : w.keys)
            pending = pending || dev.actions.awaitingEcho(k);
        // A wait stays while any key is unechoed, the link is the same and the deadline has not
        // passed; at the deadline, keys still unechoed are missed and the rest acked.
        if (pending && !lost && t < w.deadline) {
            ++i;
            continue;
        }
        QJsonArray acked, missed;
        for (const auto& k : w.keys)
            ((lost || dev.actions.awaitingEcho(k)) ? missed : acked).append(QString::fromStdString(k));
        // The callback is moved out and the wait erased before it runs, so w is no longer used
        // when done may change echoes.
        auto done = std::move(w.done);
        echoes.erase(echoes.begin() + static_cast<std::ptrdiff_t>(i));
        done(acked, missed);
    }
    for (std::size_t i = 0; i < recalls.size();) {
        if (t < recalls[i].deadline) {
            ++i;
            continue;
        }
        auto done = std::move(recalls[i].done);
        recalls.erase(recalls.begin() + static_cast<std::ptrdiff_t>(i));
        // A recall still waiting at its deadline is answered false.
        done(false);
    }
    // The timer runs only while something waits.
    if (echoes.empty() && recalls.empty())
        echoTimer.stop();
    else if (!echoTimer.isActive())
        echoTimer.start();
}

void RemoteServer::Impl::synchronisationComplete()
{
    // A recall ends when the device has switched and its state has been read again.
    auto waiting = std::move(recalls);
    // The moved-from vector is cleared so that recalls not yet matched are pushed back into an
    // empty list.
    recalls.clear();
    for (auto& r : waiting) {
        // Only recalls of the preset the device now has end, with true; the others keep waiting
        // for their own switch or deadline.
        if (dev.model.currentPreset() == r.preset)
            r.done(true);
        else
            recalls.push_back(std::move(r));
    }
    deviceChanged();
}

// The device object, with preset.changed added from status when there is one.
QJsonObject RemoteServer::Impl::deviceNow() const
{
    QJsonObject o = deviceObject(dev.model, dev.actions);
    if (status) {
        QJsonObject preset = o["preset"].toObject();
        preset["changed"] = status->presetChanged();
        o["preset"] = preset;
    }
    return o;
}

} // namespace zax::remote
