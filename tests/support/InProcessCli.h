#pragma once
// Runs zaxctl inside the test process, capturing what it prints.

#include "cli/CliCommand.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace zax::test {

struct CliRun {
    int status = 0;
    QString out, err;
};

inline CliRun zaxctl(const QStringList& args)
{
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    cli::CliIo io{out, err};
    r.status = cli::runZaxctl(args, io);
    out.flush();
    err.flush();
    return r;
}

} // namespace zax::test
