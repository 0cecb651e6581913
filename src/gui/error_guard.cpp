#include "gui/error_guard.h"

#include "common/paths.h"
#include "gui/message_box.h"
#include "reports/report_runner.h"
#include "store/error.h"

#include <QDir>

namespace gui {

StoreErrorText describeStoreError(const store::Error& error) {
    using Kind = store::Error::Kind;
    QString what;
    switch (error.kind()) {
    case Kind::Missing:
        what = QStringLiteral("找不到数据文件 yfdb.dbz。请确认它与程序放在同一文件夹中；"
                              "如果文件已丢失，可以用 backup 文件夹中的备份恢复。");
        break;
    case Kind::NotADatabase:
        what = QStringLiteral("无法打开数据文件 yfdb.dbz：数据库密码不正确，或文件已损坏。"
                              "请检查设置文件中的密码；如果文件已损坏，可以用 backup 文件夹中的备份恢复。");
        break;
    case Kind::Corrupt:
        what = QStringLiteral("数据文件 yfdb.dbz 已损坏，无法读取。请用 backup 文件夹中的备份恢复。");
        break;
    case Kind::Busy:
        what = QStringLiteral("数据文件正被另一个程序使用，本次操作未完成。"
                              "请关闭另一个正在使用该文件的程序后重试。");
        break;
    case Kind::Constraint:
        what = QStringLiteral("数据不符合要求，未能保存。");
        break;
    case Kind::Gone:
        what = QStringLiteral("该记录已被删除或修改，请刷新后重试。");
        break;
    case Kind::ReadOnly:
        what = QStringLiteral("数据文件 yfdb.dbz 是只读的，修改未能保存。请检查文件是否只读"
                              "（文件属性、文件夹的写入权限），或把程序和数据文件复制到可以写入的文件夹。"
                              "已保存的记录不受影响。");
        break;
    case Kind::Full:
        what = QStringLiteral("磁盘空间不足，修改未能保存。请清理磁盘空间后重试。已保存的记录不受影响。");
        break;
    case Kind::Io:
        what = QStringLiteral("读写数据文件时磁盘出错，修改未能保存。请检查磁盘后重试。");
        break;
    case Kind::Removed:
        what = error.sqliteCode() == 0
                   ? QStringLiteral("数据文件 yfdb.dbz 在程序运行时被删除或移走。程序已把仍在使用的数据"
                                    "写回原处，已保存的记录没有丢失。本次操作未完成，请重试。")
                   : QStringLiteral("数据文件 yfdb.dbz 在程序运行时被删除或移走，且无法写回原处。"
                                    "请先不要关闭程序：恢复文件夹的写入权限后重试；"
                                    "或用 backup 文件夹中的备份恢复。");
        break;
    case Kind::Replaced:
        what = QStringLiteral(
            "数据文件 yfdb.dbz 在程序运行时被替换，程序已改用新的文件。本次操作未完成，请重试。");
        break;
    case Kind::Usage:
    case Kind::Other:
        what = QStringLiteral("数据操作失败。");
        break;
    }
    const QString details = QStringLiteral("数据库信息：%1\n数据文件：%2")
                                .arg(error.message(), QDir::toNativeSeparators(common::storePath()));
    return {what, details};
}

void showStoreError(QWidget* parent, const store::Error& error) {
    const StoreErrorText text = describeStoreError(error);
    MessageBox::error(parent, text.text, {}, text.details);
}

void showError(QWidget* parent, const std::exception& error) {
    MessageBox::error(parent, QStringLiteral("操作失败：") + QString::fromUtf8(error.what()));
}

bool runGuarded(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const store::Error& e) {
        showStoreError(parent, e);
    } catch (const reports::ReportError& e) {
        // The message names the report file (and the line of a layout that is wrong).
        MessageBox::error(parent, QStringLiteral("报表无法打印：") + e.message());
    } catch (const std::exception& e) {
        showError(parent, e);
    }
    return false;
}

} // namespace gui
