// The words the error guard gives to what the layers below report without words: each
// refused client operation (its kind, act and facts), a computation that overflowed, the
// store's own English sentences and a first start that found no room for the store.
#include "gui/application.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "store/clients.h"
#include "store/error.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

using store::ClientError;

// Checks the Chinese sentences a user gets when something below the windows fails. The data slots
// fill tables with a ClientError or the parts of a store::Error, and their partner slots pass it
// to a describing function and compare or search the text. Other slots throw through gui::guarded
// and read what the message box recorder kept. That recorder is static state shared by the slots,
// so those that read it switch recording on and clear it first.
class TestErrorWording : public QObject {
    Q_OBJECT
private slots:
    void wordsOfEachRefusal_data();
    void wordsOfEachRefusal();
    void guardTellsEachFailure();
    void noStoreSentenceReachesABox_data();
    void noStoreSentenceReachesABox();
    void aFailureOfTheProgramIsToldInChinese();
    void aWriteToARemovedFileIsNotCalledReadOnly();
    void aFirstStartWithNoRoomSaysSo();
};

namespace {
// What is left of a box once the file's path and the names it may keep are taken out:
// Chinese words, digits and punctuation only.
QString withoutNames(QString shown, const QStringList& names) {
    // Every occurrence of a name goes, in list order, from what the earlier removals left. The
    // text came in by value, so the caller still has it whole for its failure message.
    for (const QString& name : names)
        shown.remove(name);
    return shown;
}
// Two letters in a row make a word, so "x1" passes and "MB" is caught.
const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));
} // namespace

// Several rows share kind and code: the three about missing tables and columns and the unknown
// failure are all Other with 1. Only the message can lead to their different words, so a new row
// needs a message of the real form.
void TestErrorWording::noStoreSentenceReachesABox_data() {
    using K = store::Error::Kind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("says");      // the words that must be there
    QTest::addColumn<QStringList>("names"); // what of the message may stay, as typed
    // The kind travels as an int, the type of its column, and the test slot turns it back into the
    // enum.
    auto add = [](const char* name, K kind, int code, const char* message, const char* says,
                  const QStringList& names) {
        QTest::newRow(name) << int(kind) << code << QString::fromLatin1(message) << QString::fromUtf8(says)
                            << names;
    };
    add("a table the store lacks", K::Other, 1, "no such table: main.client_index",
        "缺少数据表 main.client_index", {"main.client_index"});
    add("a column the store lacks", K::Other, 1, "no such column: name", "缺少字段 name", {"name"});
    add("a column a table lacks", K::Other, 1, "table foodcheck has no column named sc",
        "数据表 foodcheck 中缺少字段 sc", {"foodcheck", "sc"});
    // Same kind and code as the next row: the message alone tells a repeated key from an empty
    // required value.
    add("a repeated key", K::Constraint, 19, "UNIQUE constraint failed: tzjl.rq",
        "与已有的记录重复（tzjl.rq）", {"tzjl.rq"});
    add("an empty required value", K::Constraint, 19, "NOT NULL constraint failed: tzjl.tz",
        "必须填写的内容为空", {"tzjl.tz"});
    // No names are allowed here, so the "foodcheck" of the message must not show up in the box.
    add("the store layer's own, a row gone", K::Gone, 12,
        "no row of table foodcheck to save: another program deleted it", "该记录已被删除或修改", {});
    add("the store layer's own, a misuse", K::Usage, 21, "no days to divide the intake by", "数据操作失败",
        {});
    // The code is 0 here and 21 in the other misuse, yet both must end in the same general words.
    add("the store layer's own, no header", K::Usage, 0, "sp/x.tsv: no header line", "数据操作失败", {});
    add("an unknown failure", K::Other, 1, "near \"SELEC\": syntax error", "数据操作失败", {});
    add("a locked store", K::Busy, 5, "database is locked", "正被另一个程序使用", {});
    add("a damaged store", K::Corrupt, 11, "database disk image is malformed", "数据文件已损坏", {});
}

void TestErrorWording::noStoreSentenceReachesABox() {
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, says);
    QFETCH(QStringList, names);
    store::Error error(store::Error::Kind(kind), code, message, store::Error::Act::Save);
    // The path has Latin words of its own, such as "clients", so it is cut out with the allowed
    // names before the search.
    const QString file = QStringLiteral("/data/nurelle/clients/a1b2.dbz");
    error.setFile(file);
    const gui::StoreErrorText shown = gui::describeStoreError(error);
    QVERIFY2(shown.text.contains(says), qPrintable(shown.text));
    // The details are held to the same rule as the text: an English sentence moved there would
    // still fail.
    for (const QString& part : {shown.text, shown.details}) {
        // "backup" is the name of the folder of copies, as the user sees it.
        const QString rest = withoutNames(part, names + QStringList{file, QStringLiteral("backup")});
        QVERIFY2(!rest.contains(kLatinWord), qPrintable(part));
    }
}

// The guard returns false when the function threw. These two exceptions carry English words for
// programmers, and the box has to replace them with a general Chinese failure.
void TestErrorWording::aFailureOfTheProgramIsToldInChinese() {
    using gui::MessageBox;
    MessageBox::setRecording(true);
    MessageBox::clearRecord();
    QVERIFY(!gui::guarded(nullptr, [] { throw std::out_of_range("no such nutrient in the filter list"); }));
    QVERIFY(!gui::guarded(nullptr, [] { throw std::invalid_argument("not a menu"); }));
    QCOMPARE(MessageBox::shown().size(), 2);
    for (const auto& box : MessageBox::shown()) {
        QVERIFY2(box.text.startsWith(QStringLiteral("操作失败")), qPrintable(box.text));
        // Nothing is cut out first here, so not even one name in Latin letters is tolerated.
        QVERIFY2(!(box.text + box.details).contains(kLatinWord), qPrintable(box.text + box.details));
    }
}

// A write that met the shared store already removed: it did not happen, and the store is
// put back by the next statement. Not a read-only file, and not a store that is lost.
void TestErrorWording::aWriteToARemovedFileIsNotCalledReadOnly() {
    // The value is 8 + 1024 = 1032. Its low byte is 8, the plain read-only code, so wording chosen
    // by the low byte alone would blame a read-only file.
    constexpr int kMoved = 8 | (4 << 8); // SQLite's "read-only: the file was moved"
    store::Error error(store::Error::Kind::Removed, kMoved,
                       QStringLiteral("attempt to write a readonly database"), store::Error::Act::Save);
    error.setFile(QStringLiteral("/elsewhere/yfdb.dbz"));
    QVERIFY(error.writeBackPending());
    const gui::StoreErrorText shown = gui::describeStoreError(error);
    QVERIFY2(shown.text.contains(QStringLiteral("被删除或移走")), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QStringLiteral("yfdb.dbz")), qPrintable(shown.text));
    // These phrases speak of a read-only file, a write-back that failed and one already done. With
    // the write-back still pending, none of them may be told.
    for (const char* never : {"只读", "无法写回", "已把仍在使用的数据写回原处"})
        QVERIFY2(!(shown.text + shown.details).contains(QString::fromUtf8(never)), qPrintable(shown.text));
}

void TestErrorWording::aFirstStartWithNoRoomSaysSo() {
    common::FirstCopyTrouble trouble;
    trouble.store = QStringLiteral("/home/ann/.local/share/nurelle/yfdb.dbz");
    trouble.noRoom = true;
    // One byte over 5 MB, which must be told as 6 MB: rounding down or to the nearest would name
    // too little room.
    trouble.bytesNeeded = 5 * 1024 * 1024 + 1;
    const QString text = gui::firstCopyFailureText(trouble);
    QVERIFY2(text.contains(QStringLiteral("磁盘空间不足")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("/home/ann/.local/share/nurelle")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("6 MB")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("同一文件夹")), qPrintable(text));
    // Only the flag changes and bytesNeeded stays set, so the flag must decide between the words
    // about space and those about write access.
    trouble.noRoom = false;
    const QString other = gui::firstCopyFailureText(trouble);
    QVERIFY2(!other.contains(QStringLiteral("磁盘空间不足")), qPrintable(other));
    QVERIFY2(other.contains(QStringLiteral("可以写入")), qPrintable(other));
}

// A refusal is built either from a kind or from a file step, each with the act under way and the
// facts to name. Rows that repeat a kind or step with another act show where the act changes the
// sentence.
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
    // Open and Delete share one sentence for Unknown, while Restore has its own.
    add("unknown, restore", ClientError(K::Unknown, A::Restore), "删除的客户文件已不在。");
    add("busy", ClientError(K::Busy, A::Delete), "正在使用的客户不能删除，请先打开另一位客户。");
    add("built-in schema", ClientError(S::ReadBuiltIn, A::Other, {"schema.sql"}),
        "内置的数据结构 schema.sql 无法读取。");
    add("clients folder, create", ClientError(S::MakeFolder, A::Create, {"/d/clients"}),
        "无法建立客户文件夹 /d/clients，请检查数据文件夹是否可以写入。");
    add("clients folder, import", ClientError(S::MakeFolder, A::Import, {"/d/clients"}),
        "无法建立客户文件夹 /d/clients，请检查数据文件夹是否可以写入。");
    // The same step as the two rows above, but with Delete the sentence names a plain folder and
    // gives no advice about the data folder.
    add("deleted folder", ClientError(S::MakeFolder, A::Delete, {"/d/clients/deleted"}),
        "无法建立文件夹 /d/clients/deleted。");
    add("new store not placed", ClientError(S::PlaceStore, A::Create, {"/d/clients/a.dbz"}),
        "无法保存新客户的数据文件 /d/clients/a.dbz。");
    add("imported store not placed", ClientError(S::PlaceStore, A::Import, {"/d/clients/a.dbz"}),
        "无法保存导入的数据文件 /d/clients/a.dbz。");
    // The order of the facts counts: the first is where the file is, the second where it should
    // go.
    add("not put aside",
        ClientError(S::MoveStore, A::Delete, {"/d/clients/a.dbz", "/d/clients/deleted/a.dbz"}),
        "无法把 /d/clients/a.dbz 移到 /d/clients/deleted/a.dbz。");
    add("not brought back", ClientError(S::MoveStore, A::Restore, {"/d/clients/deleted/a.dbz"}),
        "无法恢复 /d/clients/deleted/a.dbz。");
}

void TestErrorWording::wordsOfEachRefusal() {
    QFETCH(ClientError, error);
    QFETCH(QString, words);
    // The whole sentence is compared, so a changed punctuation mark fails too.
    QCOMPARE(gui::describeClientError(error), words);
    // Below the windows the refusal carries its facts, not the box's sentence.
    const QString account = QString::fromUtf8(error.what());
    // A refusal without facts, such as an empty name, passes this loop untested.
    for (const QString& fact : error.facts())
        QVERIFY(account.contains(fact));
    QVERIFY2(!account.contains(words), qPrintable(account));
}

void TestErrorWording::guardTellsEachFailure() {
    using gui::MessageBox;
    MessageBox::setRecording(true); // no dialog: the recorder reads what would be shown
    MessageBox::clearRecord();
    // The box must give the overflow its own reason in place of the exception's "fixed-point
    // quotient".
    QVERIFY(!gui::guarded(nullptr, [] { throw std::overflow_error("fixed-point quotient"); }));
    QVERIFY(!gui::guarded(nullptr,
                          [] { throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Open); }));
    // A function that ends normally gives true and adds no box, which the list of exactly two
    // texts below confirms.
    QVERIFY(gui::guarded(nullptr, [] {}));
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{QStringLiteral("操作失败：数值过大，无法计算"),
                          QStringLiteral("操作失败：这位客户的数据文件已不在客户文件夹中。")}));
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    QCOMPARE(MessageBox::shown().at(1).kind, MessageBox::Kind::Error);
}

QTEST_MAIN(TestErrorWording)
#include "test_error_wording.moc"
