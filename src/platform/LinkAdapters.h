#pragma once
// Small adapters between the link layer's interfaces and Qt: files written atomically, the two
// remembered link settings in ZAX.ini, and a debug log that forwards lines to a function.

#include "link/LinkPorts.h"
#include "platform/AppSettings.h"

#include <functional>

namespace zax::platform {

class AtomicFileWriter : public link::FileWriter {
public:
    link::FileResult writeFile(const std::string& path, ByteSpan data) override;
};

class IniLinkSettings : public link::LinkSettings {
public:
    explicit IniLinkSettings(AppSettings& s) : m_settings(s) {}
    void saveConnection(const std::string& lastId) override;
    void saveDisconnected() override;

private:
    AppSettings& m_settings;
};

class FunctionLogSink : public link::LogSink {
public:
    std::function<void(const std::string&)> forward;
    // Whether the receiver of `forward` keeps lines now (unset: whenever there is a receiver).
    std::function<bool()> keeping;
    void append(const std::string& line) override
    {
        if (forward)
            forward(line);
    }
    bool recording() const override { return forward && (!keeping || keeping()); }
};

} // namespace zax::platform
