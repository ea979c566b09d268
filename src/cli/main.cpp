/*
 * Entry point of zaxctl: it starts a Qt core application, reads the arguments as UTF-8, writes
 * UTF-8 to standard output and error, moves data to the standard folders, and runs the command.
 */
#include "cli/CliCommand.h"
#include "platform/UserFolders.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zaxctl");
    // Arguments are taken as UTF-8 whatever the locale says.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    zax::platform::carryOverToStandardFolders("zaxctl");
    zax::cli::CliIo io{out, err};
    const int rc = zax::cli::runZaxctl(args, io);
    // The streams buffer, so they are flushed before the status is returned.
    out.flush();
    err.flush();
    return rc;
}
