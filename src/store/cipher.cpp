#include "store/cipher.h"

#include <sqlite3.h>

namespace store::cipher {

namespace {

// The statements for one schema. The algorithm names are understood by SQLCipher 4 and
// later; the 3.x series has only these algorithms and passes unknown pragmas over, so
// stating them costs nothing here and keeps a newer library from choosing others.
QByteArray settingsFor(const char* schema) {
    const QByteArray s = QByteArray("\"") + schema + "\".";
    return "PRAGMA " + s + "cipher_page_size = " + QByteArray::number(kPageSize) + ";" + "PRAGMA " + s +
           "kdf_iter = " + QByteArray::number(kKdfIterations) + ";" + "PRAGMA " + s +
           "cipher_use_hmac = ON;" + "PRAGMA " + s + "cipher_hmac_algorithm = " + kHmacAlgorithm + ";" +
           "PRAGMA " + s + "cipher_kdf_algorithm = " + kKdfAlgorithm + ";";
}

// An attached store takes the library's defaults when it is attached, before any pragma
// can be said for it: the defaults are stated first.
QByteArray defaults() {
    return "PRAGMA cipher_default_page_size = " + QByteArray::number(kPageSize) +
           ";PRAGMA cipher_default_kdf_iter = " + QByteArray::number(kKdfIterations) +
           ";PRAGMA cipher_default_use_hmac = ON;PRAGMA cipher_default_hmac_algorithm = " + kHmacAlgorithm +
           ";PRAGMA cipher_default_kdf_algorithm = " + kKdfAlgorithm + ";";
}

} // namespace

int keyHandle(sqlite3* db, const QByteArray& passphrase, bool stateDefaults) {
    int rc = stateDefaults ? sqlite3_exec(db, defaults().constData(), nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = sqlite3_key(db, passphrase.constData(), static_cast<int>(passphrase.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, settingsFor("main").constData(), nullptr, nullptr, nullptr);
    return rc;
}

void stateLibraryDefaults() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, defaults().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QString libraryVersion() {
    sqlite3* db = nullptr;
    QString version;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return version;
}

} // namespace store::cipher
