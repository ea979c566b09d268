#pragma once
// The supply summary of the diagnostics page: every rail's present, maximum and minimum reading
// as a table of text (`mmVote`) rebuilt by each keep-alive answer, a button that copies it to the
// clipboard, and the difference of the two 8 V digital readings (`lblDiff`).

#include "admin/ui/DiagnosticServices.h"
#include "link/LinkEvents.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace zax::admin {

class SupplySummaryPanel : public QWidget, public link::LinkStateEvents {
    Q_OBJECT

public:
    SupplySummaryPanel(DiagnosticServices& services, QWidget* parent = nullptr);

    void btnCopyVoteDataToClipClick();

    // --- what the link reports ----------------------------------------------------------
    void statusReceived(const NotStorageCmd& status) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* m_mmVote = nullptr;
    QLabel* m_lblDiff = nullptr;
    QString m_summary; // the last status's summary, shown when the memo is

    void showSummary();
};

} // namespace zax::admin
