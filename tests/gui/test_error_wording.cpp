// The words the error guard gives to what the layers below report without words: each
// refused client operation (its kind, act and facts) and a computation that overflowed.
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "store/clients.h"

#include <QTest>

#include <stdexcept>

using store::ClientError;

class TestErrorWording : public QObject {
    Q_OBJECT
private slots:
    void wordsOfEachRefusal_data();
    void wordsOfEachRefusal();
    void guardTellsEachFailure();
};

void TestErrorWording::wordsOfEachRefusal_data() {
    QTest::addColumn<ClientError>("error");
    QTest::addColumn<QString>("words");
    using K = ClientError::Kind;
    using A = ClientError::Act;
    using S = ClientError::FileStep;
    auto add = [](const char* name, const ClientError& error, const char* words) {
        QTest::newRow(name) << error << QString::fromUtf8(words);
    };
    add("no name", ClientError(K::EmptyName, A::Create), "请输入客户的姓名。");
    add("name taken", ClientError(K::NameTaken, A::Rename, {"王芳"}), "已有名为“王芳”的客户，请换一个姓名。");
    add("not a client", ClientError(K::NotAClient, A::Import, {"in.dbz"}),
        "“in.dbz”不是本程序的客户数据文件（密码不同，或其中的数据表不对），未导入。");
    add("unknown, open", ClientError(K::Unknown, A::Open), "这位客户的数据文件已不在客户文件夹中。");
    add("unknown, delete", ClientError(K::Unknown, A::Delete), "这位客户的数据文件已不在客户文件夹中。");
    add("unknown, restore", ClientError(K::Unknown, A::Restore), "删除的客户文件已不在。");
    add("busy", ClientError(K::Busy, A::Delete), "正在使用的客户不能删除，请先打开另一位客户。");
    add("built-in schema", ClientError(S::ReadBuiltIn, A::Other, {"schema.sql"}),
        "内置的数据结构 schema.sql 无法读取。");
    add("clients folder, create", ClientError(S::MakeFolder, A::Create, {"/d/clients"}),
        "无法建立客户文件夹 /d/clients，请检查数据文件夹是否可以写入。");
    add("clients folder, import", ClientError(S::MakeFolder, A::Import, {"/d/clients"}),
        "无法建立客户文件夹 /d/clients，请检查数据文件夹是否可以写入。");
    add("deleted folder", ClientError(S::MakeFolder, A::Delete, {"/d/clients/deleted"}),
        "无法建立文件夹 /d/clients/deleted。");
    add("new store not placed", ClientError(S::PlaceStore, A::Create, {"/d/clients/a.dbz"}),
        "无法保存新客户的数据文件 /d/clients/a.dbz。");
    add("imported store not placed", ClientError(S::PlaceStore, A::Import, {"/d/clients/a.dbz"}),
        "无法保存导入的数据文件 /d/clients/a.dbz。");
    add("not put aside",
        ClientError(S::MoveStore, A::Delete, {"/d/clients/a.dbz", "/d/clients/deleted/a.dbz"}),
        "无法把 /d/clients/a.dbz 移到 /d/clients/deleted/a.dbz。");
    add("not brought back", ClientError(S::MoveStore, A::Restore, {"/d/clients/deleted/a.dbz"}),
        "无法恢复 /d/clients/deleted/a.dbz。");
}

void TestErrorWording::wordsOfEachRefusal() {
    QFETCH(ClientError, error);
    QFETCH(QString, words);
    QCOMPARE(gui::describeClientError(error), words);
    // Below the windows the refusal carries its facts, not the box's sentence.
    const QString account = QString::fromUtf8(error.what());
    for (const QString& fact : error.facts())
        QVERIFY(account.contains(fact));
    QVERIFY2(!account.contains(words), qPrintable(account));
}

void TestErrorWording::guardTellsEachFailure() {
    using gui::MessageBox;
    MessageBox::setRecording(true); // no dialog: the recorder reads what would be shown
    MessageBox::clearRecord();
    QVERIFY(!gui::guarded(nullptr, [] { throw std::overflow_error("fixed-point quotient"); }));
    QVERIFY(!gui::guarded(nullptr,
                          [] { throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Open); }));
    QVERIFY(gui::guarded(nullptr, [] {}));
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{QStringLiteral("操作失败：数值过大，无法计算"),
                          QStringLiteral("操作失败：这位客户的数据文件已不在客户文件夹中。")}));
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    QCOMPARE(MessageBox::shown().at(1).kind, MessageBox::Kind::Error);
}

QTEST_MAIN(TestErrorWording)
#include "test_error_wording.moc"
