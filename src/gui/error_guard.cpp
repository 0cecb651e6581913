#include "gui/error_guard.h"

#include "gui/message_box.h"
#include "reports/report_runner.h"
#include "store/error.h"

namespace gui {

QString describeStoreError(const store::Error& error) {
    QString what;
    switch (error.kind()) {
    case store::Error::Kind::Missing:
        what = QStringLiteral("找不到数据文件 yfdb.dbz，请确认它与程序放在同一文件夹中。");
        break;
    case store::Error::Kind::NotADatabase:
        what = QStringLiteral("无法打开数据文件 yfdb.dbz：数据库密码不正确，或文件已损坏。");
        break;
    case store::Error::Kind::Corrupt:
        what = QStringLiteral("数据文件 yfdb.dbz 已损坏，无法读取。");
        break;
    case store::Error::Kind::Busy:
        what = QStringLiteral("数据文件正被另一个程序使用，请稍后再试。");
        break;
    case store::Error::Kind::Constraint:
        what = QStringLiteral("数据不符合要求，未能保存。");
        break;
    case store::Error::Kind::Usage:
    case store::Error::Kind::Other:
        what = QStringLiteral("数据操作失败。");
        break;
    }
    return what + QStringLiteral("\n\n数据库信息：") + error.message();
}

void showStoreError(QWidget* parent, const store::Error& error) {
    MessageBox::error(parent, describeStoreError(error));
}

void showError(QWidget* parent, const std::exception& error) {
    MessageBox::error(parent, QStringLiteral("操作失败：") + QString::fromUtf8(error.what()));
}

bool runGuarded(QWidget* parent, void (*call)(void*), void* context) {
    try {
        call(context);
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
