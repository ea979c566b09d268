/*
 * Builds the auto-EQ form and, on every option change, copies the file names, options and the
 * channel's live bands into a Job. A worker thread turns the Job into an Outcome by reading the
 * files, checking for refusals and fitting. The worker posts the Outcome to runEnded on the GUI
 * thread. runEnded joins and drops the Run, then either starts a fresh run when options changed
 * meanwhile (m_again) or shows the Outcome unless it was cancelled. A non-null m_run is the
 * computing state, and at most one Run exists at a time because optionsChanged never starts a
 * second thread while one is held. accept sends the kept result's edits as one ParameterEdits
 * group.
 */
#include "graphs/ui/AutoEqDialog.h"

#include "console/StripLayout.h"
#include "graphs/ui/AutoEqGraph.h"
#include "graphs/ui/AutoEqTexts.h"
#include "platform/AtomicFile.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace zax::graphs {

// What one run needs, copied: the run never looks at the window's state.
struct AutoEqDialog::Job {
    QString measurementPath;
    QString housePath; // read when the target is a house curve
    exchange::AutoEqOptions options;
    exchange::ChannelRef channel;
    // Copied from m_model.live on the GUI thread in startRun and handed to autoEqualise by
    // pointer.
    ConfigMap image; // the channel's present bands, which the free ones replace
};

struct AutoEqDialog::Outcome {
    exchange::AutoEqOptions options;
    // Set even when the measurement is missing or unreadable, so the graph can still show the
    // target alone.
    std::optional<Curve> target;
    std::optional<exchange::AutoEq> eq;
    QString problem; // why there is no result, in the user's words
};

// A run on its own thread; it posts its outcome to the dialog when it ends, cancelled or not.
struct AutoEqDialog::Run {
    std::thread worker;
    // Written by the GUI thread and read by the worker through FitControl::cancelled.
    std::atomic<bool> cancel{false};

    ~Run()
    {
        // Raising cancel before the join lets the fit's cancelled() poll see it, so the join need
        // not wait for a full fit.
        cancel = true;
        if (worker.joinable())
            worker.join();
    }
};

namespace {

// A measurement or a house curve from a file; `problem` says why not.
std::optional<exchange::Measurement> readResponse(const QString& path, QString& problem)
{
    const QString name = QFileInfo(path).fileName();
    // A file over kMaxMeasurementBytes is not read. It is reported with line and entry 0, so
    // unreadable gives the reason without a position.
    const platform::FileRead r = platform::readSmallFile(path, static_cast<qint64>(exchange::kMaxMeasurementBytes));
    if (r.status == platform::FileRead::Status::TooLong) {
        problem = AutoEqTexts::unreadable(name, {0, 0, exchange::MeasurementErrorKind::TooLarge, {}});
        return std::nullopt;
    }
    if (r.status != platform::FileRead::Status::Ok) {
        problem = AutoEqDialog::tr("无法读取 %1：%2").arg(path, r.error);
        return std::nullopt;
    }
    exchange::MeasurementRead m =
        exchange::parseMeasurement(std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
    if (m.error) {
        problem = AutoEqTexts::unreadable(name, *m.error);
        return std::nullopt;
    }
    return std::move(m.measurement);
}

// The curve where the measurement reaches; NaN elsewhere.
Curve within(const Curve& c, const exchange::GridResponse& reach)
{
    Curve out = c;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!reach.covered[i])
            out[i] = std::numeric_limits<double>::quiet_NaN();
    return out;
}

QDoubleSpinBox* numberBox(QWidget* parent, const char* name, double lo, double hi, double step, int decimals,
                          double value, const QString& suffix)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lo, hi);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setSuffix(suffix);
    // A value counts once it is entered, not at every key of it.
    box->setKeyboardTracking(false);
    return box;
}

QSpinBox* bandBox(QWidget* parent, const char* name, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // The two band boxes do not keep first ≤ last. That case is left to the refusal check in
    // compute.
    box->setRange(1, 7);
    box->setValue(value);
    box->setKeyboardTracking(false);
    return box;
}

QLabel* captionFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The buddy makes the label's & mnemonic move focus to the field.
    label->setBuddy(buddy);
    return label;
}

} // namespace

AutoEqDialog::AutoEqDialog(exchange::ChannelRef channel, const DeviceModel& model, link::ParameterEdits& edits,
                           QWidget* parent)
    : QDialog(parent), m_channel(channel), m_model(model), m_edits(edits)
{
    setObjectName("dlgAutoEq");
    setWindowTitle(tr("自动均衡 — %1").arg(channelName()));
    // buildForm creates the widgets that setAccessibleNames names. It connects no change signals
    // until the initial values are set, so building starts no runs.
    buildForm();
    setAccessibleNames();
    // Starts the first run at once. With no measurement file yet, it ends with a problem text and
    // a target curve to show.
    optionsChanged();
}

AutoEqDialog::~AutoEqDialog()
{
    // Before the members the run's outcome would be handed to go; its posted outcome goes with the dialog.
    m_run.reset();
}

QString AutoEqDialog::channelName() const
{
    // Inputs go by their letter, as on their strips and the panel.
    return m_channel.output ? tr("输出 %1").arg(m_channel.channel)
                            : tr("输入 %1").arg(QChar(console::inputLetter(m_channel.channel)));
}

void AutoEqDialog::buildForm()
{
    // A default-constructed AutoEqOptions supplies the starting values of the range, limit, band
    // and smoothing boxes.
    const exchange::AutoEqOptions defaults;
    auto* form = new QFormLayout;

    m_measurement = new QLineEdit(this);
    m_measurement->setObjectName("edtAutoEqMeasurement");
    m_measurement->setPlaceholderText(tr("测量软件的文本导出、CSV 或 GraphicEQ 行"));
    m_browseMeasurement = new QPushButton(tr("浏览(&W)…"), this);
    m_browseMeasurement->setObjectName("btnAutoEqMeasurement");
    auto* measurementRow = new QHBoxLayout;
    measurementRow->addWidget(m_measurement, 1);
    measurementRow->addWidget(m_browseMeasurement);
    form->addRow(captionFor(tr("测量文件(&M)："), m_measurement, this), measurementRow);

    m_flat = new QRadioButton(tr("平坦(&F)"), this);
    m_flat->setObjectName("rbAutoEqFlat");
    m_tilt = new QRadioButton(tr("倾斜(&T)"), this);
    m_tilt->setObjectName("rbAutoEqTilt");
    m_house = new QRadioButton(tr("目标曲线文件(&H)"), this);
    m_house->setObjectName("rbAutoEqHouse");
    auto* targets = new QButtonGroup(this);
    for (QRadioButton* b : {m_flat, m_tilt, m_house})
        targets->addButton(b);
    m_flat->setChecked(true);
    // Starts the tilt at -1.0 dB per octave, limited to ±6 in steps of 0.1.
    m_tiltDb = numberBox(this, "edtAutoEqTilt", -6.0, 6.0, 0.1, 1, -1.0, tr(" dB/倍频程"));
    m_houseFile = new QLineEdit(this);
    m_houseFile->setObjectName("edtAutoEqHouseCurve");
    m_browseHouse = new QPushButton(tr("浏览(&O)…"), this);
    m_browseHouse->setObjectName("btnAutoEqHouseCurve");
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_flat);
    targetRow->addSpacing(12);
    targetRow->addWidget(m_tilt);
    targetRow->addWidget(m_tiltDb);
    targetRow->addSpacing(12);
    targetRow->addWidget(m_house);
    targetRow->addWidget(m_houseFile, 1);
    targetRow->addWidget(m_browseHouse);
    form->addRow(new QLabel(tr("目标："), this), targetRow);

    m_fromHz = numberBox(this, "edtAutoEqFrom", 20.0, 20000.0, 10.0, 0, defaults.fromHz, tr(" Hz"));
    m_toHz = numberBox(this, "edtAutoEqTo", 20.0, 20000.0, 100.0, 0, defaults.toHz, tr(" Hz"));
    m_maxBoost = numberBox(this, "edtAutoEqMaxBoost", 0.0, 15.0, 0.5, 1, defaults.maxBoostDb, tr(" dB"));
    m_maxCut = numberBox(this, "edtAutoEqMaxCut", 0.0, 30.0, 0.5, 1, defaults.maxCutDb, tr(" dB"));
    auto* limitsRow = new QHBoxLayout;
    limitsRow->addWidget(m_fromHz);
    limitsRow->addWidget(new QLabel(tr("至"), this));
    limitsRow->addWidget(m_toHz);
    limitsRow->addSpacing(16);
    limitsRow->addWidget(captionFor(tr("最大提升(&B)："), m_maxBoost, this));
    limitsRow->addWidget(m_maxBoost);
    limitsRow->addSpacing(16);
    limitsRow->addWidget(captionFor(tr("最大衰减(&C)："), m_maxCut, this));
    limitsRow->addWidget(m_maxCut);
    limitsRow->addStretch(1);
    form->addRow(captionFor(tr("拟合范围(&R)："), m_fromHz, this), limitsRow);

    m_firstBand = bandBox(this, "edtAutoEqFirstBand", defaults.firstBand);
    m_lastBand = bandBox(this, "edtAutoEqLastBand", defaults.lastBand);
    m_smoothing = new QSpinBox(this);
    m_smoothing->setObjectName("edtAutoEqSmoothing");
    m_smoothing->setRange(0, 48);
    m_smoothing->setValue(defaults.smoothing);
    m_smoothing->setPrefix(tr("1/"));
    m_smoothing->setSuffix(tr(" 倍频程"));
    // At 0 the box shows this text instead of the prefix and number.
    m_smoothing->setSpecialValueText(tr("不平滑"));
    m_smoothing->setKeyboardTracking(false);
    auto* bandsRow = new QHBoxLayout;
    bandsRow->addWidget(m_firstBand);
    bandsRow->addWidget(new QLabel(tr("至"), this));
    bandsRow->addWidget(m_lastBand);
    bandsRow->addSpacing(16);
    bandsRow->addWidget(captionFor(tr("平滑(&S)："), m_smoothing, this));
    bandsRow->addWidget(m_smoothing);
    bandsRow->addStretch(1);
    form->addRow(captionFor(tr("调整的频段(&N)："), m_firstBand, this), bandsRow);

    m_graph = new AutoEqGraph(this);
    m_report = new QLabel(this);
    m_report->setObjectName("lblAutoEqReport");
    // File names and the values of a file's lines are shown as they are, never as markup.
    m_report->setTextFormat(Qt::PlainText);
    m_report->setWordWrap(true);
    m_report->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_report->setFocusPolicy(Qt::TabFocus);
    m_report->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps room for about nine lines of report so the layout does not jump as texts change.
    m_report->setMinimumHeight(9 * m_report->fontMetrics().height());

    m_buttons = new QDialogButtonBox(this);
    m_ok = m_buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName("btnAutoEqOk");
    m_ok->setDefault(true);
    m_cancel = m_buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName("btnAutoEqCancel");
    connect(m_buttons, &QDialogButtonBox::accepted, this, &AutoEqDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &AutoEqDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_graph, 1);
    layout->addWidget(m_report);
    layout->addWidget(m_buttons);
    resize(900, 640);

    // Editing a file name makes the result shown stale until the name is entered. Leaving the field
    // also counts as entering it, so only a name that differs from the one computed with computes.
    for (QLineEdit* e : {m_measurement, m_houseFile}) {
        // textEdited fires only for the user's typing, not for setText. So browse and
        // setMeasurementFile call optionsChanged themselves.
        connect(e, &QLineEdit::textEdited, this, [this] { m_ok->setEnabled(false); });
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // m_files holds the trimmed names of the last run. Unchanged names re-enable OK only
            // when a result exists and no run is pending.
            if (m_measurement->text().trimmed() != m_files.first || m_houseFile->text().trimmed() != m_files.second)
                optionsChanged();
            else
                m_ok->setEnabled(m_result && !computing());
        });
    }
    connect(m_browseMeasurement, &QPushButton::clicked, this, [this] { browse(m_measurement, false); });
    connect(m_browseHouse, &QPushButton::clicked, this, [this] { browse(m_houseFile, true); });
    for (QRadioButton* b : {m_flat, m_tilt, m_house})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button turned off as well as the one turned on, so only the
            // latter computes.
            if (on)
                optionsChanged();
        });
    for (QDoubleSpinBox* b : {m_tiltDb, m_fromHz, m_toHz, m_maxBoost, m_maxCut})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { optionsChanged(); });
    for (QSpinBox* b : {m_firstBand, m_lastBand, m_smoothing})
        connect(b, &QSpinBox::valueChanged, this, [this] { optionsChanged(); });
}

void AutoEqDialog::setAccessibleNames()
{
    const QString ch = channelName();
    setAccessibleName(tr("%1 自动均衡").arg(ch));
    m_measurement->setAccessibleName(tr("自动均衡测量文件"));
    m_browseMeasurement->setAccessibleName(tr("浏览测量文件"));
    m_flat->setAccessibleName(tr("平坦目标"));
    m_tilt->setAccessibleName(tr("倾斜目标"));
    m_tiltDb->setAccessibleName(tr("目标倾斜（dB/倍频程）"));
    m_house->setAccessibleName(tr("目标曲线文件作为目标"));
    m_houseFile->setAccessibleName(tr("目标曲线文件"));
    m_browseHouse->setAccessibleName(tr("浏览目标曲线文件"));
    m_fromHz->setAccessibleName(tr("拟合范围下限"));
    m_toHz->setAccessibleName(tr("拟合范围上限"));
    m_maxBoost->setAccessibleName(tr("最大提升"));
    m_maxCut->setAccessibleName(tr("最大衰减"));
    m_firstBand->setAccessibleName(tr("第一个调整的频段"));
    m_lastBand->setAccessibleName(tr("最后一个调整的频段"));
    m_smoothing->setAccessibleName(tr("平滑（倍频程分数）"));
    m_graph->setAccessibleName(tr("自动均衡响应图"));
    m_graph->setAccessibleDescription(tr("虚线：目标；点线：测量（已对齐）；实线：预测结果"));
    m_report->setAccessibleName(tr("自动均衡报告"));
    m_ok->setAccessibleName(tr("把自动均衡发送到 %1").arg(ch));
    m_cancel->setAccessibleName(tr("取消自动均衡"));
}

void AutoEqDialog::browse(QLineEdit* edit, bool house)
{
    const QString path = QFileDialog::getOpenFileName(
        this, house ? tr("选择目标曲线文件") : tr("选择测量文件"), QFileInfo(edit->text()).path(),
        tr("测量文件 (*.txt *.csv *.frd);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    edit->setText(path);
    if (house)
        m_house->setChecked(true); // computes, unless it already was the target
    // If the toggle above already started a run, this call cancels it and sets m_again, so one
    // more run follows with the same values.
    optionsChanged();
}

void AutoEqDialog::setMeasurementFile(const QString& path)
{
    m_measurement->setText(path);
    optionsChanged();
}

bool AutoEqDialog::computing() const
{
    // True from startRun until runEnded takes the posted outcome, including while a cancelled run
    // is still finishing.
    return m_run != nullptr;
}

void AutoEqDialog::optionsChanged()
{
    m_tiltDb->setEnabled(m_tilt->isChecked());
    m_houseFile->setEnabled(m_house->isChecked());
    m_browseHouse->setEnabled(m_house->isChecked());
    // OK stays off until showOutcome shows a new result, so a result from older options cannot be
    // sent.
    m_ok->setEnabled(false);
    m_files = {m_measurement->text().trimmed(), m_houseFile->text().trimmed()};
    if (m_run) {
        // No second thread is started. For example, three quick changes cancel the running fit,
        // and runEnded then starts just one run that reads the widgets as they stand.
        m_run->cancel = true;
        m_again = true;
        return;
    }
    startRun();
}

void AutoEqDialog::startRun()
{
    Job job;
    job.measurementPath = m_files.first;
    job.housePath = m_files.second;
    exchange::AutoEqOptions& o = job.options;
    // For the flat choice, o.target keeps its default-constructed value.
    if (m_tilt->isChecked())
        o.target = exchange::EqTarget::tilt(m_tiltDb->value());
    else if (m_house->isChecked())
        o.target.kind = exchange::TargetKind::House; // the curve is read by the run
    o.fromHz = m_fromHz->value();
    o.toHz = m_toHz->value();
    o.maxBoostDb = m_maxBoost->value();
    o.maxCutDb = m_maxCut->value();
    o.firstBand = m_firstBand->value();
    o.lastBand = m_lastBand->value();
    o.smoothing = m_smoothing->value();
    job.channel = m_channel;
    // The live bands are copied here so that the worker never reads the model.
    job.image = m_model.live;

    m_run = std::make_unique<Run>();
    // The raw pointer stays valid for the thread's life because both ~Run and runEnded join before
    // the Run is freed.
    Run* run = m_run.get();
    run->worker = std::thread([this, run, job = std::move(job)] {
        exchange::FitControl control;
        control.cancelled = [run] { return run->cancel.load(); };
        Outcome outcome = compute(job, control);
        // Read after compute returns. A cancel that comes later still stops the outcome from being
        // shown when it set m_again.
        const bool cancelled = run->cancel;
        // The dialog joins this thread before it goes, so it is still there to post to.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome), cancelled]() mutable { runEnded(std::move(outcome), cancelled); },
            Qt::QueuedConnection);
    });
}

void AutoEqDialog::runEnded(Outcome outcome, bool cancelled)
{
    if (m_run) {
        // The worker has posted but may still be returning from its lambda. The join waits for
        // that before the Run and its thread object are freed.
        m_run->worker.join();
        m_run.reset();
    }
    // A pending change restarts without showing anything, even when this run completed.
    if (m_again) {
        m_again = false;
        startRun();
        return;
    }
    // A cancelled outcome is dropped. The earlier display stays, and OK stays off from
    // optionsChanged.
    if (!cancelled)
        showOutcome(outcome);
}

AutoEqDialog::Outcome AutoEqDialog::compute(const Job& job, const exchange::FitControl& control)
{
    Outcome out;
    out.options = job.options;
    exchange::AutoEqOptions& o = out.options;
    if (o.target.kind == exchange::TargetKind::House) {
        // When the house file is missing or unreadable, the outcome returns with target left
        // empty, so the graph shows no target.
        if (job.housePath.isEmpty()) {
            out.problem = tr("请选择目标曲线文件。");
            return out;
        }
        auto house = readResponse(job.housePath, out.problem);
        if (!house)
            return out;
        o.target = exchange::EqTarget::houseCurve(std::move(*house));
    }
    // The target curve is computed before the measurement is checked, so a flat or tilt target is
    // drawn even without a measurement.
    out.target = exchange::targetCurve(o.target);
    if (job.measurementPath.isEmpty()) {
        out.problem = tr("请选择测量文件。");
        return out;
    }
    const auto measured = readResponse(job.measurementPath, out.problem);
    if (!measured)
        return out;
    // Options the fit would refuse are reported with the measurement's file name, and no fit is
    // made.
    if (const auto refusal = exchange::autoEqRefusal(*measured, o); refusal != exchange::AutoEqRefusal::None) {
        out.problem = AutoEqTexts::refusal(refusal, QFileInfo(job.measurementPath).fileName(), o);
        return out;
    }
    out.eq = exchange::autoEqualise(*measured, job.channel, o, &job.image, control);
    return out;
}

void AutoEqDialog::showOutcome(const Outcome& outcome)
{
    // The result is replaced by an empty one on failure too, so result() and accept never see a
    // result from earlier options.
    m_result = outcome.eq;
    OverlayCurves curves;
    curves.target = outcome.target;
    if (m_result) {
        curves.measured = m_result->measured.db;
        // Where nothing was measured nothing is predicted either.
        curves.predicted = within(m_result->predicted, m_result->measured);
    }
    m_graph->setCurves(std::move(curves));
    m_report->setText(m_result ? AutoEqTexts::report(*m_result, outcome.options) : outcome.problem);
    m_ok->setEnabled(m_result.has_value());
}

void AutoEqDialog::accept()
{
    // accept is public and is also reached through the default button, so it checks again for a
    // shown result with no run pending.
    if (!m_result || computing() || !m_ok->isEnabled())
        return;
    // One auto EQ is one step to undo; the panel shows the bands as it hears of the changes.
    {
        // The group object lives until the closing brace, so every edit falls inside it and the
        // group ends before the dialog closes.
        const auto group = m_edits.group(link::Origin::Import, tr("自动均衡 %1").arg(channelName()).toStdString());
        for (const exchange::KeyValue& e : m_result->edits())
            m_edits.edit(e.key, e.value);
    }
    QDialog::accept();
}

} // namespace zax::graphs
