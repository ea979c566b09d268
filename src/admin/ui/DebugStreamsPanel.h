#pragma once
// The device's two debug streams on the diagnostics page. The probe: a selector sent with
// "获取调试信息" starts a free-text stream that the device sends until "停止", collected in
// `memo_debug_ex` (copy and cut to the clipboard). The debug records: "获取调试信息" asks for
// the device's table of timed records, each answer's records going on top of `lvDebug`.

#include "admin/ui/DiagnosticServices.h"
#include "link/LinkEvents.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace zax::admin {

class DebugStreamsPanel : public QWidget, public link::DiagnosticEvents {
    Q_OBJECT

public:
    DebugStreamsPanel(DiagnosticServices& services, QWidget* parent = nullptr);

    void btnDebugInfoExClick();
    void btnStopDebugInfoExClick();
    void Button2Click(); // copy the probe text
    void Button3Click(); // cut it
    void btnGetDebugClick();
    void btnClearDebugClick();

    // --- what the link reports ----------------------------------------------------------
    void probeText(const std::string& text) override;
    void debugRecords(const std::vector<DebugRecord>& records) override;

private:
    DiagnosticServices& m_services;
    QLineEdit* m_edtDebufExPort = nullptr;
    QPlainTextEdit* m_memoDebugEx = nullptr;
    QTreeWidget* m_lvDebug = nullptr;
};

} // namespace zax::admin
