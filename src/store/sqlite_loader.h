#pragma once
// The SQLCipher library is not linked to the program: it is loaded the first time the
// store is used (sqlite_loader.cpp), so that a start does not pay for it (nor for the
// crypto library it brings) before the first window is painted. Every sqlite3_* function
// the program calls is defined there and goes on to the loaded library's own.
//
// When the library (or one of its functions) cannot be loaded, each call that needs it
// throws a store::Error that names the library and the loader's reason; calls that only
// release (close, finalize, free) do nothing then, as nothing can have been opened.

namespace store {

// The library's file name the program loads, e.g. "libsqlcipher.so.0".
const char* sqliteLibraryName();

// Whether the library has been loaded (by the first call that needed it).
bool sqliteLoaded();

} // namespace store
