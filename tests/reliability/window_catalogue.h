#pragma once

// Every window the program has, each made the way its opener makes it, on a store that
// holds what it needs to show something: the window fuzzer drives them, the tab-stop test
// walks their focus chains.

#include <QList>
#include <QWidget>

#include <functional>

#include <memory>

namespace store {
class Database;
}

namespace testsupport {
class FixtureStore;
}

namespace reliability {

using Factory = std::function<QWidget*(store::Database& db, QWidget* opener)>;

struct WindowEntry {
    const char* name;
    Factory make;
};

QList<WindowEntry> windowCatalogue();

// Readies the working folder (the current directory) for the catalogue's windows: the
// report projects beside the store, and the client list's file questions answered with a
// file of the folder.
void prepareWindowFolder(const QString& folder);

// A fixture store in a folder readied as above and made the current directory, for a test
// that looks at the windows without driving them: today fixed, every question answered
// No, every window a button opens closed at once, nothing printed. Undone when it goes.
class QuietWindowSession {
public:
    QuietWindowSession();
    ~QuietWindowSession();
    QuietWindowSession(const QuietWindowSession&) = delete;
    QuietWindowSession& operator=(const QuietWindowSession&) = delete;
    testsupport::FixtureStore& fixture() { return *fixture_; }

private:
    std::unique_ptr<testsupport::FixtureStore> fixture_;
};

} // namespace reliability
