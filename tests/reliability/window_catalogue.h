#pragma once

// Every window the program has, each made the way its opener makes it, on a store that
// holds what it needs to show something: the window fuzzer drives them, the tab-stop test
// walks their focus chains.

#include <QList>
#include <QWidget>

#include <functional>

namespace store {
class Database;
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

} // namespace reliability
