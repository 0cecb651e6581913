#include "reports/print_module.h"

#include "common/clock.h"
#include "reports/charts.h"
#include "reports/report_runner.h"
#include "reports/runner_state.h"
#include "reports/template.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>

namespace reports {

namespace {

using Entry = const PrintModule* (*)();

} // namespace

// What the library takes from the program. A program links only the parts of
// nurelle_reports and nurelle_core it calls itself; naming them here links them into every
// program that can load the library (src/CMakeLists.txt has programs link this table), so
// that loading it never fails for want of one of them.
extern "C" __attribute__((used)) void* const nurelle_print_takes[] = {
    reinterpret_cast<void*>(&chartDrawing),
    reinterpret_cast<void*>(&bmiAxisTop),
    reinterpret_cast<void*>(&csvBytes),
    reinterpret_cast<void*>(&runnerState),
    reinterpret_cast<void*>(&saveFileNameProvider),
    reinterpret_cast<void*>(&pictureSources),
    reinterpret_cast<void*>(&metaContent),
    reinterpret_cast<void*>(static_cast<QDate (*)()>(&common::today)),
};

namespace {

const PrintModule& checked(const PrintModule* table, const QString& file) {
    if (!table || table->size != sizeof(PrintModule))
        throw ReportError(QStringLiteral("报表打印模块 %1 与本程序的版本不符").arg(QDir::toNativeSeparators(file)));
    return *table;
}

QString dlerrorText() {
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("未知原因");
}

} // namespace

QStringList printModuleCandidates(const QString& executableDir) {
    const QString name = QString::fromLatin1(kPrintModuleFileName);
    return {QDir(executableDir).filePath(name),
            QDir::cleanPath(executableDir + QStringLiteral("/../lib/nurelle/") + name)};
}

const PrintModule& loadPrintModule(const QString& executableDir) {
    // A program (a test) that links the library has it in the process already.
    if (auto entry = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, kPrintModuleEntry)))
        return checked(entry(), QString::fromLatin1(kPrintModuleFileName));

    const QStringList candidates = printModuleCandidates(executableDir);
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Every symbol bound now: one the program lacks is an error here, not a crash later.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw ReportError(QStringLiteral("无法加载报表打印模块 %1：%2")
                                  .arg(QDir::toNativeSeparators(path), dlerrorText()));
        auto entry = reinterpret_cast<Entry>(dlsym(handle, kPrintModuleEntry));
        if (!entry)
            throw ReportError(QStringLiteral("报表打印模块 %1 无法使用：%2")
                                  .arg(QDir::toNativeSeparators(path), dlerrorText()));
        return checked(entry(), path);
    }
    QStringList shown;
    for (const QString& path : candidates)
        shown.append(QDir::toNativeSeparators(path));
    throw ReportError(QStringLiteral("找不到报表打印模块 %1（已查找 %2）")
                          .arg(QString::fromLatin1(kPrintModuleFileName), shown.join(QStringLiteral("、"))));
}

const PrintModule& printModule() {
    // Loaded once; a failure is kept and reported again on every call.
    static std::once_flag once;
    static const PrintModule* table = nullptr;
    static QString failure;
    std::call_once(once, [] {
        try {
            table = &loadPrintModule(QCoreApplication::applicationDirPath());
        } catch (const ReportError& e) {
            failure = e.message();
        }
    });
    if (!table)
        throw ReportError(failure);
    return *table;
}

} // namespace reports
