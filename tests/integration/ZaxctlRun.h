#pragma once
// Runs zaxctl as a process for the end-to-end tests, with what they read of its output.

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <map>

namespace zax::test {

struct CliRun {
    int rc = -1;
    QString out, err;
};

inline CliRun zaxctl(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZAXCTL_PATH), args);
    CliRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.rc = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QJsonDocument json(const CliRun& r)
{
    return QJsonDocument::fromJson(r.out.toUtf8());
}

// "KEY=VALUE" lines, as get prints them.
inline std::map<QString, QString> fields(const QString& lines)
{
    std::map<QString, QString> f;
    for (const QString& line : lines.trimmed().split('\n')) {
        const auto eq = line.indexOf('=');
        f[line.left(eq)] = line.mid(eq + 1);
    }
    return f;
}

} // namespace zax::test
