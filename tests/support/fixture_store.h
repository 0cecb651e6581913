#pragma once

#include "store/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A fresh copy of the small fixture store in a temporary folder, which also becomes the
// application's folder (the store path, the settings file) for as long as it lives.
class FixtureStore {
public:
    FixtureStore();
    ~FixtureStore();
    FixtureStore(const FixtureStore&) = delete;
    FixtureStore& operator=(const FixtureStore&) = delete;

    bool isValid() const { return valid_; }
    QString dir() const { return dir_.path(); }
    QString path() const; // <dir>/yfdb.dbz

    // A new connection to the copy with the default password.
    std::unique_ptr<store::Database> open() const;

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

// The default store password.
QString defaultPassword();
// A file of the source tree.
QString sourcePath(const QString& relative);
// The built fixture store (read-only; copy it before use).
QString fixtureStorePath();

} // namespace testsupport
