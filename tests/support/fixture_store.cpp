#include "fixture_store.h"

#include "common/config.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace testsupport {

QString defaultPassword() {
    return common::Config::defaultValue(common::Config::Key::StorePassword);
}

QString sourcePath(const QString& relative) {
    return QDir(qEnvironmentVariable("NURELLE_SOURCE_DIR")).filePath(relative);
}

QString fixtureStorePath() {
    return qEnvironmentVariable("NURELLE_FIXTURE_STORE");
}

FixtureStore::FixtureStore() {
    if (fixtureStorePath().isEmpty())
        qFatal("NURELLE_FIXTURE_STORE is not set: run the tests through ctest");
    if (!dir_.isValid())
        return;
    const QString target = path();
    valid_ = QFile::copy(fixtureStorePath(), target);
    // The copy keeps the read-only bits of the build output; a test store must be writable.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    common::setAppDirOverride(dir_.path());
}

FixtureStore::~FixtureStore() {
    common::setAppDirOverride(QString());
}

QString FixtureStore::path() const {
    return QDir(dir_.path()).filePath(QStringLiteral("yfdb.dbz"));
}

std::unique_ptr<store::Database> FixtureStore::open() const {
    return std::make_unique<store::Database>(path(), defaultPassword());
}

} // namespace testsupport
