/*
 * Builds the translated texts of a strip copy from StripRef values. The three static members share
 * no state; each picks one source sentence by the kinds involved and fills in the strip ids,
 * letters for inputs and numbers for outputs.
 */
#include "console/ui/ChannelCopyText.h"

namespace zax::console {

namespace {

// Inputs go by letter, outputs by number.
QString stripId(const StripRef& s)
{
    // Input letters pass through inputLetter, which clamps the channel; output numbers are printed
    // as they are stored.
    return s.kind == StripKind::Input ? QString(QChar(inputLetter(s.channel))) : QString::number(s.channel);
}

} // namespace

QString ChannelCopyText::copyItem(const std::optional<StripRef>& target)
{
    if (!target)
        return tr("Copy");
    return target->kind == StripKind::Input ? tr("Copy Input %1").arg(stripId(*target))
                                            : tr("Copy Output %1").arg(stripId(*target));
}

QString ChannelCopyText::pasteQuestion(const StripRef& source, const StripRef& target)
{
    // One sentence for each pair of kinds: languages order the two strips differently.
    QString text;
    if (source.kind == StripKind::Input)
        text = target.kind == StripKind::Input ? tr("Copy Input %1 to Input %2") : tr("Copy Input %1 to Output %2");
    else
        text = target.kind == StripKind::Input ? tr("Copy Output %1 to Input %2") : tr("Copy Output %1 to Output %2");
    // %1 always takes the source and %2 the target, so a translation may put them in either order.
    return text.arg(stripId(source), stripId(target));
}

QString ChannelCopyText::pasteGroup(const StripRef& source, const StripRef& target)
{
    QString text;
    // These source texts are Chinese and still pass through tr, so the undo step is worded in the
    // language the console runs in.
    if (source.kind == StripKind::Input)
        text = target.kind == StripKind::Input ? tr("将输入 %1 粘贴到输入 %2") : tr("将输入 %1 粘贴到输出 %2");
    else
        text = target.kind == StripKind::Input ? tr("将输出 %1 粘贴到输入 %2") : tr("将输出 %1 粘贴到输出 %2");
    return text.arg(stripId(source), stripId(target));
}

} // namespace zax::console
