/*
 * Words the auto-EQ dialog's messages. reason turns a measurement error kind into a phrase,
 * quoting the offending value where the kind has one. unreadable adds the file name and, when
 * known, the line and entry. refusal explains why the options were turned down, and report
 * summarises a fit. All return translated strings and keep no state.
 */
#include "graphs/ui/AutoEqTexts.h"

#include <QStringList>

#include <algorithm>

namespace zax::graphs {

using exchange::MeasurementErrorKind;

QString AutoEqTexts::reason(const exchange::MeasurementError& e)
{
    // Used only by the kinds that quote the offending value.
    const QString value = QString::fromStdString(e.text);
    switch (e.kind) {
    case MeasurementErrorKind::TooLarge:
        return tr("大于 8 MiB，不是测量文件");
    case MeasurementErrorKind::NotText:
        return tr("不是文本（二进制文件或 UTF-16 文本？）");
    case MeasurementErrorKind::NoPoints:
        return tr("没有测量点");
    case MeasurementErrorKind::TooManyPoints:
        return tr("超过 200,000 个点");
    case MeasurementErrorKind::NotANumber:
        return tr("“%1”不是数字").arg(value);
    case MeasurementErrorKind::NotFinite:
        return tr("“%1”不是有限的数").arg(value);
    case MeasurementErrorKind::MissingLevel:
        return tr("只有频率，没有电平");
    case MeasurementErrorKind::TooManyValues:
        return tr("数值多于频率、电平和相位");
    case MeasurementErrorKind::FrequencyNotPositive:
        return tr("频率“%1”不大于 0 Hz").arg(value);
    case MeasurementErrorKind::FrequencyNotIncreasing:
        return tr("频率“%1”没有高于前一个").arg(value);
    case MeasurementErrorKind::SecondGraphicEq:
        return tr("第二个 GraphicEQ 行");
    }
    // Reached only for a kind outside the enumerators listed above.
    return tr("无法读取");
}

QString AutoEqTexts::unreadable(const QString& file, const exchange::MeasurementError& e)
{
    QString where;
    // A line or entry of 0 means no position is known. For example, the dialog's TooLarge case
    // passes 0 and 0, so only the reason is shown.
    if (e.line > 0 && e.entry > 0)
        where = tr("第 %1 行第 %2 项：%3").arg(e.line).arg(e.entry).arg(reason(e));
    else if (e.line > 0)
        where = tr("第 %1 行：%2").arg(e.line).arg(reason(e));
    else
        where = reason(e);
    return tr("%1 无法读取，未做任何拟合。\n%2").arg(file, where);
}

QString AutoEqTexts::refusal(exchange::AutoEqRefusal r, const QString& file, const exchange::AutoEqOptions& o)
{
    switch (r) {
    case exchange::AutoEqRefusal::None:
        // None falls through to an empty string.
        break;
    case exchange::AutoEqRefusal::BadRange:
        return tr("拟合范围须在 20 Hz 至 20000 Hz 之内，且起点低于终点。");
    case exchange::AutoEqRefusal::BadLimits:
        return tr("最大提升和最大衰减不能为负。");
    case exchange::AutoEqRefusal::BadBands:
        return tr("调整的频段须在 1 至 7 之间，且第一个不大于最后一个。");
    case exchange::AutoEqRefusal::TooFewPoints:
        return tr("%1 对 %2–%3 Hz 的覆盖太少，无法校正；未做任何拟合。")
            .arg(file)
            .arg(o.fromHz, 0, 'g', 6)
            .arg(o.toHz, 0, 'g', 6);
    }
    return {};
}

QString AutoEqTexts::report(const exchange::AutoEq& eq, const exchange::AutoEqOptions& o)
{
    const exchange::AutoEqReport& r = eq.report;
    QStringList lines;
    lines << tr("与目标的偏差（%1–%2 Hz，%3 个点）：均方根 %4 dB → %5 dB，最大 %6 dB → %7 dB。")
                 .arg(o.fromHz, 0, 'g', 6)
                 .arg(o.toHz, 0, 'g', 6)
                 .arg(r.pointsInRange)
                 .arg(r.rmsBeforeDb, 0, 'f', 2)
                 .arg(r.rmsAfterDb, 0, 'f', 2)
                 .arg(r.maxBeforeDb, 0, 'f', 2)
                 .arg(r.maxAfterDb, 0, 'f', 2);
    lines << tr("DSP 增益 %1 dB，保持峰值电平。").arg(eq.insideVolumeDb, 0, 'f', 1);
    // %n picks the plural form for the number of fitted bands.
    lines << tr("设置 %n 个频段：", nullptr, static_cast<int>(eq.bands.size()));
    for (const exchange::FittedBand& b : eq.bands) {
        // The displayed band number is the position in kParametricBands plus one, so the second
        // entry shows as band 2. A band not in the list would show as the list size plus one.
        const auto at = std::find(exchange::kParametricBands.begin(), exchange::kParametricBands.end(), b.band);
        lines << "    "
                     + tr("频段 %1：%2 Hz，%3 dB，Q %4")
                           .arg(at - exchange::kParametricBands.begin() + 1)
                           .arg(b.freq, 0, 'f', 1)
                           .arg(QString::number(b.gain, 'f', 1))
                           .arg(b.q, 0, 'f', 2);
    }
    return lines.join('\n');
}

} // namespace zax::graphs
