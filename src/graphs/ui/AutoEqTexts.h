#pragma once
// The words of the auto-EQ dialog for what the engine and the measurement reader report as codes:
// why a measurement or house curve cannot be read (naming its line), why no correction can be made,
// and the report of one that can. They are the console's own, through tr().

#include "exchange/AutoEq.h"

#include <QCoreApplication>
#include <QString>

namespace zax::graphs {

class AutoEqTexts {
    Q_DECLARE_TR_FUNCTIONS(AutoEqTexts)

public:
    // Why `file` (its name as shown) cannot be read, with the line (and entry) at fault.
    static QString unreadable(const QString& file, const exchange::MeasurementError& e);
    // Why no correction can be made from `file` with these options.
    static QString refusal(exchange::AutoEqRefusal r, const QString& file, const exchange::AutoEqOptions& o);
    // Deviation before and after in the fit range, the DSP gain and the bands set.
    static QString report(const exchange::AutoEq& eq, const exchange::AutoEqOptions& o);

private:
    static QString reason(const exchange::MeasurementError& e);
};

} // namespace zax::graphs
