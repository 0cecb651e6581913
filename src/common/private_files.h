#pragma once

#include <QString>

namespace common {

// Everything the program writes is the user's alone: her clients' records are in it. The
// folders are 0700 and the files 0600, whatever the umask the program was started with.

// Makes the folder and any missing parent, each new one 0700. A folder that already
// exists keeps its mode (see tightenFolder). Returns whether the folder exists afterwards.
bool makePrivateFolder(const QString& path);

// A folder of the user's own that others can read or enter is made 0700. A folder owned
// by someone else (a shared mount, root's) is left as it is. Returns whether it is private
// afterwards (or missing).
bool tightenFolder(const QString& path);

// Creates the file empty, or empties an existing one, and makes it 0600 before a byte of
// the record goes into it. Returns whether it worked.
bool createPrivateFile(const QString& path);

// Makes an existing file 0600; returns whether it worked.
bool makeFilePrivate(const QString& path);

// Said once at start, before any file is touched: new files and folders are private by
// default (umask 077), the process cannot be attached to or dumped by another program of
// the same user (not dumpable), and a crash writes no core file, which would hold the key
// and the open records.
void protectProcess();

} // namespace common
