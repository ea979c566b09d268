#pragma once
// The console's link machinery (the same runtime the window uses) talking to a simulator.

#include "link/LinkEvents.h"
#include "platform/AppSettings.h"
#include "platform/LinkRuntime.h"
#include "protocol/DeviceModel.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace zax::test {

class RecordingObserver : public link::LinkEvents, public link::ChangeListener {
public:
    int linkUps = 0, syncs = 0, configs = 0, transfersDone = 0;
    bool lastTransferOk = false;
    std::vector<link::Problem> problems;
    std::vector<std::pair<std::string, link::FileResult>> presetFiles;
    std::vector<link::Change> changes; // published by the change feed
    std::vector<link::LoginKind> loginsOk, loginsRefused;
    std::vector<std::string> probes;
    int logUpdates = 0;

    void linkUp() override { ++linkUps; }
    void synchronisationComplete() override { ++syncs; }
    void configurationReceived() override { ++configs; }
    void changesPublished(std::span<const link::Change> c) override { changes.insert(changes.end(), c.begin(), c.end()); }
    void problem(const link::Problem& p) override { problems.push_back(p); }
    void transferFinished(link::TransferKind, const link::TransferOutcome& o) override
    {
        ++transfersDone;
        lastTransferOk = o.ok();
    }
    void presetSavedToFile(int, const std::string& path, const link::FileResult& f) override
    {
        presetFiles.emplace_back(path, f);
    }
    void loginAnswer(link::LoginKind k, bool ok) override { (ok ? loginsOk : loginsRefused).push_back(k); }
    void probeText(const std::string& t) override { probes.push_back(t); }
    void eventLogUpdated() override { ++logUpdates; }
};

struct LinkHarness {
    QTemporaryDir dir;
    std::unique_ptr<platform::AppSettings> settings;
    DeviceModel model;
    RecordingObserver observer;
    std::unique_ptr<platform::LinkRuntime> runtime;
    std::vector<std::string> log;

    // Discovery by direct target only (no broadcast), automatic connection on.
    explicit LinkHarness(const QString& target)
    {
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        settings->setDiscoveryTargets({target});
        runtime = std::make_unique<platform::LinkRuntime>(model, observer, *settings);
        runtime->changes().subscribe(&observer);
        runtime->setLogForward([this](const std::string& line) { log.push_back(line); });
        runtime->discovery().setBroadcastEnabled(false);
    }

    link::DeviceLink& link() { return runtime->link(); }
    bool logged(const std::string& part) const
    {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    bool linked() { return link().channel().linked() && !link().channel().lost(); }
};

} // namespace zax::test
