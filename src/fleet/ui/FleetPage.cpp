/*
 * Shows the registry's roster as a filterable, sortable table and runs actions on the selected
 * devices as batches of device jobs. Each action first checks the selection and its prompts, then
 * calls runBatch with a function that builds one request per MAC. startMore starts jobs as the run
 * allows, and each finished job starts the next one. The results tree has one row per item, in MAC
 * order, and showItem redraws it. batchOver runs once per batch, writes the summary, and then
 * calls the batch's closing function, which compare and copy use to chain a second step. Only one
 * batch runs at a time: every batch action returns while batchRunning() is true.
 */
#include "fleet/ui/FleetPage.h"

#include "fleet/NamePattern.h"
#include "fleet/ui/FleetTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileResultText.h"
#include "platform/TextCodec.h"
#include "presets/FleetBackupName.h"
#include "protocol/ValueCodec.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zax::fleet {
namespace {

// Backups read flash pages: a few at a time keep a venue's network calm and still end soon.
constexpr int kParallelBackups = 4;
// Recall, identify, rename and copy send only a few commands, so more of them run at once than
// backups.
constexpr int kParallelActions = 8;

// Column indices of the results tree; ResultColumns comes last, so it equals the number of columns
// and sets the column count.
enum ResultColumn { ResultDevice, ResultState, ResultProgress, ResultDetail, ResultColumns };

// Builds an action button whose accessible name drops a trailing ellipsis, so "备份到文件夹…" is read
// out as "备份到文件夹".
QPushButton* actionButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text.endsWith("…") ? text.chopped(1) : text);
    return b;
}

} // namespace

// Builds the filter row, the device table, the action buttons and the hidden batch area. It then
// takes over the registry's roster callbacks and installs the dialogs as prompt functions.
FleetPage::FleetPage(FleetPageServices services, QWidget* parent) : QWidget(parent), m_s(std::move(services))
{
    setObjectName("FleetPage");
    setAccessibleName(tr("设备群"));
    // Captions on the window's dark ground; the table and the buttons keep their own colours.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(16, 21, 28));
    pal.setColor(QPalette::WindowText, QColor(226, 232, 240));
    setPalette(pal);

    // The table model reads the registry's roster directly, and the filter model sits between it
    // and the view, so every view index is a filter index.
    m_model = new FleetTableModel(m_s.registry.roster(), this);
    m_filter = new FleetFilterModel(*m_model, this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filterLabel = new QLabel(tr("筛选："), this);
    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName("edtFleetFilter");
    m_filterEdit->setPlaceholderText(tr("名称、地址、MAC、预设或状态中的词"));
    m_filterEdit->setAccessibleName(tr("筛选设备"));
    m_filterEdit->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filterEdit);
    m_count = new QLabel(this);
    m_count->setObjectName("lblFleetCount");
    top->addWidget(filterLabel);
    top->addWidget(m_filterEdit, 1);
    top->addWidget(m_count);
    layout->addLayout(top);

    m_table = new QTableView(this);
    m_table->setObjectName("fleetTable");
    m_table->setAccessibleName(tr("设备群列表"));
    m_table->setModel(m_filter);
    // Sorting goes through the filter model, so row order in the view can differ from roster
    // order; selectedMacs reads MACs through kMacRole rather than by row.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(FleetTableModel::Name, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Columns are fitted to their texts when rows arrive, not at every change: measuring every
    // text of a hundred rows at each status would cost more than the rest of the console.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // With tab navigation off, Tab moves focus out of the table to the buttons instead of from
    // cell to cell.
    m_table->setTabKeyNavigation(false);
    layout->addWidget(m_table, 3);

    auto* actions = new QHBoxLayout;
    m_open = actionButton(tr("在控制台打开"), "btnFleetOpen", this);
    m_backup = actionButton(tr("备份到文件夹…"), "btnFleetBackup", this);
    m_recall = actionButton(tr("调用预设…"), "btnFleetRecall", this);
    m_identify = actionButton(tr("识别（闪烁显示屏）"), "btnFleetIdentify", this);
    m_name = actionButton(tr("按模式命名…"), "btnFleetName", this);
    m_compareButton = actionButton(tr("比较…"), "btnFleetCompare", this);
    m_copy = actionButton(tr("复制设置…"), "btnFleetCopy", this);
    for (QPushButton* b : {m_open, m_backup, m_recall, m_identify, m_name, m_compareButton, m_copy})
        actions->addWidget(b);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_batchTitle = new QLabel(this);
    m_batchTitle->setObjectName("lblFleetBatch");
    m_results = new QTreeWidget(this);
    m_results->setObjectName("fleetResults");
    m_results->setAccessibleName(tr("各设备的结果"));
    m_results->setRootIsDecorated(false);
    m_results->setColumnCount(ResultColumns);
    m_results->setHeaderLabels({tr("设备"), tr("状态"), tr("进度"), tr("结果")});
    m_results->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_results->header()->setStretchLastSection(true);
    auto* bottom = new QHBoxLayout;
    m_overall = new QProgressBar(this);
    m_overall->setObjectName("pbFleetOverall");
    m_overall->setAccessibleName(tr("总进度"));
    // The range 0–1000 matches overallPermille, so a run half done shows 500.
    m_overall->setRange(0, 1000);
    m_overall->setTextVisible(true);
    m_cancel = actionButton(tr("取消"), "btnFleetCancel", this);
    bottom->addWidget(m_overall, 1);
    bottom->addWidget(m_cancel);
    layout->addWidget(m_batchTitle);
    layout->addWidget(m_results, 2);
    layout->addLayout(bottom);
    // The batch area stays hidden until the first runBatch shows it. It then stays visible with
    // the last batch's lines.
    for (QWidget* w : std::initializer_list<QWidget*>{m_batchTitle, m_results, m_overall, m_cancel})
        w->hide();

    // Typing refilters at once and updates the counts, because the shown row count appears in the
    // count label.
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_filter->setTyped(t);
        updateButtons();
    });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex&) { openSelected(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });
    connect(m_open, &QPushButton::clicked, this, &FleetPage::openSelected);
    connect(m_backup, &QPushButton::clicked, this, &FleetPage::backUpSelected);
    connect(m_recall, &QPushButton::clicked, this, &FleetPage::recallOnSelected);
    connect(m_identify, &QPushButton::clicked, this, &FleetPage::identifySelected);
    connect(m_name, &QPushButton::clicked, this, &FleetPage::nameSelected);
    connect(m_compareButton, &QPushButton::clicked, this, &FleetPage::compareSelected);
    connect(m_copy, &QPushButton::clicked, this, &FleetPage::copySettingsOfSelected);
    connect(m_cancel, &QPushButton::clicked, this, &FleetPage::cancelBatch);
    // Enter on a row opens it, as a double click does.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Widget context limits the shortcut to when the table has focus, so Enter in the filter
        // box does not open a device.
        auto* enter = new QShortcut(QKeySequence(key), m_table);
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, &FleetPage::openSelected);
    }

    // Only the growth of the roster refits columns. A status change on a known device only updates
    // its row, which keeps updates cheap.
    m_s.registry.onRosterGrew = [this] {
        m_model->rosterGrew();
        m_table->resizeColumnsToContents();
        updateButtons();
    };
    m_s.registry.onDeviceChanged = [this](const std::string& mac) { m_model->deviceChanged(mac); };

    // Each prompt is held as a function. Actions check that it is set before calling it and treat
    // an unset prompt like a cancelled dialog.
    m_prompts.chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, tr("备份到文件夹"));
    };
    m_prompts.chooseStateFile = [this] {
        return QFileDialog::getOpenFileName(this, tr("选择备份或预设文件"), {},
                                            tr("备份或预设文件 (*.zax *.preset)"));
    };
    m_prompts.askPreset = [this]() -> std::optional<int> {
        bool ok = false;
        // Accepts only presets 1 to 8, with 1 offered first; a cancelled dialog gives nullopt.
        const int n = QInputDialog::getInt(this, tr("调用预设"), tr("在所选设备上调用的预设（1–8）："), 1, 1, 8, 1, &ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    m_prompts.askPattern = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString p = QInputDialog::getText(
            this, tr("按模式命名"),
            tr("新名称的模式：# 为序号（## 补足两位），{name} 为原名称，{ip} 为地址的最后一段："), QLineEdit::Normal,
            tr("Room ##"), &ok);
        return ok ? std::optional<QString>(p) : std::nullopt;
    };
    m_prompts.askChannel = [this](const QStringList& choices) -> std::optional<int> {
        bool ok = false;
        const QString c = QInputDialog::getItem(this, tr("复制设置"), tr("要复制的设置："), choices, 0, false, &ok);
        // Returns the position of the chosen text in the list, which copySettingsOfSelected uses
        // as an index into its parallel vector of channels; if two texts were equal, indexOf gives
        // the first.
        return ok ? std::optional<int>(static_cast<int>(choices.indexOf(c))) : std::nullopt;
    };
    m_prompts.confirm = [this](const QString& text) {
        return QMessageBox::question(this, tr("设备群"), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    updateButtons();
}

// The registry lives longer than the page, so the callbacks that capture this are cleared first.
// Otherwise a later roster change would call into a deleted page.
FleetPage::~FleetPage()
{
    m_s.registry.onRosterGrew = nullptr;
    m_s.registry.onDeviceChanged = nullptr;
    // A registry that shut down has ended its jobs already (the window closes its links first).
    if (m_s.registry.shutDown())
        return;
    // Each job's callbacks are cleared before it is cancelled, so its Cancelled report does not
    // reach a destroyed page.
    for (auto& [item, job] : m_jobs) {
        job->onFinished = nullptr;
        job->onProgress = nullptr;
        job->cancel();
    }
}

// Columns are fitted on each show, since rows may have arrived while the page was hidden.
void FleetPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    m_model->setShown(true);
    m_table->resizeColumnsToContents();
}

void FleetPage::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_model->setShown(false);
}

// Returns MACs in view row order (sorted and filtered), not selection order. That makes "the first
// selected" the topmost selected row for compare and copy.
std::vector<std::string> FleetPage::selectedMacs() const
{
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::string> macs;
    for (const QModelIndex& r : rows)
        macs.push_back(r.data(FleetTableModel::kMacRole).toString().toStdString());
    return macs;
}

// Selects whole rows whose MAC is in macs, replacing the current selection; MACs filtered out of
// view are silently not selected.
void FleetPage::selectMacs(const std::vector<std::string>& macs)
{
    QItemSelection selection;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex i = m_filter->index(row, 0);
        if (std::find(macs.begin(), macs.end(), i.data(FleetTableModel::kMacRole).toString().toStdString())
            != macs.end())
            selection.select(i, m_filter->index(row, FleetTableModel::ColumnCount - 1));
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Opening needs exactly one row and is allowed even during a batch. Compare needs at most two
// rows, because files fill the missing sides. Copy needs a source plus at least one target.
void FleetPage::updateButtons()
{
    const std::size_t n = m_table->selectionModel()->selectedRows().size();
    const bool idle = !batchRunning();
    m_open->setEnabled(n == 1);
    for (QPushButton* b : {m_backup, m_recall, m_identify, m_name})
        b->setEnabled(idle && n > 0);
    m_compareButton->setEnabled(idle && n <= 2);
    m_copy->setEnabled(idle && n >= 2);
    m_count->setText(tr("%1 台设备，显示 %2 台，选中 %3 台")
                         .arg(m_model->rowCount())
                         .arg(m_filter->rowCount())
                         .arg(n));
}

// Falls back to the bare MAC when the roster does not know the device, so a result row always has
// a label.
QString FleetPage::deviceLabel(const std::string& mac) const
{
    const link::DeviceData* d = m_s.registry.device(mac);
    if (!d)
        return QString::fromStdString(mac);
    return tr("%1（%2）").arg(platform::fromDevice(d->name), QString::fromStdString(d->ip));
}

void FleetPage::openSelected()
{
    const auto macs = selectedMacs();
    if (macs.size() != 1)
        return;
    if (m_s.openDevice)
        m_s.openDevice(macs.front());
}

// ---- batches ---------------------------------------------------------------------------------

void FleetPage::runBatch(const QString& title, const std::vector<std::string>& macs, RequestFor request,
                         int parallel, JobDone done, std::function<void()> over)
{
    // Replaces any previous run; callers only get here while no batch is running, or from the
    // previous batch's closing function.
    m_run.emplace(macs, parallel);
    m_request = std::move(request);
    m_done = std::move(done);
    m_over = std::move(over);
    // One request slot per item, filled when the job starts, so onFinished can word the result
    // from the request that job was given.
    m_requests.assign(macs.size(), platform::JobRequest{});
    m_batchTitle->setText(title);
    m_results->clear();
    // Rows are created in the order of macs, so top-level row i is item i of the run, which
    // showItem relies on.
    for (const std::string& mac : macs) {
        auto* item = new QTreeWidgetItem(m_results);
        item->setText(ResultDevice, deviceLabel(mac));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_batchTitle, m_results, m_overall, m_cancel})
        w->show();
    // A new batch re-enables Cancel, which also re-arms batchOver's run-once guard.
    m_cancel->setEnabled(true);
    for (int i = 0; i < static_cast<int>(macs.size()); ++i)
        showItem(i);
    if (m_s.announce)
        m_s.announce(title);
    updateButtons();
    startMore();
}

void FleetPage::startMore()
{
    if (!m_run)
        return;
    // Starts every item the run allows now. Each finished job calls startMore again, so at most
    // the batch's parallel count of jobs run together.
    for (const int item : m_run->startable()) {
        const std::string mac = m_run->items()[static_cast<std::size_t>(item)].mac;
        platform::JobRequest request = m_request(mac);
        m_requests[static_cast<std::size_t>(item)] = request;
        platform::DeviceJob* job = m_s.registry.makeJob(mac, std::move(request));
        // A MAC the registry cannot make a job for fails at once with its own line, and the loop
        // goes on to the next startable item.
        if (!job) {
            m_run->finish(item, false, tr("设备不在列表中").toStdString());
            showItem(item);
            continue;
        }
        // Running jobs are kept by item index so cancelBatch can reach them; the registry deletes
        // each job after it finishes.
        m_jobs[item] = job;
        job->onProgress = [this, item](int done, int total) {
            m_run->progress(item, done, total);
            showItem(item);
        };
        // The MAC is captured by value because m_run may be replaced before the callback runs.
        job->onFinished = [this, item, mac](const platform::JobResult& r) {
            // Removed before anything else, so a cancel issued later never reaches a finished job.
            m_jobs.erase(item);
            const QString words = resultText(m_requests[static_cast<std::size_t>(item)], r);
            // A cancelled job is recorded apart from a failure, so the summary counts it as
            // cancelled.
            if (r.code == platform::JobResult::Code::Cancelled)
                m_run->cancelled(item);
            else
                m_run->finish(item, r.ok(), words.toStdString());
            showItem(item);
            if (m_done)
                m_done(mac, r);
            // Fills the freed slot before checking whether the batch is over.
            startMore();
            // startMore may already have called batchOver; the Cancel-enabled guard makes this
            // second call do nothing.
            if (m_run && m_run->over())
                batchOver();
        };
        job->start();
    }
    // Covers a batch whose items all failed in makeJob: no job callback would ever come to end it.
    if (m_run && m_run->over())
        batchOver();
}

void FleetPage::showItem(int i)
{
    const BatchItem& it = m_run->items()[static_cast<std::size_t>(i)];
    QTreeWidgetItem* row = m_results->topLevelItem(i);
    if (!row)
        return;
    switch (it.state) {
    case JobState::Waiting:
        row->setText(ResultState, tr("等待"));
        break;
    case JobState::Running:
        // A running job has no total until the device answers, so it shows "connecting" until
        // then.
        row->setText(ResultState, it.total > 0 ? tr("进行中") : tr("正在连接"));
        break;
    case JobState::Done:
        row->setText(ResultState, tr("完成"));
        break;
    case JobState::Failed:
        row->setText(ResultState, tr("失败"));
        break;
    case JobState::Cancelled:
        row->setText(ResultState, tr("已取消"));
        break;
    }
    row->setText(ResultProgress, it.total > 0 ? tr("%1 / %2").arg(it.done).arg(it.total) : QString());
    row->setText(ResultDetail, QString::fromStdString(it.detail));
    m_overall->setValue(m_run->overallPermille());
    // The count counts every item that has ended, however it ended: with 3 done and 1 failed of 10
    // it reads "4 / 10 台设备".
    m_overall->setFormat(tr("%1 / %2 台设备").arg(m_run->count(JobState::Done) + m_run->count(JobState::Failed)
                                                     + m_run->count(JobState::Cancelled))
                             .arg(m_run->items().size()));
}

void FleetPage::batchOver()
{
    // Cancel is disabled here and re-enabled only by runBatch, so each batch writes its summary
    // and calls its closing function once.
    if (!m_run || !m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    const QString summary = tr("完成 %1 台，失败 %2 台，取消 %3 台")
                                .arg(m_run->count(JobState::Done))
                                .arg(m_run->count(JobState::Failed))
                                .arg(m_run->count(JobState::Cancelled));
    m_batchTitle->setText(m_batchTitle->text() + tr("：") + summary);
    if (m_s.announce)
        m_s.announce(summary);
    updateButtons();
    // The closing function is moved out and cleared before it is called. A closing function that
    // starts the next batch can then set a new m_over without it being wiped.
    if (auto over = std::move(m_over)) {
        m_over = nullptr;
        over();
    }
}

void FleetPage::cancelBatch()
{
    if (!batchRunning())
        return;
    // cancel() returns the items that were running. The others change state inside the run, so
    // every row is redrawn.
    const std::vector<int> running = m_run->cancel();
    for (int i = 0; i < static_cast<int>(m_run->items().size()); ++i)
        showItem(i);
    // Running jobs end on their own time; their Cancelled results arrive through onFinished and
    // end the batch there.
    for (const int item : running) {
        auto it = m_jobs.find(item);
        if (it != m_jobs.end())
            it->second->cancel(); // reports back through onFinished
    }
    // When no job was running, no callback will follow, so the batch is closed here.
    if (m_run->over())
        batchOver();
}

// Words a job's result for its row: a success is described by the request's kind, and a failure by
// the result code.
QString FleetPage::resultText(const platform::JobRequest& request, const platform::JobResult& r) const
{
    using Code = platform::JobResult::Code;
    switch (r.code) {
    case Code::Done:
        switch (request.kind) {
        case platform::JobRequest::Kind::Backup:
            return tr("已写入 %1").arg(QFileInfo(r.path).fileName());
        case platform::JobRequest::Kind::Recall:
            return tr("正在运行预设 %1").arg(request.preset);
        case platform::JobRequest::Kind::Identify:
            return tr("显示屏在闪烁");
        case platform::JobRequest::Kind::Rename:
            return tr("名称为 %1").arg(platform::fromDevice(request.name));
        case platform::JobRequest::Kind::Copy:
            if (r.leftOut > 0)
                return tr("发送了 %1 项；%2 项属于设备没有的通道，未发送").arg(r.sent).arg(r.leftOut);
            return r.sent == 0 ? tr("设置已相同，无需发送") : tr("发送了 %1 项").arg(r.sent);
        case platform::JobRequest::Kind::Read:
            return tr("已读取");
        }
        return {};
    case Code::Refused:
        return m_s.problemWords ? m_s.problemWords(r.problem) : tr("设备拒绝了操作");
    case Code::NoLink:
        return tr("设备没有连接上");
    case Code::DeviceSilent:
        // The device went silent on the packet after the last one done: with done 3 and total 10
        // it reads "第 4 包（共 10 包）".
        return r.total > 0 ? tr("设备在第 %1 包（共 %2 包）时停止应答，未写入文件").arg(r.done + 1).arg(r.total)
                           : tr("设备停止应答，未写入文件");
    case Code::NotWritten:
        return tr("无法写入备份文件：%1").arg(platform::FileResultText::text(r.file));
    case Code::NamesTaken:
        return tr("这一分钟的备份文件名都已被占用");
    case Code::NotTaken:
        return tr("设备没有及时接受（还有 %1 条命令未确认）").arg(r.pending);
    case Code::Cancelled:
        return tr("已取消");
    }
    return {};
}

// ---- actions ---------------------------------------------------------------------------------

void FleetPage::backUpSelected()
{
    const auto macs = selectedMacs();
    if (macs.empty() || batchRunning())
        return;
    // A cancelled folder dialog gives an empty path and ends the action with no message.
    const QString folder = m_prompts.chooseFolder ? m_prompts.chooseFolder() : QString();
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    // Checked once, before any device is read, so that no backup job starts toward a folder it
    // cannot write.
    if (!info.isDir() || !info.isWritable()) {
        m_s.tell(tr("无法写入文件夹 %1").arg(folder));
        return;
    }
    const QDir dir(info.absoluteFilePath());
    runBatch(tr("备份 %1 台设备到 %2").arg(macs.size()).arg(dir.path()), macs,
             [this, dir](const std::string& mac) {
                 platform::JobRequest r;
                 r.kind = platform::JobRequest::Kind::Backup;
                 r.folder = dir;
                 const link::DeviceData* d = m_s.registry.device(mac);
                 const QString name = platform::fromDevice(d ? d->name : std::string());
                 // The device name is read when the request is built, so a rename made later does
                 // not change this backup's file name.
                 const auto bytes = parseMac(mac).value_or(std::array<std::uint8_t, 6>{});
                 // The names zaxctl backup --all gives: a folder of backups sorts alike whoever wrote it.
                 r.backupName = [name, bytes](const LocalTime& start, int copy) {
                     return QString::fromStdString(fleetBackupName(name.toUtf8().toStdString(), bytes, start, copy));
                 };
                 return r;
             },
             kParallelBackups);
}

void FleetPage::recallOnSelected()
{
    const auto macs = selectedMacs();
    if (macs.empty() || batchRunning())
        return;
    const auto preset = m_prompts.askPreset ? m_prompts.askPreset() : std::nullopt;
    if (!preset)
        return;
    runBatch(tr("在 %1 台设备上调用预设 %2").arg(macs.size()).arg(*preset), macs,
             [n = *preset](const std::string&) {
                 platform::JobRequest r;
                 r.kind = platform::JobRequest::Kind::Recall;
                 r.preset = n;
                 return r;
             },
             kParallelActions);
}

void FleetPage::identifySelected()
{
    const auto macs = selectedMacs();
    if (macs.empty() || batchRunning())
        return;
    runBatch(tr("识别 %1 台设备").arg(macs.size()), macs,
             [](const std::string&) {
                 platform::JobRequest r;
                 r.kind = platform::JobRequest::Kind::Identify;
                 return r;
             },
             kParallelActions);
}

void FleetPage::nameSelected()
{
    const auto macs = selectedMacs();
    if (macs.empty() || batchRunning())
        return;
    const auto pattern = m_prompts.askPattern ? m_prompts.askPattern() : std::nullopt;
    if (!pattern)
        return;
    // Devices the roster no longer knows take part with an empty name and address, so the
    // pattern's numbering still counts them.
    std::vector<NamedDevice> devices;
    for (const std::string& mac : macs) {
        const link::DeviceData* d = m_s.registry.device(mac);
        devices.push_back(NamedDevice{d ? d->name : std::string(), d ? d->ip : std::string()});
    }
    const std::vector<NameResult> names = namesFromPattern(platform::toDevice(*pattern), devices);
    QStringList lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Any invalid name stops the whole action before the confirmation, so no device is renamed
        // in a batch that would be partly refused.
        switch (names[i].check) {
        case admin::NameCheck::AllSpaces:
            m_s.tell(tr("模式给出的名称只有空格"));
            return;
        case admin::NameCheck::Semicolon:
            m_s.tell(tr("名称不能含有分号"));
            return;
        case admin::NameCheck::Ok:
            break;
        }
        if (names[i].name.empty()) {
            m_s.tell(tr("模式给出的名称是空的"));
            return;
        }
        lines << tr("%1 → %2%3")
                     .arg(platform::fromDevice(devices[i].name), platform::fromDevice(names[i].name),
                          names[i].cut ? tr("（截短为 16 字节）") : QString());
    }
    // The preview is capped at 20 lines: for 25 devices it shows the first 20 and "…… 另外 5 台".
    if (lines.size() > 20) {
        const qsizetype more = lines.size() - 20;
        lines = lines.mid(0, 20);
        lines << tr("…… 另外 %1 台").arg(more);
    }
    if (!m_prompts.confirm || !m_prompts.confirm(tr("这样命名 %1 台设备？\n\n%2").arg(macs.size()).arg(lines.join('\n'))))
        return;
    // Maps each MAC to its new name so the request builder can find it by MAC; names[i] belongs to
    // macs[i] because devices was built in the same order.
    std::map<std::string, std::string> byMac;
    for (std::size_t i = 0; i < macs.size(); ++i)
        byMac[macs[i]] = names[i].name;
    runBatch(tr("命名 %1 台设备").arg(macs.size()), macs,
             [byMac](const std::string& mac) {
                 platform::JobRequest r;
                 r.kind = platform::JobRequest::Kind::Rename;
                 r.name = byMac.at(mac);
                 return r;
             },
             kParallelActions);
}

// Reads a backup or a preset file into a device state, telling the user why when it cannot, and
// returns nullopt then.
std::optional<DeviceState> FleetPage::readStateFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_s.tell(tr("无法读取 %1：%2").arg(path, f.errorString()));
        return std::nullopt;
    }
    // Larger than any backup: not one of ours, and not worth reading whole.
    const QByteArray bytes = f.read(8 * 1024 * 1024);
    const ByteSpan span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    // The file's extension, in any case, picks the parser: ".preset" files are read as presets,
    // and anything else as a backup.
    const StateFileRead read = path.endsWith(".preset", Qt::CaseInsensitive) ? stateOfPreset(span) : stateOfBackup(span);
    if (!read.ok()) {
        switch (read.error) {
        case StateFileError::WrongVersion:
            m_s.tell(tr("%1 的格式版本是 %2，本程序读取的版本不同").arg(path).arg(read.version));
            break;
        case StateFileError::TooShort:
        case StateFileError::TooLong:
            m_s.tell(tr("%1 的大小不对，不是备份或预设文件").arg(path));
            break;
        default:
            m_s.tell(tr("%1 已损坏，没有读取").arg(path));
            break;
        }
        return std::nullopt;
    }
    return read.state;
}

void FleetPage::compareSelected()
{
    const auto macs = selectedMacs();
    if (macs.size() > 2 || batchRunning())
        return;
    // The devices are read first; then the dialog opens, a device on the right side.
    struct Side {
        QString label;
        std::optional<DeviceState> state;
        std::string mac;
    };
    // Shared because the batch's callbacks fill in and read the sides after this method has
    // returned.
    auto sides = std::make_shared<std::vector<Side>>();
    // Files fill the sides the selection leaves open: one selected device means one file on the
    // left and the device on the right.
    const int files = 2 - static_cast<int>(macs.size());
    for (int i = 0; i < files; ++i) {
        const QString path = m_prompts.chooseStateFile ? m_prompts.chooseStateFile() : QString();
        if (path.isEmpty())
            return;
        auto state = readStateFile(path);
        if (!state)
            return;
        // Files are pushed before devices, so a file is always the left side and a device the
        // right, the side that can be written.
        sides->push_back(Side{QFileInfo(path).fileName(), std::move(state), {}});
    }
    for (const std::string& mac : macs)
        sides->push_back(Side{deviceLabel(mac), std::nullopt, mac});
    // Two files need no device reads, so the dialog opens at once with no writable side.
    if (macs.empty()) {
        showCompare((*sides)[0].label, *(*sides)[0].state, (*sides)[1].label, *(*sides)[1].state, {});
        return;
    }
    // Both devices are read at once (parallel 2); the closing function opens the dialog only when
    // every side has a state.
    runBatch(tr("读取 %1 台设备以便比较").arg(macs.size()), macs,
             [](const std::string&) { return platform::JobRequest{}; }, 2,
             [sides](const std::string& mac, const platform::JobResult& r) {
                 for (Side& s : *sides)
                     if (s.mac == mac && r.ok() && r.image)
                         s.state = DeviceState{*r.image, r.config};
             },
             [this, sides] {
                 for (const Side& s : *sides)
                     if (!s.state)
                         return; // the batch's lines say why
                 const Side& left = (*sides)[0];
                 const Side& right = (*sides)[1];
                 showCompare(left.label, *left.state, right.label, *right.state, right.mac);
             });
}

void FleetPage::showCompare(const QString& leftLabel, const DeviceState& left, const QString& rightLabel,
                            const DeviceState& right, const std::string& rightMac)
{
    // Only one compare dialog exists at a time; the previous one is deleted before a new one
    // opens.
    delete m_compare;
    m_compare = new CompareDialog(leftLabel, rightLabel, left, right, m_s.fieldWords, m_s.channelWords, this);
    m_compare->setObjectName("FleetCompare");
    // Closing only hides the dialog, so m_compare never dangles and can be deleted on the next
    // compare.
    m_compare->setAttribute(Qt::WA_DeleteOnClose, false);
    // Copying to the right side is offered only when the right side is a device and a copy service
    // is available.
    m_compare->setRightWritable(!rightMac.empty() && m_s.copyOntoDevice);
    m_compare->onCopyToRight = [this, rightMac](std::vector<FieldDifference> fields) {
        if (m_s.copyOntoDevice)
            m_s.copyOntoDevice(rightMac, std::move(fields));
    };
    m_compare->show();
}

void FleetPage::copySettingsOfSelected()
{
    const auto macs = selectedMacs();
    if (macs.size() < 2 || batchRunning())
        return;
    // The current row gives its settings; the other selected rows take them.
    std::string source = macs.front();
    // The current row is the source only when it is among the selected rows; otherwise the topmost
    // selected row is.
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid()) {
        const std::string cur = current.data(FleetTableModel::kMacRole).toString().toStdString();
        if (std::find(macs.begin(), macs.end(), cur) != macs.end())
            source = cur;
    }
    std::vector<std::string> targets;
    for (const std::string& mac : macs)
        if (mac != source)
            targets.push_back(mac);

    // choices and channels are parallel lists: 0 is the whole device (no channel), 1–16 are inputs
    // 1–16, and 17–32 are outputs 1–16, so choice 17 is CopiedChannel{true, 1}.
    QStringList choices{tr("整台设备（全部通道与主控）")};
    std::vector<std::optional<CopiedChannel>> channels{std::nullopt};
    for (int c = 1; c <= 16; ++c) {
        choices << m_s.channelWords(changes::KeyChannel{changes::KeyChannel::Kind::Input, c});
        channels.push_back(CopiedChannel{false, c});
    }
    for (int c = 1; c <= 16; ++c) {
        choices << m_s.channelWords(changes::KeyChannel{changes::KeyChannel::Kind::Output, c});
        channels.push_back(CopiedChannel{true, c});
    }
    const auto chosen = m_prompts.askChannel ? m_prompts.askChannel(choices) : std::nullopt;
    // Rejects a cancel and any index outside the list before it indexes channels.
    if (!chosen || *chosen < 0 || *chosen >= choices.size())
        return;
    const std::optional<CopiedChannel> channel = channels[static_cast<std::size_t>(*chosen)];
    const QString what = choices[*chosen];
    if (!m_prompts.confirm
        || !m_prompts.confirm(tr("把 %1 的设置（%2）复制到另外 %3 台设备？名称、地址和密码不复制。")
                                  .arg(deviceLabel(source), what)
                                  .arg(targets.size())))
        return;
    const QString label = tr("从 %1 复制").arg(deviceLabel(source));
    // Holds the source's settings between the read batch and the copy batch that the closing
    // function starts.
    auto image = std::make_shared<std::optional<ConfigMap>>();
    // The first batch only reads the source. When it ends, the closing function runs a second
    // batch that sends the image to every target.
    runBatch(tr("读取 %1 的设置").arg(deviceLabel(source)), {source},
             [](const std::string&) { return platform::JobRequest{}; }, 1,
             [image](const std::string&, const platform::JobResult& r) {
                 if (r.ok() && r.image)
                     *image = *r.image;
             },
             [this, image, targets, channel, label, what] {
                 if (!*image)
                     return; // the source's line says why
                 // The new batch starts from inside batchOver; runBatch replaces the run and the
                 // closing function, and turns Cancel on again for this batch.
                 runBatch(tr("复制设置（%1）到 %2 台设备").arg(what).arg(targets.size()), targets,
                          [image, channel, label](const std::string&) {
                              platform::JobRequest r;
                              r.kind = platform::JobRequest::Kind::Copy;
                              r.source = **image;
                              r.channel = channel;
                              r.label = label.toStdString();
                              return r;
                          },
                          kParallelActions);
             });
}

} // namespace zax::fleet
