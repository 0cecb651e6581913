#include "common/command_line.h"

#include <QFileInfo>

#include <cstdio>

namespace common {

QString applicationVersion() {
    return QStringLiteral(NURELLE_VERSION);
}

namespace {

QString versionText() {
    return QStringLiteral("Nurelle 孕产膳食营养分析 版本 %1\n"
                          "Nurelle dietary nutrition analysis, version %1\n")
        .arg(applicationVersion());
}

QString helpText(const QString& program) {
    return QStringLiteral("用法：%1 [选项]\n"
                          "Usage: %1 [options]\n"
                          "\n"
                          "育龄妇女、孕妇和乳母的膳食营养分析。不带选项时打开程序窗口。\n"
                          "Dietary nutrition analysis for women of childbearing age, pregnant women and\n"
                          "lactating mothers. Without options it opens the program window.\n"
                          "\n"
                          "选项 / Options:\n"
                          "  -h, --help       显示本说明后退出 / show this help and exit\n"
                          "  -v, --version    显示版本后退出 / show the version and exit\n"
                          "  --quit-when-shown\n"
                          "                   不显示启动画面，主窗口出现、数据文件打开并备份后即退出\n"
                          "                   （用于检查安装）/ skip the splash and exit once the main\n"
                          "                   window is shown and the store is opened and backed up\n"
                          "                   (for checking an installation)\n"
                          "  --store 文件     打开指定的客户数据文件（用于脚本和技术支持）/ open the given\n"
                          "                   client store (for scripts and support)\n")
        .arg(program);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine result;
    const QString program =
        arguments.isEmpty() ? QStringLiteral("nurelle") : QFileInfo(arguments.first()).fileName();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--")) // what follows is not an option
            break;
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-help")) {
            result.exitCode = 0;
            result.output = helpText(program);
            return result; // help wins over everything else
        }
        if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
            result.exitCode = 0;
            result.output = versionText();
        } else if (a == QLatin1String("--quit-when-shown")) {
            result.quitWhenShown = true;
        } else if (a == QLatin1String("--store") || a.startsWith(QLatin1String("--store="))) {
            QString file;
            if (a == QLatin1String("--store")) {
                if (i + 1 < arguments.size())
                    file = arguments.at(++i);
            } else {
                file = a.mid(int(qstrlen("--store=")));
            }
            if (file.isEmpty()) {
                result.exitCode = 2;
                result.output = QStringLiteral("--store 后面需要一个数据文件的路径。\n"
                                               "--store needs the path of a store file.\n");
                return result;
            }
            result.store = QFileInfo(file).absoluteFilePath();
        }
    }
    return result;
}

std::optional<int> handleCommandLine(int argc, char** argv, bool* quitWhenShown, QString* store) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    if (quitWhenShown)
        *quitWhenShown = line.quitWhenShown;
    if (store)
        *store = line.store;
    if (line.exitCode) {
        const QByteArray text = line.output.toUtf8();
        std::FILE* to = *line.exitCode == 0 ? stdout : stderr;
        std::fwrite(text.constData(), 1, size_t(text.size()), to);
        std::fflush(to);
    }
    return line.exitCode;
}

} // namespace common
