// The program's sqlite3_* functions, each going on to the SQLCipher library's own, which is
// loaded (dlopen) by the first call that needs it: see sqlite_loader.h.
//
// Every definition has the prototype of <sqlite3.h>, which is included so that the compiler
// refuses one that differs (two C functions of one name cannot have two types), and the
// pointers take their types from the same declarations. A function the store comes to call
// must be added to the tables below, or the program does not link.
#include "store/sqlite_loader.h"

#include "store/error.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <sqlite3.h>

#ifndef NURELLE_SQLCIPHER_SONAME
#error "NURELLE_SQLCIPHER_SONAME must name the SQLCipher library to load"
#endif

// X(return type, name, parameters, arguments): the functions that need the library and,
// when it cannot be loaded, throw the store::Error that says so.
#define NURELLE_SQLITE_CALLS(X)                                                                              \
    X(int, sqlite3_open_v2, (const char* file, sqlite3** db, int flags, const char* vfs),                    \
      (file, db, flags, vfs))                                                                                \
    X(int, sqlite3_key, (sqlite3 * db, const void* key, int keyBytes), (db, key, keyBytes))                  \
    X(int, sqlite3_busy_timeout, (sqlite3 * db, int ms), (db, ms))                                           \
    X(int, sqlite3_exec,                                                                                     \
      (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**), void* context,            \
       char** errorText),                                                                                    \
      (db, sql, callback, context, errorText))                                                               \
    X(int, sqlite3_db_readonly, (sqlite3 * db, const char* schema), (db, schema))                            \
    X(int, sqlite3_get_autocommit, (sqlite3 * db), (db))                                                     \
    X(int, sqlite3_changes, (sqlite3 * db), (db))                                                            \
    X(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3 * db), (db))                                        \
    X(int, sqlite3_errcode, (sqlite3 * db), (db))                                                            \
    X(const char*, sqlite3_errmsg, (sqlite3 * db), (db))                                                     \
    X(const char*, sqlite3_errstr, (int code), (code))                                                       \
    X(int, sqlite3_prepare_v2,                                                                               \
      (sqlite3 * db, const char* sql, int sqlBytes, sqlite3_stmt** stmt, const char** tail),                 \
      (db, sql, sqlBytes, stmt, tail))                                                                       \
    X(int, sqlite3_step, (sqlite3_stmt * stmt), (stmt))                                                      \
    X(int, sqlite3_reset, (sqlite3_stmt * stmt), (stmt))                                                     \
    X(int, sqlite3_stmt_readonly, (sqlite3_stmt * stmt), (stmt))                                             \
    X(int, sqlite3_bind_parameter_count, (sqlite3_stmt * stmt), (stmt))                                      \
    X(int, sqlite3_bind_parameter_index, (sqlite3_stmt * stmt, const char* name), (stmt, name))              \
    X(const char*, sqlite3_bind_parameter_name, (sqlite3_stmt * stmt, int i), (stmt, i))                     \
    X(int, sqlite3_bind_null, (sqlite3_stmt * stmt, int i), (stmt, i))                                       \
    X(int, sqlite3_bind_int64, (sqlite3_stmt * stmt, int i, sqlite3_int64 value), (stmt, i, value))          \
    X(int, sqlite3_bind_double, (sqlite3_stmt * stmt, int i, double value), (stmt, i, value))                \
    X(int, sqlite3_bind_text,                                                                                \
      (sqlite3_stmt * stmt, int i, const char* text, int bytes, void (*dispose)(void*)),                     \
      (stmt, i, text, bytes, dispose))                                                                       \
    X(int, sqlite3_bind_blob,                                                                                \
      (sqlite3_stmt * stmt, int i, const void* blob, int bytes, void (*dispose)(void*)),                     \
      (stmt, i, blob, bytes, dispose))                                                                       \
    X(int, sqlite3_column_count, (sqlite3_stmt * stmt), (stmt))                                              \
    X(const char*, sqlite3_column_name, (sqlite3_stmt * stmt, int column), (stmt, column))                   \
    X(int, sqlite3_column_type, (sqlite3_stmt * stmt, int column), (stmt, column))                           \
    X(int, sqlite3_column_int, (sqlite3_stmt * stmt, int column), (stmt, column))                            \
    X(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * stmt, int column), (stmt, column))                \
    X(double, sqlite3_column_double, (sqlite3_stmt * stmt, int column), (stmt, column))                      \
    X(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * stmt, int column), (stmt, column))          \
    X(const void*, sqlite3_column_blob, (sqlite3_stmt * stmt, int column), (stmt, column))                   \
    X(int, sqlite3_column_bytes, (sqlite3_stmt * stmt, int column), (stmt, column))                          \
    X(sqlite3_value*, sqlite3_column_value, (sqlite3_stmt * stmt, int column), (stmt, column))               \
    X(int, sqlite3_value_type, (sqlite3_value * value), (value))                                             \
    X(sqlite3_int64, sqlite3_value_int64, (sqlite3_value * value), (value))                                  \
    X(double, sqlite3_value_double, (sqlite3_value * value), (value))                                        \
    X(const unsigned char*, sqlite3_value_text, (sqlite3_value * value), (value))                            \
    X(int, sqlite3_value_bytes, (sqlite3_value * value), (value))                                            \
    X(sqlite3_backup*, sqlite3_backup_init,                                                                  \
      (sqlite3 * target, const char* targetSchema, sqlite3* source, const char* sourceSchema),               \
      (target, targetSchema, source, sourceSchema))                                                          \
    X(int, sqlite3_backup_step, (sqlite3_backup * backup, int pages), (backup, pages))

// X(return type, name, parameters, arguments, result): the functions that only let go of
// something. Without the library nothing was ever opened, so they are given null (by a
// destructor, or while an exception unwinds) and do nothing, returning the result.
#define NURELLE_SQLITE_RELEASES(X)                                                                           \
    X(int, sqlite3_close, (sqlite3 * db), (db), SQLITE_OK)                                                   \
    X(int, sqlite3_close_v2, (sqlite3 * db), (db), SQLITE_OK)                                                \
    X(int, sqlite3_finalize, (sqlite3_stmt * stmt), (stmt), SQLITE_OK)                                       \
    X(int, sqlite3_backup_finish, (sqlite3_backup * backup), (backup), SQLITE_OK)                            \
    X(void, sqlite3_free, (void* memory), (memory), void())

namespace {

// The loaded library's functions, by the types <sqlite3.h> gives them.
struct Functions {
#define NURELLE_POINTER(ret, name, params, args, ...) decltype(&::name) name = nullptr;
    NURELLE_SQLITE_CALLS(NURELLE_POINTER)
    NURELLE_SQLITE_RELEASES(NURELLE_POINTER)
#undef NURELLE_POINTER
};

Functions functions;
std::once_flag loadOnce;
std::atomic<bool> loaded{false};
std::string loadFailure; // the loader's reason, when loading failed

void load() {
    void* handle = ::dlopen(NURELLE_SQLCIPHER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        loadFailure = reason ? reason : "dlopen failed";
        return;
    }
    Functions found;
    // Looked up in the library itself: by any wider lookup a name would find the
    // definition in this file.
    const char* missing = nullptr;
#define NURELLE_LOOK_UP(ret, name, params, args, ...)                                                        \
    if (!missing) {                                                                                          \
        found.name = reinterpret_cast<decltype(found.name)>(::dlsym(handle, #name));                         \
        if (!found.name)                                                                                     \
            missing = #name;                                                                                 \
    }
    NURELLE_SQLITE_CALLS(NURELLE_LOOK_UP)
    NURELLE_SQLITE_RELEASES(NURELLE_LOOK_UP)
#undef NURELLE_LOOK_UP
    if (missing) {
        const char* reason = ::dlerror();
        loadFailure = reason ? reason : std::string("undefined symbol: ") + missing;
        ::dlclose(handle);
        return;
    }
    functions = found;
    loaded.store(true, std::memory_order_release);
}

// The library's functions, loaded on the first call (from whichever thread makes it).
const Functions& library() {
    if (loaded.load(std::memory_order_acquire)) [[likely]]
        return functions;
    std::call_once(loadOnce, load);
    if (!loaded.load(std::memory_order_relaxed)) // call_once has made load()'s writes visible
        throw store::Error(store::Error::Kind::Other, SQLITE_ERROR,
                           QStringLiteral("无法加载加密数据库程序库 %1，数据文件无法打开。"
                                          "请重新安装本程序。（%2）")
                               .arg(QString::fromLatin1(NURELLE_SQLCIPHER_SONAME),
                                    QString::fromLocal8Bit(loadFailure.c_str())));
    return functions;
}

} // namespace

namespace store {

const char* sqliteLibraryName() {
    return NURELLE_SQLCIPHER_SONAME;
}

bool sqliteLoaded() {
    return loaded.load(std::memory_order_acquire);
}

} // namespace store

// Hidden: programs that export their symbols for libnurelle_print.so must not offer these
// to the SQLCipher library, whose own calls to its API would otherwise come back through
// them.
#define NURELLE_STUB __attribute__((visibility("hidden")))

extern "C" {

#define NURELLE_FORWARD(ret, name, params, args)                                                             \
    NURELLE_STUB ret name params {                                                                           \
        return library().name args;                                                                          \
    }
NURELLE_SQLITE_CALLS(NURELLE_FORWARD)
#undef NURELLE_FORWARD

#define NURELLE_RELEASE(ret, name, params, args, result)                                                     \
    NURELLE_STUB ret name params {                                                                           \
        if (!loaded.load(std::memory_order_acquire))                                                         \
            return result;                                                                                   \
        return functions.name args;                                                                          \
    }
NURELLE_SQLITE_RELEASES(NURELLE_RELEASE)
#undef NURELLE_RELEASE

} // extern "C"

#undef NURELLE_STUB
