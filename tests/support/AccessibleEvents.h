#pragma once
// Records the accessibility events the widgets send, as a screen reader's bridge would receive
// them, for widget tests on the offscreen platform.
//
// Qt drops every event unless the platform's accessibility is switched on, which only a platform
// bridge does (AT-SPI when a reader runs); the offscreen platform has the generic one and never
// switches it on. Its switch is part of Qt's platform API, whose headers Debian ships apart; the
// three exported members used here are declared as Qt exports them.

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace zax::test {

struct SentAccessibleEvent {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString objectName;
    QString className;
};

// While it exists, Qt believes a client listens and every event lands in `events()`.
class AccessibleEventRecorder {
public:
    AccessibleEventRecorder()
    {
        events().clear();
        m_accessibility = QGuiApplicationPrivate::platform_integration
            ? QGuiApplicationPrivate::platform_integration->accessibility()
            : nullptr;
        if (m_accessibility)
            m_accessibility->setActive(true);
        m_previous = QAccessible::installUpdateHandler(&record);
    }
    ~AccessibleEventRecorder()
    {
        QAccessible::installUpdateHandler(m_previous);
        if (m_accessibility)
            m_accessibility->setActive(false);
    }
    AccessibleEventRecorder(const AccessibleEventRecorder&) = delete;
    AccessibleEventRecorder& operator=(const AccessibleEventRecorder&) = delete;

    // False when the platform offers no accessibility to switch on: nothing would be recorded.
    bool listening() const { return m_accessibility != nullptr && QAccessible::isActive(); }

    static std::vector<SentAccessibleEvent>& events()
    {
        static std::vector<SentAccessibleEvent> sent;
        return sent;
    }
    void clear() { events().clear(); }
    // "objectName:type" (the class name for an unnamed object), for failure messages.
    QStringList describe() const
    {
        QStringList out;
        for (const SentAccessibleEvent& e : events())
            out << QString("%1:0x%2").arg(e.objectName.isEmpty() ? e.className : e.objectName)
                       .arg(static_cast<int>(e.type), 0, 16);
        return out;
    }

private:
    static void record(QAccessibleEvent* e)
    {
        QObject* o = e->object();
        events().push_back({o, e->type(), o ? o->objectName() : QString(),
                            o ? QString::fromLatin1(o->metaObject()->className()) : QString()});
    }

    QPlatformAccessibility* m_accessibility = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
};

} // namespace zax::test
