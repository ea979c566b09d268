#pragma once
// Two device states side by side: every field in which they differ, grouped by channel, with the
// left and the right value as the wire spells them. Selected fields can be copied onto the right
// side, when it can take them; the copying itself belongs to whoever opened the dialog.

#include "fleet/DeviceCompare.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zax::fleet {

class CompareDialog : public QDialog {
    Q_OBJECT

public:
    using FieldWords = std::function<QString(std::string_view key)>;
    using ChannelWords = std::function<QString(changes::KeyChannel)>;

    // `leftLabel` and `rightLabel` name the sides ("ZAX-DEMO (127.0.1.1)", a file name); the words
    // of a key and of a channel are the window's.
    CompareDialog(const QString& leftLabel, const QString& rightLabel, const DeviceState& left,
                  const DeviceState& right, FieldWords fieldWords, ChannelWords channelWords,
                  QWidget* parent = nullptr);

    // Whether the right side takes a copy (a linked device); a file does not. Off until set.
    void setRightWritable(bool writable);
    bool rightWritable() const { return m_rightWritable; }

    // Called once per press of the copy button with the selected fields the right side may take, in
    // key order: key, the right side's value (before) and the left side's (after).
    std::function<void(std::vector<FieldDifference>)> onCopyToRight;

    // What a press of the copy button would pass now.
    std::vector<FieldDifference> fieldsToCopy() const;
    // Every difference, before: left, after: right, in key order.
    const std::vector<FieldDifference>& differences() const { return m_differences; }

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* copyButton() const { return m_copy; }
    QLabel* summary() const { return m_summary; }

private:
    void fillTree(const FieldWords& fieldWords, const ChannelWords& channelWords);
    void updateCopyButton();
    void copyClicked();

    std::vector<FieldDifference> m_differences;
    bool m_rightWritable = false;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_copy = nullptr;
};

} // namespace zax::fleet
