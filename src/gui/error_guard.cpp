#include "gui/error_guard.h"

#include "common/paths.h"
#include "gui/message_box.h"
#include "reports/report_runner.h"
#include "store/clients.h"
#include "store/error.h"

#include <QDir>
#include <QRegularExpression>

#include <stdexcept>

namespace gui {

namespace {

// The act that did not happen, in the words of the box; a write of unknown kind is a save.
QString actWord(store::Error::Act act) {
    switch (act) {
    case store::Error::Act::Delete:
        return QStringLiteral("删除");
    case store::Error::Act::Import:
        return QStringLiteral("导入");
    case store::Error::Act::Read:
        return QStringLiteral("读取");
    case store::Error::Act::Save:
    case store::Error::Act::Unknown:
        break;
    }
    return QStringLiteral("保存");
}

// SQLite's own sentences (and the store layer's) are English and for a developer: the box
// words what they say. The ones that name a table or a column keep the name, which is the
// only thing in them that helps; the rest are said by their kind.
QString sqliteWords(const QString& message, store::Error::Kind kind, int code) {
    struct Pattern {
        const char* expression;
        const char* words; // %1, %2: the names the message carries
    };
    static const Pattern patterns[] = {
        {"no such table: ([^\\s,]+)", "数据文件中缺少数据表 %1"},
        {"no such column: ([^\\s,]+)", "数据文件中缺少字段 %1"},
        {"table (\\S+) has no column named (\\S+)", "数据表 %1 中缺少字段 %2"},
        {"UNIQUE constraint failed: (.+)$", "与已有的记录重复（%1）"},
        {"NOT NULL constraint failed: (.+)$", "必须填写的内容为空（%1）"},
        {"CHECK constraint failed: (.+)$", "内容不符合数据规则（%1）"},
        {"FOREIGN KEY constraint failed", "所关联的记录已不存在"},
        {"database disk image is malformed", "数据文件中有无法读取的部分"},
        {"file is not a database", "无法解读数据文件（密码不对，或文件已损坏）"},
        {"database is locked", "数据文件被另一个程序锁定"},
        {"readonly database", "数据文件不能写入"},
        {"database or disk is full", "磁盘空间不足"},
        {"disk I/O error", "磁盘读写出错"},
        {"unable to open database file", "找不到或无法打开数据文件"},
    };
    for (const Pattern& p : patterns) {
        const QRegularExpression expression(QString::fromLatin1(p.expression));
        const QRegularExpressionMatch m = expression.match(message);
        if (!m.hasMatch())
            continue;
        QString words = QString::fromUtf8(p.words);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            words = words.arg(m.captured(i));
        return words;
    }
    using Kind = store::Error::Kind;
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("找不到数据文件");
    case Kind::NotADatabase:
        return QStringLiteral("无法解读数据文件（密码不对，或文件已损坏）");
    case Kind::Corrupt:
        return QStringLiteral("数据文件中有无法读取的部分");
    case Kind::Busy:
        return QStringLiteral("数据文件被另一个程序锁定");
    case Kind::Constraint:
        return QStringLiteral("内容不符合数据规则");
    case Kind::Gone:
        return QStringLiteral("要修改的记录已不在数据文件中");
    case Kind::ReadOnly:
        return QStringLiteral("数据文件不能写入");
    case Kind::Full:
        return QStringLiteral("磁盘空间不足");
    case Kind::Io:
        return QStringLiteral("磁盘读写出错");
    case Kind::Removed:
        return QStringLiteral("数据文件在使用中被删除或移走");
    case Kind::Replaced:
        return QStringLiteral("数据文件在使用中被替换");
    case Kind::Usage:
        return QStringLiteral("程序内部出错（代码 %1）").arg(code);
    case Kind::Other:
        break;
    }
    return QStringLiteral("数据库出错（代码 %1）").arg(code);
}

DamagedStoreHandler& damagedStoreHandler() {
    static DamagedStoreHandler handler;
    return handler;
}

} // namespace

void setDamagedStoreHandler(DamagedStoreHandler handler) {
    damagedStoreHandler() = std::move(handler);
}

QString storeSentence(const store::Error& error) {
    using Cause = store::Error::Cause;
    const QStringList& f = error.facts();
    // The facts' count is fixed by each cause; a short list (which only a fault of ours
    // could make) shows the technical account rather than a sentence with holes.
    switch (error.cause()) {
    case Cause::Store:
        return sqliteWords(error.message(), error.kind(), error.sqliteCode());
    case Cause::NewerSchema:
        if (f.size() < 3)
            break;
        return QStringLiteral("数据文件 %1 由较新版本的程序建立（数据结构版本 %2），本程序只能打开版本 %3 "
                              "及以前的数据文件。请安装新版本的程序后再打开；文件未作任何改动。")
            .arg(f[0], f[1], f[2]);
    case Cause::UpgradeNoFolder:
        if (f.size() < 2)
            break;
        return QStringLiteral("数据文件 %1 需要升级，但无法建立升级前的备份文件夹 %2，文件未作改动。")
            .arg(f[0], f[1]);
    case Cause::UpgradeNoBackup:
        if (f.size() < 2)
            break;
        return QStringLiteral("数据文件 %1 需要升级，但无法写入升级前的备份 %2，文件未作改动。")
            .arg(f[0], f[1]);
    case Cause::UpgradeFailed:
        if (f.size() < 2)
            break;
        return QStringLiteral("数据文件升级到版本 %1 未完成，文件保持原样：%2")
            .arg(f[0], sqliteWords(f[1], error.kind(), error.sqliteCode()));
    case Cause::NotANumber:
        if (f.size() < 2)
            break;
        return QStringLiteral("字段 %1 只能保存数值，“%2”不是数值").arg(f[0], f[1]);
    }
    return sqliteWords(error.message(), error.kind(), error.sqliteCode());
}

QString describeClientError(const store::ClientError& error) {
    using Kind = store::ClientError::Kind;
    using Act = store::ClientError::Act;
    using Step = store::ClientError::FileStep;
    const QStringList& f = error.facts();
    auto fact = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    switch (error.kind()) {
    case Kind::EmptyName:
        return QStringLiteral("请输入客户的姓名。");
    case Kind::NameTaken:
        return QStringLiteral("已有名为“%1”的客户，请换一个姓名。").arg(fact(0));
    case Kind::NotAClient:
        return QStringLiteral("“%1”不是本程序的客户数据文件（密码不同，或其中的数据表不对），未导入。")
            .arg(fact(0));
    case Kind::OwnFile:
        return QStringLiteral("“%1”是本程序自己的数据文件或备份，导出不能覆盖它。请另选一个文件夹或文件名。")
            .arg(fact(0));
    case Kind::WrongPassword:
        return QStringLiteral("“%1”无法用这个传送密码打开：传送密码不正确，或者它不是本程序的客户数据文件。"
                              "请向导出文件的人核对传送密码后再导入。")
            .arg(fact(0));
    case Kind::Unknown:
        return error.act() == Act::Restore ? QStringLiteral("删除的客户文件已不在。")
                                           : QStringLiteral("这位客户的数据文件已不在客户文件夹中。");
    case Kind::Busy:
        return QStringLiteral("正在使用的客户不能删除，请先打开另一位客户。");
    case Kind::NameHasControl:
        return QStringLiteral("姓名中有不可见的控制字符，请重新输入姓名。");
    case Kind::NameTooLong:
        return QStringLiteral("姓名太长（最多 %1 个字），请重新输入姓名。").arg(fact(0));
    case Kind::FileTooLarge:
        return QStringLiteral("“%1”有 %2 MB，超过了客户数据文件的上限 %3 MB，未导入。")
            .arg(fact(0), fact(1), fact(2));
    case Kind::TextTooLarge:
        return QStringLiteral("“%1”中有超过 %2 个字的内容，不像是客户的记录，未导入。").arg(fact(0), fact(1));
    case Kind::MissingTables:
        return QStringLiteral(
                   "这位客户的数据文件缺少数据表（%1），无法打开。如果文件是只读的，请去掉只读属性后再打开。")
            .arg(fact(0));
    case Kind::Files:
        break;
    }
    switch (error.step()) {
    case Step::ReadBuiltIn:
        return QStringLiteral("内置的数据结构 %1 无法读取。").arg(fact(0));
    case Step::MakeFolder:
        // The folder of deleted clients lies inside the clients folder, which exists.
        return error.act() == Act::Delete
                   ? QStringLiteral("无法建立文件夹 %1。").arg(fact(0))
                   : QStringLiteral("无法建立客户文件夹 %1，请检查数据文件夹是否可以写入。").arg(fact(0));
    case Step::PlaceStore:
        return error.act() == Act::Import ? QStringLiteral("无法保存导入的数据文件 %1。").arg(fact(0))
                                          : QStringLiteral("无法保存新客户的数据文件 %1。").arg(fact(0));
    case Step::MoveStore:
        return error.act() == Act::Restore ? QStringLiteral("无法恢复 %1。").arg(fact(0))
                                           : QStringLiteral("无法把 %1 移到 %2。").arg(fact(0), fact(1));
    case Step::None:
        break;
    }
    return QStringLiteral("客户文件操作失败。");
}

StoreErrorText describeStoreError(const store::Error& error) {
    using Kind = store::Error::Kind;
    const QString act = actWord(error.act());
    // Where the plain words cannot say what was wrong (which rule a row broke), the
    // store's own sentence goes in the box itself, not only under the details.
    bool withStoreSentence = false;
    QString what;
    // The file that failed, as the user finds it in the data folder: the shared store, or
    // a client's under clients/.
    QString file = QString::fromLatin1(common::kStoreFileName);
    if (!error.file().isEmpty()) {
        const QString relative = QDir(common::dataDir()).relativeFilePath(error.file());
        file = relative.startsWith(QLatin1String("..")) ? QDir::toNativeSeparators(error.file()) : relative;
    }
    switch (error.kind()) {
    case Kind::Missing:
        // Only a portable folder has its store beside the program.
        what = common::layout() == common::Layout::Portable
                   ? QStringLiteral("找不到数据文件 %1。请确认它与程序放在同一文件夹中；"
                                    "如果文件已丢失，可以用 backup 文件夹中的备份恢复。")
                         .arg(file)
                   : QStringLiteral("找不到数据文件 %1（数据文件夹 %2）。"
                                    "如果文件已丢失，可以用 backup 文件夹中的备份恢复。")
                         .arg(file, QDir::toNativeSeparators(common::dataDir()));
        break;
    case Kind::NotADatabase:
        what = QStringLiteral("无法打开数据文件 %1：数据库密码不正确，或文件已损坏。"
                              "请检查设置文件中的密码；如果文件已损坏，可以用 backup 文件夹中的备份恢复。")
                   .arg(file);
        break;
    case Kind::Corrupt:
        what = QStringLiteral("数据文件已损坏：%1。已保存在其中的部分记录可能无法读取，"
                              "请从 backup 文件夹中的备份恢复。")
                   .arg(file);
        break;
    case Kind::Busy:
        what = QStringLiteral("数据文件正被另一个程序使用，本次操作未完成。"
                              "请关闭另一个正在使用该文件的程序后重试。");
        break;
    case Kind::Constraint:
        what = QStringLiteral("数据不符合要求，未能%1。").arg(act);
        withStoreSentence = true;
        break;
    case Kind::Gone:
        what = QStringLiteral("该记录已被删除或修改，未能%1，请刷新后重试。").arg(act);
        break;
    case Kind::ReadOnly:
        // A read fails this way only when a write that failed left its journal behind and
        // the protected file keeps it from being rolled back: until then nothing reads.
        what =
            error.act() == store::Error::Act::Read
                ? QStringLiteral("数据文件只读且有未完成的修改，暂时无法读取。请去掉数据文件 %1 的只读"
                                 "属性（或恢复文件夹的写入权限）后重试，未完成的修改会被撤销；"
                                 "已保存的记录不受影响。")
                      .arg(file)
                : QStringLiteral("数据文件 %1 是只读的，未能%2。请检查文件是否只读"
                                 "（文件属性、文件夹的写入权限），或把程序和数据文件复制到可以写入的文件夹。"
                                 "已保存的记录不受影响。")
                      .arg(file, act);
        break;
    case Kind::Full:
        what = QStringLiteral("磁盘空间不足，未能%1。请清理磁盘空间后重试。已保存的记录不受影响。").arg(act);
        break;
    case Kind::Io:
        what = QStringLiteral("读写数据文件时磁盘出错，未能%1。请检查磁盘后重试。").arg(act);
        break;
    case Kind::Removed:
        what = error.writeBackPending()
                   ? QStringLiteral("数据文件 %1 在程序运行时被删除或移走，本次修改未保存。"
                                    "程序会把仍在使用的数据写回原处，已保存的记录不会丢失；请重试。")
                         .arg(file)
               : error.sqliteCode() == 0
                   ? QStringLiteral("数据文件 %1 在程序运行时被删除或移走。程序已把仍在使用的数据"
                                    "写回原处，已保存的记录没有丢失。本次操作未完成，请重试。")
                         .arg(file)
                   : QStringLiteral("数据文件 %1 在程序运行时被删除或移走，且无法写回原处。"
                                    "请先不要关闭程序：恢复文件夹的写入权限后重试；"
                                    "或用 backup 文件夹中的备份恢复。")
                         .arg(file);
        break;
    case Kind::Replaced:
        what = QStringLiteral("数据文件 %1 在程序运行时被替换，程序已改用新的文件。本次操作未完成，请重试。")
                   .arg(file);
        break;
    case Kind::Usage:
    case Kind::Other:
        what = error.act() == store::Error::Act::Unknown ? QStringLiteral("数据操作失败。")
                                                         : QStringLiteral("数据操作失败，未能%1。").arg(act);
        withStoreSentence = true;
        break;
    }
    const QString sentence = storeSentence(error);
    if (withStoreSentence && !sentence.isEmpty())
        what += QStringLiteral("\n数据库信息：%1").arg(sentence);
    const QString details =
        QStringLiteral("数据库信息：%1\n数据文件：%2")
            .arg(sentence,
                 QDir::toNativeSeparators(error.file().isEmpty() ? common::storePath() : error.file()));
    return {what, details};
}

void showStoreError(QWidget* parent, const store::Error& error) {
    // The store's own sentence is not shown; it stays where a developer looks for it.
    qWarning("store failure (%s): %s", qPrintable(error.file()), error.what());
    const StoreErrorText text = describeStoreError(error);
    MessageBox::error(parent, text.text, {}, text.details);
    if (error.kind() == store::Error::Kind::Corrupt && damagedStoreHandler())
        damagedStoreHandler()(parent, error.file().isEmpty() ? common::storePath() : error.file());
}

void showError(QWidget* parent, const std::exception& error) {
    // A failure no handler words is a fault of the program; its text is a developer's.
    qWarning("unworded failure: %s", error.what());
    MessageBox::error(parent,
                      QStringLiteral("操作失败：程序内部出错，本次操作未完成。已保存的记录不受影响。"));
}

bool runGuarded(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const store::Error& e) {
        showStoreError(parent, e);
    } catch (const store::ClientError& e) {
        // A refusal no window asked about: told like any failure that ended the work.
        MessageBox::error(parent, QStringLiteral("操作失败：") + describeClientError(e));
    } catch (const reports::ReportError& e) {
        // The message names the report file (and the line of a layout that is wrong).
        MessageBox::error(parent, QStringLiteral("报表无法打印：") + e.message());
    } catch (const std::overflow_error&) {
        // Only an absurd number typed by the user gets a computation this far.
        MessageBox::error(parent, QStringLiteral("操作失败：数值过大，无法计算"));
    } catch (const std::exception& e) {
        showError(parent, e);
    }
    return false;
}

} // namespace gui
