// zaxctl backup make: a backup image written without a device, as the console does off line.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/SubCommands.h"

#include "presets/BackupImage.h"

#include <QCommandLineParser>

namespace zax::cli {
namespace {

int runMake(const QStringList& args, CliIo& io)
{
    const QString who = "backup make";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Writes a backup image of the default configuration (current preset 1, preset 1 available) and eight "
        "presets: the default preset, or the given preset files in presets 1, 2, … in order. The file is replaced "
        "only once it is completely written.");
    p.addOption({"from-presets", "Preset files for presets 1…8, in order; the option takes the first file and the "
                                 "further arguments before OUT.zax are files too.",
                 "P1.preset"});
    p.addPositionalArgument("OUT.zax", "The backup image to write.", "[P2.preset …] OUT.zax");
    if (auto rc = parseArguments(p, who, args, io))
        return *rc;
    // OUT.zax is always the last positional argument; for "--from-presets a b c out.zax" the
    // option gives [a] and the rest after takeLast is [b, c], so presetFiles becomes [a, b, c].
    QStringList rest = p.positionalArguments();
    if (rest.isEmpty())
        return usageError(io, who, "OUT.zax is needed");
    const QString out = rest.takeLast();
    QStringList presetFiles = p.values("from-presets");
    // Preset files given without --from-presets are a usage error rather than being read silently.
    if (!rest.isEmpty() && presetFiles.isEmpty())
        return usageError(io, who, "preset files follow --from-presets");
    presetFiles += rest;
    // The limit is kPresetCount, checked before any file is read.
    if (presetFiles.size() > kPresetCount)
        return usageError(io, who, "at most eight preset files");

    DeviceModel model;
    model.config = defaultGlobalConfig();
    // File i becomes preset i+1; the first file that fails to load stops the command before
    // anything is written.
    for (int i = 0; i < presetFiles.size(); ++i) {
        const auto image = loadPreset(presetFiles[i], who, io);
        if (!image)
            return kExitFailure;
        model.preset(i + 1) = *image;
    }
    // The current preset comes from the default configuration, and the live state is loaded from
    // that preset before the image is made from the model.
    model.setCurrentPreset(model.config.currentPreset());
    model.loadLiveFrom(model.currentPreset());
    const BackupImage img = makeOfflineBackup(model);
    // The status follows only whether saveFile succeeded.
    return saveFile(out, img.bytes(), who, io) ? kExitOk : kExitFailure;
}

} // namespace

ZAX_CLI_ACTION({"backup", "make", "make [--from-presets P1.preset …] OUT.zax   offline backup of default or given presets",
                runMake});

} // namespace zax::cli
