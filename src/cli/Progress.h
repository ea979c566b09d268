#pragma once
// Progress of a transfer: a bar redrawn in place on a terminal, plain lines otherwise.

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace zax::cli {

class Progress {
public:
    // `bar` false: plain lines even on a terminal (several transfers share the screen).
    Progress(QTextStream& s, QString what, bool bar = true)
        : m_s(s), m_what(std::move(what)), m_tty(bar && ::isatty(STDERR_FILENO) != 0)
    {
    }

    void update(int max, int pos)
    {
        if (max <= 0 || pos == m_last)
            return;
        m_last = pos;
        if (m_tty) {
            const int width = 40;
            const int filled = width * pos / max;
            m_s << '\r' << m_what << " [" << QString(filled, '#') << QString(width - filled, '.') << "] " << pos << '/'
                << max;
            if (pos == max)
                m_s << '\n';
        } else if (pos == max || 10 * pos / max != 10 * m_lastLine / max) {
            // Plain lines at every tenth, so a log stays readable.
            m_lastLine = pos;
            m_s << m_what << ' ' << pos << '/' << max << '\n';
        }
        m_s.flush();
    }

private:
    QTextStream& m_s;
    QString m_what;
    bool m_tty;
    int m_last = -1;
    int m_lastLine = 0;
};

} // namespace zax::cli
