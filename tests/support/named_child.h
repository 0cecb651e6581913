#pragma once

// Reaching a window's controls from outside, as the user's tools and the checks do: by
// the control's objectName, never through the window's members.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTest>

#include <memory>
#include <source_location>
#include <stdexcept>

namespace testsupport {

// Thrown once a missing control has been recorded as the test's failure. Qt Test of this
// version ends the run on an exception; that beats going on with a null pointer, and the
// failure line with the control's name is printed first.
class MissingChild : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The child of `parent` named `name` that is a T (searched recursively); a missing one
// fails the running test with the name, the type and the caller's line.
template <typename T>
T* child(const QObject* parent, const QString& name,
         std::source_location where = std::source_location::current()) {
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    if (!found) {
        const QByteArray message = QByteArrayLiteral("no control named \"") + name.toUtf8() + "\" of type " +
                                   T::staticMetaObject.className() + " in " +
                                   (parent ? parent->metaObject()->className() : "(null window)");
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
        throw MissingChild(message.toStdString());
    }
    return found;
}

template <typename T>
T* child(const QObject& parent, const QString& name,
         std::source_location where = std::source_location::current()) {
    return child<T>(&parent, name, where);
}

template <typename T, typename W>
T* child(const std::unique_ptr<W>& parent, const QString& name,
         std::source_location where = std::source_location::current()) {
    return child<T>(parent.get(), name, where);
}

// The children named <prefix>1 ... <prefix><count>, in that order; any missing one fails
// the test as child() does.
template <typename T, typename W>
QList<T*> numberedChildren(const W& parent, const QString& prefix, int count,
                           std::source_location where = std::source_location::current()) {
    QList<T*> found;
    for (int n = 1; n <= count; ++n)
        found.append(child<T>(parent, prefix + QString::number(n), where));
    return found;
}

} // namespace testsupport
