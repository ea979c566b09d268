#pragma once
// The change journal of the linked device in a window of its own: every change with its time,
// origin, the setting it concerns and the values before and after, newest first. It filters by
// channel and by origin, follows new changes as they happen and exports what it shows as CSV.

#include "changes/KeyCaption.h"
#include "link/ChangeJournal.h"
#include "platform/JournalFiles.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDialog>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace zax::changes {

using link::ChangeJournal;
using link::JournalRecord;
using link::TextDecoder;

class JournalTableModel : public QAbstractTableModel {
    Q_DECLARE_TR_FUNCTIONS(JournalTableModel)

public:
    enum Column { Time, Origin, Setting, Key, Before, After, ColumnCount };

    explicit JournalTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setRecords(std::vector<JournalRecord> records);
    void append(const std::vector<JournalRecord>& records);
    const JournalRecord& record(int row) const { return m_records.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<JournalRecord> m_records; // oldest first
};

// Rows of one channel and one origin (as the journal spells it: "user", "preset file"); none: all.
class JournalFilter : public QSortFilterProxyModel {
public:
    explicit JournalFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
    void setChannel(std::optional<KeyChannel> channel);
    void setOrigin(const QString& origin);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    std::optional<KeyChannel> m_channel;
    QString m_origin;
};

class JournalView : public QDialog, public link::ChangeListener {
    Q_OBJECT

public:
    JournalView(platform::JournalFiles& files, const ChangeJournal& journal, link::ChangeFeed& feed,
                TextDecoder decoder, QWidget* parent = nullptr);

    // Reads the journal of the device linked now afresh.
    void reload();
    // Writes the rows shown, oldest first, as CSV; the reason when it failed, empty when it did not.
    QString exportCsv(const QString& path) const;

    QComboBox* channelFilter() const { return m_channel; }
    QComboBox* originFilter() const { return m_origin; }
    QTableView* table() const { return m_table; }
    int rowsShown() const;

    // Asks for the export file (a save dialog unless replaced).
    std::function<QString()> chooseExportFile;

    // --- the change feed
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;
    void irreversibleAction(const link::IrreversibleAction& a) override;

private:
    void exportClicked();
    void updateCount();

    platform::JournalFiles& m_files;
    const ChangeJournal& m_journal;
    TextDecoder m_decoder;
    JournalTableModel* m_model = nullptr;
    JournalFilter* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QComboBox* m_channel = nullptr;
    QComboBox* m_origin = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace zax::changes
