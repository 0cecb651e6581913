#include "fixture_store.h"
#include "report_samples.h"

#include "analysis/intake_analysis.h"
#include "analysis/summary_report.h"
#include "common/clock.h"
#include "profile/profile_store.h"
#include "reports/charts.h"
#include "reports/food_guide_chart.h"
#include "reports/report_document.h"
#include "reports/report_runner.h"
#include "reports/summary_means.h"
#include "reports/template.h"
#include "store/query.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <cstdlib>

using reports::ConnectionRows;
using reports::ReportError;
using reports::ReportRunner;
using samples::Stage;
using testsupport::FixtureStore;

namespace {

ConnectionRows rowsOf(const QStringList& columns, const QVector<QVector<QVariant>>& rows) {
    return ConnectionRows{columns, rows};
}

// The data most template cases fill from.
reports::TemplateData sampleData() {
    reports::TemplateData data;
    data.connections.insert(QStringLiteral("P"),
                            rowsOf({"name", "age"}, {{QStringLiteral("李<b>x</b>"), 28.0}}));
    data.connections.insert(QStringLiteral("N"),
                            rowsOf({"yyname", "dris", "ckl"}, {{QStringLiteral("能量"), 95.14, 1800.0},
                                                               {QStringLiteral("钙"), 60.77, 800.0},
                                                               {QStringLiteral("脂肪"), 122.17, 58.33},
                                                               {QStringLiteral("硒"), 0.0, 0.0}}));
    data.connections.insert(QStringLiteral("E"), rowsOf({"content"}, {}));
    data.connections.insert(QStringLiteral("D"),
                            rowsOf({"tsid", "swname", "zl"}, {{QVariant(), QStringLiteral("苹果"), 100.0},
                                                              {1, QStringLiteral("稻米"), 150.0},
                                                              {1, QStringLiteral("豆腐"), 100.1},
                                                              {3, QStringLiteral("鸡蛋"), 50.0}}));
    data.parameters.insert(QStringLiteral("days"), QStringLiteral("7"));
    data.parameters.insert(QStringLiteral("note"), QStringLiteral("a & \"b\" 'c'"));
    return data;
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void exec(store::Database& db, const QString& sql, const QVariantMap& params = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

// The pixels of a colour close to `colour` in an image.
int countNear(const QImage& image, const QColor& colour, int tolerance = 24) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

bool barRow(const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - 0xC8) < 12 && std::abs(c.green() - 0x45) < 12 &&
            std::abs(c.blue() - 0x3C) < 12)
            ++n;
    }
    return n > 20; // a bar, not a stray pixel of a label
}

// The highest and the lowest row of the bar.
int barTop(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        if (barRow(image, y))
            return y;
    return -1;
}
int barBottom(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y)
        if (barRow(image, y))
            return y;
    return -1;
}

// The text layer of a PDF as pdftotext reads it, in the order it was drawn, with every
// blank removed (line breaks and the gaps between cells fall anywhere); empty when the
// tool is missing.
QString pdfText(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                   QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// A figure the store keeps with two decimals, rounded by hand to `places` (0 to 2): half
// away from zero on its hundredths, counted as whole numbers.
QString halfUp(double stored, int places) {
    const qint64 hundredths = std::llround(stored * 100);
    const qint64 step = places == 0 ? 100 : places == 1 ? 10 : 1;
    const qint64 magnitude = (std::llabs(hundredths) + step / 2) / step;
    const qint64 scale = places == 0 ? 1 : places == 1 ? 10 : 100;
    QString text = QString::number(magnitude / scale);
    if (places > 0)
        text +=
            QLatin1Char('.') + QString::number(magnitude % scale).rightJustified(places, QLatin1Char('0'));
    return (hundredths < 0 && magnitude != 0 ? QStringLiteral("-") : QString()) + text;
}

// The files of a folder, whatever their names (a temporary file left behind shows).
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fixture_ = std::make_unique<FixtureStore>();
        QVERIFY(fixture_->isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(fixture_->dir());
        const QDir projects(testsupport::sourcePath(QStringLiteral("data/reports")));
        const QStringList files = projects.entryList({QStringLiteral("*.rav")});
        QCOMPARE(files.size(), 9);
        for (const QString& f : files)
            QVERIFY(QFile::copy(projects.filePath(f), QDir(fixture_->dir()).filePath(f)));
        db_ = fixture_->open();
        common::setTodayOverride(QDate(2026, 12, 16));
        ReportRunner::clearRecord();
        ReportRunner::setRecording(true, QDir(fixture_->dir()).filePath(QStringLiteral("pdf")));
    }

    void cleanup() {
        ReportRunner::setRecording(false);
        ReportRunner::clearRecord();
        ReportRunner::setPreviewHook({});
        ReportRunner::setSaveFileNameProvider({});
        common::setTodayOverride(QDate());
        profile_.reset();
        db_.reset();
        QDir::setCurrent(previous_);
        fixture_.reset();
    }

    // ---- the template language ----

    void fillsTemplate_data() {
        QTest::addColumn<QString>("tpl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field of the first row") << "{{P.age}}岁"
                                                << "28岁";
        QTest::newRow("value escaped") << "<p>{{P.name}}</p>"
                                       << "<p>李&lt;b&gt;x&lt;/b&gt;</p>";
        QTest::newRow("parameter escaped") << "{{$days}}|{{$note}}"
                                           << "7|a &amp; &quot;b&quot; &#39;c&#39;";
        QTest::newRow("one copy per row") << "{{#N}}[{{yyname}}]{{/N}}"
                                          << "[能量][钙][脂肪][硒]";
        QTest::newRow("row counter and parity") << "{{#N}}{{@row}}{{@parity}} {{/N}}"
                                                << "1odd 2even 3odd 4even ";
        QTest::newRow("no rows: the inverted section") << "{{#E}}x{{/E}}{{^E}}无{{/E}}{{^N}}y{{/N}}"
                                                       << "无";
        QTest::newRow("number comparisons")
            << "{{#N}}{{#if dris < 90}}L{{/if}}{{#if dris > 110}}H{{/if}}.{{/N}}"
            << ".L.H.L.";
        QTest::newRow("boundaries") << "{{#N}}{{#if dris >= 95.14}}a{{/if}}{{#if dris <= "
                                       "60.77}}b{{/if}}{{#if dris = 0}}z{{/if}}{{/N}}"
                                    << "ababz";
        QTest::newRow("else, nested")
            << "{{#N}}{{#if ckl = 0}}—{{else}}{{#if dris < 90}}低{{else}}可{{/if}}{{/if}}{{/N}}"
            << "可低可—";
        QTest::newRow("text comparison")
            << "{{#N}}{{#if yyname = \"钙\"}}!{{/if}}{{#if yyname != \"钙\"}}.{{/if}}{{/N}}"
            << ".!..";
        QTest::newRow("connection field inside its section") << "{{#N}}{{N.yyname}}{{P.age}} {{/N}}"
                                                             << "能量28 钙28 脂肪28 硒28 ";
        QTest::newRow("column by position, decimals") << "{{#D}}{{2}}:{{3:1}};{{/D}}"
                                                      << "苹果:100.0;稻米:150.0;豆腐:100.1;鸡蛋:50.0;";
        QTest::newRow("groups with totals")
            << "{{#group D by tsid}}<{{tsid}}|{{#rows}}{{swname}},{{/rows}}={{sum zl}}>{{/group}}"
            << "<|苹果,=100><1|稻米,豆腐,=250.1><3|鸡蛋,=50>";
        QTest::newRow("empty group key test")
            << "{{#group D by 1}}{{#if 1 = \"\"}}none{{else}}d{{1}}{{/if}} {{/group}}"
            << "none d1 d3 ";
        QTest::newRow("grand total") << "{{sum D.zl}} {{sum D.3:2}}"
                                     << "400.1 400.10";
        QTest::newRow("comments vanish") << "a{{! a note }}b"
                                         << "ab";
        QTest::newRow("field of an empty connection") << "[{{E.content}}]"
                                                      << "[]";
        QTest::newRow("decimals kept apart from bounds") << "{{#N}}{{dris:1 vs 95.1\t 60.8}} {{/N}}"
                                                         << "95.14 60.77 122.2 0.0 ";
    }

    // A figure printed next to its class never reads as the bound it fell short of or
    // passed: one more decimal at a time until figure and bound differ.
    void numberApart_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QList<double>>("bounds");
        QTest::addColumn<QString>("expected");
        const QList<double> normal{0.29, 0.40};
        QTest::newRow("2 kg in 7 weeks, below 0.29") << 2.0 / 7 << 2 << normal << "0.286";
        QTest::newRow("above 0.40 by little") << 0.4004 << 2 << normal << "0.4004";
        QTest::newRow("just under 0.40") << 0.39996 << 2 << normal << "0.39996";
        QTest::newRow("on the bound itself") << 0.29 << 2 << normal << "0.29";
        QTest::newRow("clear of both") << 6.0 / 23 << 2 << normal << "0.26";
        QTest::newRow("no bounds") << 2.0 / 7 << 2 << QList<double>{} << "0.29";
        QTest::newRow("a loss") << -1.0 / 7 << 2 << normal << "-0.14";
        QTest::newRow("noise beyond six decimals") << 0.29 + 1e-12 << 2 << normal << "0.290000";
        QTest::newRow("other bounds") << 1.0 / 6 << 2 << QList<double>{0.15, 0.17} << "0.167";
        // A stored figure rounds as a reader rounds it, half away from zero, whichever side
        // of the hundredth the double holding it happens to fall.
        const QList<double> none;
        QTest::newRow("1.15 to one decimal") << 1.15 << 1 << none << "1.2";
        QTest::newRow("1.25 to one decimal") << 1.25 << 1 << none << "1.3";
        QTest::newRow("0.15 to one decimal") << 0.15 << 1 << none << "0.2";
        QTest::newRow("11.85 to one decimal") << 11.85 << 1 << none << "11.9";
        QTest::newRow("6.55 to one decimal") << 6.55 << 1 << none << "6.6";
        QTest::newRow("0.045 to two decimals") << 0.045 << 2 << none << "0.05";
        QTest::newRow("2.5 whole") << 2.5 << 0 << none << "3";
        QTest::newRow("0.14999 stays below") << 0.14999 << 1 << none << "0.1";
        QTest::newRow("-1.35 to one decimal") << -1.35 << 1 << none << "-1.4";
        QTest::newRow("1.15 kept apart from 1.2") << 1.15 << 1 << QList<double>{1.2} << "1.15";
        // A small difference that rounds to nothing has no sign.
        QTest::newRow("-0.4 whole") << -0.4 << 0 << none << "0";
        QTest::newRow("-0.04 to one decimal") << -0.04 << 1 << none << "0.0";
        QTest::newRow("-0.05 to one decimal") << -0.05 << 1 << none << "-0.1";
        QTest::newRow("a large figure") << 123456.785 << 2 << none << "123456.79";
    }

    void numberApart() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QList<double>, bounds);
        QFETCH(QString, expected);
        QCOMPARE(reports::numberApart(value, decimals, bounds), expected);
    }

    void runningText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with a name") << "体质测试报告 · 王小梅"
                                     << "体质测试报告 · 王小梅";
        QTest::newRow("empty name") << "体质测试报告 · "
                                    << "体质测试报告";
        QTest::newRow("blank name") << "体质测试报告 ·   "
                                    << "体质测试报告";
        QTest::newRow("empty middle") << "Nurelle · · 打印日期 2026-12-16"
                                      << "Nurelle · 打印日期 2026-12-16";
        QTest::newRow("no separator") << "膳食记录营养素明细"
                                      << "膳食记录营养素明细";
    }

    void runningText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(reports::runningText(text), expected);
    }

    void fillsTemplate() {
        QFETCH(QString, tpl);
        QFETCH(QString, expected);
        QCOMPARE(reports::fillTemplate(tpl, sampleData(), QStringLiteral("t.rav")), expected);
    }

    void refusesMalformedTemplates_data() {
        QTest::addColumn<QString>("tpl");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("section left open") << "a\n{{#N}}x"
                                           << "{{/N}}";
        QTest::newRow("wrong closing tag") << "{{#N}}\n\nx{{/P}}"
                                           << "第 3 行";
        QTest::newRow("stray closing tag") << "{{/N}}"
                                           << "{{/N}}";
        QTest::newRow("unknown connection") << "{{#Nope}}{{/Nope}}"
                                            << "Nope";
        QTest::newRow("unknown field") << "{{P.height}}"
                                       << "height";
        QTest::newRow("column out of range") << "{{#D}}{{9}}{{/D}}"
                                             << "第 9 列";
        QTest::newRow("unknown parameter") << "{{$weeks}}"
                                           << "weeks";
        QTest::newRow("field outside any section") << "{{name}}"
                                                   << "{{数据连接.name}}";
        QTest::newRow("condition without a number") << "{{#if dris < abc}}{{/if}}"
                                                    << "abc";
        QTest::newRow("rows outside a group") << "{{#rows}}{{/rows}}"
                                              << "{{#group}}";
        QTest::newRow("unclosed tag") << "{{P.name"
                                      << "}}";
        QTest::newRow("else outside a condition") << "{{else}}"
                                                  << "{{#if}}";
    }

    void refusesMalformedTemplates() {
        QFETCH(QString, tpl);
        QFETCH(QString, mentions);
        try {
            reports::fillTemplate(tpl, sampleData(), QStringLiteral("broken.rav"));
            QFAIL("a malformed template was filled");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("broken.rav")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
        }
    }

    void findsPicturesAndMeta() {
        const QString html = QStringLiteral("<meta name=\"header\" content=\"A &amp; B\"><img src=\"a.bmp\" "
                                            "width=\"2\"><img src='b.bmp'><img src=a.bmp>");
        QCOMPARE(reports::pictureSources(html), QStringList({"a.bmp", "b.bmp"}));
        QCOMPARE(reports::metaContent(html, QStringLiteral("header")), QStringLiteral("A & B"));
        QCOMPARE(reports::metaContent(html, QStringLiteral("footer")), QString());
    }

    // ---- the seven projects from a filled store ----

    void analysisReports_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("profileTexts");
        QTest::newRow("育龄") << int(Stage::ChildbearingAge) << "yyfx.rav" << QStringList{"体重", "54.6 kg"};
        QTest::newRow("孕妇") << int(Stage::Pregnant) << "yyfx_yf.rav"
                              << QStringList{"孕前体重", "60.8 kg", "第 23 周（中期）", "2027-04-14",
                                             "2026-07-08"};
        QTest::newRow("乳母") << int(Stage::Lactating) << "yyfx_rm.rav" << QStringList{"非孕体重", "58.2 kg"};
    }

    void analysisReports() {
        QFETCH(int, stage);
        QFETCH(QString, project);
        QFETCH(QStringList, profileTexts);
        samples::fillDiet(*db_, 3, samples::fixtureFoods());
        samples::fillProfile(*db_, Stage(stage), QStringLiteral("王小梅"));
        samples::fillAnalysis(*db_);
        samples::runAnalysisReport(*db_, Stage(stage));

        QCOMPARE(ReportRunner::recorded().size(), 1);
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.project, project);
        QCOMPARE(run.printJobTitle, QStringLiteral("营养分析"));
        QCOMPARE(run.parameters.value(QStringLiteral("days")), QStringLiteral("3"));
        QVERIFY(run.missingPictures.isEmpty());
        QVERIFY(run.html.contains(QStringLiteral("src=\"lsbmp1.bmp\"")));
        for (const QString& t :
             profileTexts + QStringList{"王小梅", "统计天数 3 天", "2026-12-16", "28 岁", "162 cm"})
            QVERIFY2(run.text.contains(t), qPrintable(t));
        // Every nutrient row with its name, unit, intake, reference, difference and percent.
        store::Query rows(*db_);
        rows.setSql(QStringLiteral("select * from lsyysfx order by id"));
        rows.open();
        QCOMPARE(rows.recordCount(), 14);
        // Printed at a dietitian's precision: energy whole, grams with one decimal, the
        // others with the decimals of their reference; the percent whole.
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString unit = rows.field("unit").asString();
            const QString ckl = rows.field("ckl").asString();
            const int point = int(ckl.indexOf(QLatin1Char('.')));
            const int places = unit == "kcal" ? 0
                               : unit == "g"  ? 1
                               : point < 0    ? 0
                                              : int(ckl.size()) - point - 1;
            const auto fig = [&](const char* f, int d) {
                return QString::number(rows.field(f).asDouble(), 'f', d);
            };
            if (rows.field("ckl").asDouble() == 0)
                continue; // no reference: printed as stored, without a percent
            const QString line = QStringList{rows.field("yyname").asString(),
                                             unit == "RE" ? QStringLiteral("μg RE") : unit,
                                             fig("srl", places),
                                             unit == "g" ? fig("ckl", 1) : ckl,
                                             fig("cz", places),
                                             fig("dris", 0)}
                                     .join(QLatin1Char('\t'));
            QVERIFY2(run.text.contains(line), qPrintable(line + "\n" + run.text));
        }
        QVERIFY(run.text.contains(QStringLiteral("能量\tkcal\t1712\t")));
        QVERIFY(!run.text.contains(QStringLiteral("1712.45")));
        // Below 90 % amber, above 110 % red, between unmarked.
        QVERIFY(run.html.contains(QStringLiteral("class=\"low\">70<")));   // carbohydrate, 70.41 %
        QVERIFY(run.html.contains(QStringLiteral("class=\"high\">122<"))); // fat, 122.17 %
        QVERIFY(!run.html.contains(QStringLiteral("class=\"low\">106.")));
        // The appraisals of connections 3 and 4, exactly those of the store.
        for (const char* range : {"<90", ">110"}) {
            store::Query q(*db_);
            q.setSql(QStringLiteral(
                "select content, rg_name, appraise from lsyysfx join app_pj on lsyysfx.id=app_pj.z_id "
                "where range=:r and (case when :r='<90' then dris<90 else dris>110 end)"));
            q.bind("r", QString::fromLatin1(range));
            q.open();
            QVERIFY(q.recordCount() > 0);
            for (q.first(); !q.eof(); q.next())
                QVERIFY2(run.text.contains(q.field("appraise").asString()),
                         qPrintable(q.field("content").asString()));
        }
        QVERIFY(QFile::exists(run.pdfPath));
        QVERIFY(readBytes(run.pdfPath).startsWith("%PDF"));
    }

    void analysisWithoutAppraisalsSaysSo() {
        samples::fillDiet(*db_, 1, samples::fixtureFoods());
        samples::fillProfile(*db_, Stage::ChildbearingAge);
        samples::fillAnalysis(*db_);
        exec(*db_, QStringLiteral("update lsyysfx set srl=ckl, cz=0, dris=100"));
        samples::runAnalysisReport(*db_, Stage::ChildbearingAge);
        const QString text = ReportRunner::recorded().front().text;
        QVERIFY(text.contains(QStringLiteral("没有低于参考摄入量 90 % 的营养素。")));
        QVERIFY(text.contains(QStringLiteral("没有高于参考摄入量 110 % 的营养素。")));
        QVERIFY(!text.contains(QStringLiteral("摄入不足\n")));
        QVERIFY(!text.contains(QStringLiteral("摄入过量\n")));
    }

    void physiqueReports_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("育龄") << int(Stage::ChildbearingAge) << "tzbg.rav" << QStringList{"体重", "54.6 kg"}
                              << QStringList{"每周体重变化"};
        // (61 - 55) / 23 weeks = 0.26 kg a week, below 0.29 for a normal BMI.
        QTest::newRow("孕妇")
            << int(Stage::Pregnant) << "yftzbg.rav"
            << QStringList{"孕前体重", "60.8 kg", "第 23 周（中期）", "2027-04-14", "0.26 kg/周", "过轻",
                           "0.29 ～ 0.40 kg/周",
                           // The national recommendation's section, after it.
                           "孕期增重（按 WS/T 801—2022）", "正常体重（孕前体质指数 20.80）",
                           "总增重 8.0–14.0 kg",
                           // 8 July to 16 December is 161 days: 23+0; the band 8000 × 70/189 g
                           // to 2000 + 12000 × 70/189 g.
                           "增重在推荐范围内（2026-12-16 孕 23+0 周，较孕前增重 6.2 kg，推荐 3.0–6.4 kg）",
                           "近四周平均每周增重 0.30 kg，在推荐范围内"}
            << QStringList{};
        // (58 - 55) / 23 = 0.13.
        QTest::newRow("乳母") << int(Stage::Lactating) << "rmtzbg.rav"
                              << QStringList{"非孕体重", "58.2 kg", "0.13 kg/周", "过轻"}
                              << QStringList{"预产期"};
    }

    void physiqueReports() {
        QFETCH(int, stage);
        QFETCH(QString, project);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, absent);
        samples::fillProfile(*db_, Stage(stage), QStringLiteral("王小梅"));
        samples::runPhysiqueReport(*db_, Stage(stage));
        QCOMPARE(ReportRunner::recorded().size(), 1);
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.project, project);
        QCOMPARE(run.printJobTitle, QStringLiteral("体质测试报告"));
        QVERIFY(run.missingPictures.isEmpty());
        QVERIFY(run.html.contains(QStringLiteral("src=\"lsbmp.bmp\"")));
        // 54.6 kg at 162 cm: BMI 20.8, class 正常; evaluated on 2026-12-15.
        for (const QString& t : texts + QStringList{"王小梅", "20.8", "正常", "2026-12-15", "162 cm"})
            QVERIFY2(run.text.contains(t), qPrintable(t));
        for (const QString& t : absent)
            QVERIFY2(!run.text.contains(t), qPrintable(t));
        QVERIFY(readBytes(run.pdfPath).startsWith("%PDF"));
    }

    // The weekly change as the evaluation stores it, printed next to its class: never a
    // figure that reads as the bound, never a figure divided by a stand-in week count.
    void weeklyChangeInTheReport_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("week");
        QTest::addColumn<double>("current");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("absent");
        const QString standIn = QStringLiteral("孕周不足一周（或无孕周记录），不评价每周体重变化");
        // 54.6 kg before (55 whole kilograms) at 162 cm: BMI 20.8, the range 0.29 ～ 0.40.
        QTest::newRow("孕妇, 2 kg in 7 weeks")
            << int(Stage::Pregnant) << 7 << 57.0 << QStringList{"0.286 kg/周", "过轻", "0.29 ～ 0.40"}
            << QStringList{"0.29 kg/周", standIn};
        QTest::newRow("孕妇, 4 kg in 10 weeks: on the bound")
            << int(Stage::Pregnant) << 10 << 59.0 << QStringList{"0.40 kg/周", "正常"}
            << QStringList{"0.400", standIn};
        QTest::newRow("孕妇, period today or later")
            << int(Stage::Pregnant) << 0 << 61.0 << QStringList{standIn}
            << QStringList{"60000", "平均每周体重变化", "过重"};
        QTest::newRow("乳母, no pregnancy week") << int(Stage::Lactating) << 0 << 75.0 << QStringList{standIn}
                                                 << QStringList{"200", "平均每周体重变化", "过重", "周数\t"};
        QTest::newRow("乳母, 20 weeks: the divisor printed")
            << int(Stage::Lactating) << 20 << 61.0 << QStringList{"0.30 kg/周", "周数\t20 周", "正常"}
            << QStringList{standIn};
    }

    void weeklyChangeInTheReport() {
        QFETCH(int, stage);
        QFETCH(int, week);
        QFETCH(double, current);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, absent);
        samples::fillProfile(*db_, Stage(stage));
        exec(*db_, QStringLiteral("update personinf set yq_week=:w, yftz=:p, rmtz=:l"),
             {{"w", week},
              {"p", Stage(stage) == Stage::Pregnant ? current : 0.0},
              {"l", Stage(stage) == Stage::Lactating ? current : 0.0}});
        profile::evaluatePhysique(*db_, Stage(stage));
        samples::runPhysiqueReport(*db_, Stage(stage));
        const QString text = ReportRunner::recorded().front().text;
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" in:\n") + text));
        for (const QString& t : absent)
            QVERIFY2(!text.contains(t), qPrintable(t + QStringLiteral(" in:\n") + text));
    }

    // A profile without a name: the running header ends with the report's title.
    void headerWithoutAName() {
        samples::fillProfile(*db_, Stage::Lactating, QString());
        samples::runPhysiqueReport(*db_, Stage::Lactating);
        const QString pdf = pdfText(ReportRunner::recorded().front().pdfPath);
        if (pdf.isEmpty())
            QSKIP("pdftotext is not installed");
        // The header names her stage and the date; the blank name leaves no separator.
        QVERIFY2(pdf.startsWith(QStringLiteral("哺乳期体质测试报告·乳母·2026-12-16哺乳期体质测试报告")),
                 qPrintable(pdf.left(40)));
        QVERIFY(!pdf.contains(QStringLiteral("··")));
        QVERIFY(!pdf.contains(QStringLiteral("·哺乳期")));
    }

    // What a PDF reader copies or finds is what the page shows: every word and figure of
    // the laid-out report is in the PDF's text layer exactly (no Kangxi radicals in place
    // of 白 or 长, no figures lost from bold text).
    void pdfTextIsThePrintedText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stage");
        QTest::newRow("yyfx") << "analysis" << int(Stage::ChildbearingAge);
        QTest::newRow("yyfx_yf") << "analysis" << int(Stage::Pregnant);
        QTest::newRow("yyfx_rm") << "analysis" << int(Stage::Lactating);
        QTest::newRow("tzbg") << "physique" << int(Stage::ChildbearingAge);
        QTest::newRow("yftzbg") << "physique" << int(Stage::Pregnant);
        QTest::newRow("rmtzbg") << "physique" << int(Stage::Lactating);
        QTest::newRow("sumrep") << "summary" << int(Stage::ChildbearingAge);
    }

    void pdfTextIsThePrintedText() {
        QFETCH(QString, kind);
        QFETCH(int, stage);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        samples::fillDiet(*db_, 3, samples::fixtureFoods());
        samples::fillProfile(*db_, Stage(stage), QStringLiteral("王小梅"));
        samples::fillAnalysis(*db_);
        if (kind == QLatin1String("analysis"))
            samples::runAnalysisReport(*db_, Stage(stage));
        else if (kind == QLatin1String("physique"))
            samples::runPhysiqueReport(*db_, Stage(stage));
        else
            samples::runSummaryReport(*db_);
        const auto& run = ReportRunner::recorded().front();
        const QString pdf = pdfText(run.pdfPath);
        QVERIFY(!pdf.isEmpty());
        for (const QChar c : pdf)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                     qPrintable(QStringLiteral("radical %1 in the text layer").arg(c)));
        // (A picture stands in the text as U+FFFC; its own words are drawn, not laid out.)
        QStringList words =
            run.text.split(QRegularExpression(QStringLiteral("[\\s\\x{FFFC}]+")), Qt::SkipEmptyParts);
        words << run.title << QStringLiteral("第1页/共%1页").arg(run.pageCount);
        for (const QString& word : words)
            QVERIFY2(pdf.contains(word),
                     qPrintable(QStringLiteral("%1 missing from the PDF text").arg(word)));
        // The words the complaint was about, whatever the layout holds.
        if (kind == QLatin1String("analysis"))
            QVERIFY(pdf.contains(QStringLiteral("蛋白质")));
        if (kind == QLatin1String("physique")) {
            QVERIFY(pdf.contains(QStringLiteral("162cm")));
            QVERIFY(pdf.contains(QStringLiteral("54.6kg")));
        }
    }

    void physiqueClassFollowsTheBmi_data() {
        QTest::addColumn<double>("bmi");
        QTest::addColumn<QString>("word");
        QTest::newRow("19.79") << 19.79 << "低";
        QTest::newRow("19.8") << 19.8 << "正常";
        QTest::newRow("26") << 26.0 << "正常";
        QTest::newRow("26.01") << 26.01 << "高";
        QTest::newRow("29") << 29.0 << "高";
        QTest::newRow("29.01") << 29.01 << "肥胖";
    }

    void physiqueClassFollowsTheBmi() {
        QFETCH(double, bmi);
        QFETCH(QString, word);
        samples::fillProfile(*db_, Stage::ChildbearingAge);
        exec(*db_, QStringLiteral("update lstzpj set y=:y"), {{"y", bmi}});
        samples::runPhysiqueReport(*db_, Stage::ChildbearingAge);
        const QString html = ReportRunner::recorded().front().html;
        // The class word follows the number in large type; the class table marks its row.
        const QString shown =
            html.section(QStringLiteral("class=\"big\">"), 1).section(QStringLiteral("</p>"), 0, 0);
        QVERIFY2(shown.contains(QStringLiteral(">%1</span>").arg(word)), qPrintable(shown));
        QCOMPARE(html.count(QStringLiteral("<tr class=\"current\">")), 1);
        const QString current =
            html.section(QStringLiteral("<tr class=\"current\">"), 1).section(QStringLiteral("</tr>"), 0, 0);
        QVERIFY2(current.contains(QStringLiteral(">%1</td>").arg(word)), qPrintable(current));
    }

    void summaryReport() {
        samples::fillDiet(*db_, 2, samples::fixtureFoods());
        // An entry whose day is gone and a food that is not in the table.
        exec(*db_,
             QStringLiteral("insert into foodcheck (tc, swname, zl) values (9, '苹果（代表值）', 200)"));
        exec(*db_, QStringLiteral("insert into foodcheck (tc, swname, zl) values (1, '不存在的食物', 100)"));
        samples::runSummaryReport(*db_);
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.project, QStringLiteral("sumrep.rav"));
        QCOMPARE(run.printJobTitle, QStringLiteral("体质测试报告"));
        QVERIFY(run.text.contains(QStringLiteral("第 1 天")));
        QVERIFY(run.text.contains(QStringLiteral("第 2 天")));
        QVERIFY(run.text.contains(QStringLiteral("未登记天次的记录")));
        // An entry whose food is not in the table adds no row; it is listed under its own
        // heading instead.
        const qsizetype leftOut = run.text.indexOf(QStringLiteral("未计入的条目"));
        QVERIFY(leftOut >= 0);
        QVERIFY(run.text.indexOf(QStringLiteral("不存在的食物")) > leftOut);
        // Each row as the statement gives it (an amount the food table lacks as "—"), and
        // each day's totals.
        store::Query q(*db_);
        q.setSql(samples::summarySql());
        q.open();
        QCOMPARE(q.recordCount(), 2 * 6 + 1);
        // The decimals each column prints with: grams one, energy none, each micronutrient
        // those of its reference intake (A, E, niacin, C, calcium, iron, selenium none; B1,
        // B2, zinc one).
        const int places[17] = {0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0};
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 1; c < 17; ++c) {
                const store::Field field(q.rows().value(q.rows().currentRow(), c));
                cells << (c == 1           ? field.asString()
                          : field.isNull() ? QStringLiteral("—")
                                           : halfUp(field.asDouble(), places[c]));
            }
            QVERIFY2(run.text.contains(cells.join(QLatin1Char('\t'))), qPrintable(cells.join(' ')));
        }
        store::Query totals(*db_);
        totals.setSql(QStringLiteral(
            "select tc, sum(zl), sum(round(energy/100*zl,2)), sum(round(ca/100*zl,2)) from foodcheck "
            "join Foodnurti on swname=foodname where tc in (1,2) group by tc"));
        totals.open();
        QCOMPARE(totals.recordCount(), 2);
        for (totals.first(); !totals.eof(); totals.next()) {
            const auto& r = totals.rows().row(totals.rows().currentRow());
            const QString head =
                QStringLiteral("本日合计\t%1\t%2")
                    .arg(QString::number(r[1].toDouble(), 'f', 1), QString::number(r[2].toDouble(), 'f', 0));
            QVERIFY2(run.text.contains(head), qPrintable(head));
        }
    }

    void emptySummaryStillRuns() {
        samples::runSummaryReport(*db_);
        const auto& run = ReportRunner::recorded().front();
        QVERIFY(run.text.contains(QStringLiteral("膳食记录中还没有食物。")));
        QVERIFY(!run.text.contains(QStringLiteral("全部记录合计")));
        QVERIFY(readBytes(run.pdfPath).startsWith("%PDF"));
    }

    // ---- errors, escaping, pictures ----

    void missingProjectNamesTheFile() {
        QFile::remove(QStringLiteral("yyfx_rm.rav"));
        samples::fillProfile(*db_, Stage::Lactating);
        try {
            samples::runAnalysisReport(*db_, Stage::Lactating);
            QFAIL("a missing project ran");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("yyfx_rm.rav")), qPrintable(e.message()));
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("yyfx_rm.rav")));
        }
        QVERIFY(ReportRunner::recorded().isEmpty());
    }

    void valuesPrintAsTyped() {
        samples::fillProfile(*db_, Stage::ChildbearingAge, QStringLiteral("<b>x</b> & <img src=\"y.bmp\">"));
        samples::runPhysiqueReport(*db_, Stage::ChildbearingAge);
        const auto& run = ReportRunner::recorded().front();
        QVERIFY(run.text.contains(QStringLiteral("<b>x</b> & <img src=\"y.bmp\">")));
        QVERIFY(run.html.contains(
            QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &lt;img src=&quot;y.bmp&quot;&gt;")));
        QVERIFY(run.missingPictures.isEmpty()); // the typed picture is text, not a picture
    }

    void missingPictureLeavesABlankFrame() {
        samples::fillDiet(*db_, 1, samples::fixtureFoods());
        samples::fillProfile(*db_, Stage::ChildbearingAge);
        samples::fillAnalysis(*db_);
        // Run as the analysis does, but with no pie on disk.
        store::Query profile(*db_), nutrients(*db_), none(*db_), uncounted(*db_);
        analysis::openUncounted(uncounted);
        profile.setSql(QStringLiteral("select * from personinf;"));
        profile.open();
        analysis::openNutrientRows(nutrients);
        none.setSql(QStringLiteral("select content, rg_name, appraise, '' as ulmark from app_pj where 0"));
        none.open();
        const reports::FoodGuideSection guide = reports::prepareFoodGuideSection(*db_, {});
        QFile::remove(QStringLiteral("lsbmp1.bmp"));
        ReportRunner runner;
        runner.setProjectFile(QStringLiteral("yyfx.rav"));
        runner.addConnection(QStringLiteral("RvDataSetConnection1"), profile);
        runner.addConnection(QStringLiteral("RvDataSetConnection2"), nutrients);
        runner.addConnection(QStringLiteral("RvDataSetConnection3"), none);
        runner.addConnection(QStringLiteral("RvDataSetConnection4"), none);
        runner.addConnection(QStringLiteral("RvDataSetConnection5"), uncounted);
        runner.addConnection(QStringLiteral("RvDataSetConnection6"), guide.rows);
        runner.addConnection(QStringLiteral("RvDataSetConnection7"), reports::emptyDaysRows({}));
        runner.addConnection(QStringLiteral("RvDataSetConnection8"),
                             reports::ConnectionRows{{"meal", "share", "recommended", "mark", "days"}, {}});
        runner.setParameter(QStringLiteral("days"), QStringLiteral("1"));
        runner.execute();
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.missingPictures, QStringList{"lsbmp1.bmp"});
        QVERIFY(run.text.contains(QStringLiteral("1712")));
        QVERIFY(run.text.contains(QStringLiteral("营养师签名")));
        QVERIFY(readBytes(run.pdfPath).startsWith("%PDF"));
    }

    void malformedProjectNamesFileAndLine() {
        writeBytes(QStringLiteral("tzbg.rav"), "<html>\n<body>\n{{#RvDataSetConnection2}}{{name}}\n</body>");
        samples::fillProfile(*db_, Stage::ChildbearingAge);
        try {
            samples::runPhysiqueReport(*db_, Stage::ChildbearingAge);
            QFAIL("a malformed project ran");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("tzbg.rav")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("{{/RvDataSetConnection2}}")),
                     qPrintable(e.message()));
        }
    }

    void recordsPagesHeaderAndFooter() {
        writeBytes(
            QStringLiteral("long.rav"),
            "<html><head><title>长报表</title><meta name=\"footer\" content=\"页脚 {{$days}}\"></head><body>"
            "{{#N}}<p>{{yyname}}</p>{{/N}}</body></html>");
        store::Query q(*db_);
        // Through a query, as the windows hand their rows over.
        q.setSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<199) "
                                "select '行' || i as yyname from n"));
        q.open();
        ReportRunner runner;
        runner.setProjectFile(QStringLiteral("long.rav"));
        runner.addConnection(QStringLiteral("N"), q);
        runner.setParameter(QStringLiteral("days"), QStringLiteral("5"));
        runner.execute();
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.title, QStringLiteral("长报表"));
        QVERIFY(run.pageCount > 3);
        QVERIFY(run.text.contains(QStringLiteral("行0\n行1\n")));
        QVERIFY(run.text.contains(QStringLiteral("行199")));
        const QByteArray pdf = readBytes(run.pdfPath);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
                 qsizetype(run.pageCount));
    }

    void printSequence_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("all") << 0 << 0 << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("range") << 2 << 3 << 1 << true << QList<int>{2, 3};
        QTest::newRow("range to the end") << 2 << 0 << 1 << true << QList<int>{2, 3};
        QTest::newRow("range past the end") << 3 << 9 << 1 << true << QList<int>{3};
        QTest::newRow("collated copies") << 1 << 2 << 2 << true << QList<int>{1, 2, 1, 2};
        QTest::newRow("uncollated copies") << 1 << 2 << 2 << false << QList<int>{1, 1, 2, 2};
    }

    void printSequence() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, pages);
        QCOMPARE(reports::printSequence(3, from, to, copies, collate), pages);
    }

    // The print dialog's choices on a printer that prints to a PDF file (no copies of its own).
    void printsChosenPages() {
        QString html = QStringLiteral("<html><head><title>t</title></head><body>");
        for (int i = 0; i < 120; ++i)
            html += QStringLiteral("<p>第%1行 蛋白质</p>").arg(i);
        const reports::ReportDocument document(html + QStringLiteral("</body></html>"), fixture_->dir(),
                                               QString());
        QVERIFY(document.pageCount() >= 3);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString out = QDir(fixture_->dir()).filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(out);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        document.print(printer);
        const QByteArray pdf = readBytes(out);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
                 qsizetype(4));
        // Printed to a file, the text layer reads as printed too.
        const QString text = pdfText(out);
        if (!text.isEmpty())
            QVERIFY2(text.contains(QStringLiteral("第40行蛋白质")), qPrintable(text.left(80)));
    }

    void pdfThatCannotBeWrittenIsAnError() {
        const reports::ReportDocument document(QStringLiteral("<p>x</p>"), fixture_->dir(),
                                               QStringLiteral("x"));
        const QString path = QDir(fixture_->dir()).filePath(QStringLiteral("no such folder/x.pdf"));
        try {
            document.writePdf(path);
            QFAIL("wrote into a missing folder");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("no such folder")), qPrintable(e.message()));
        }
    }

    // An export goes to a temporary file beside the target and becomes the target only
    // when whole: nothing else is left in the folder, and a failed one leaves nothing.
    void exportsAreWrittenWholeOrNotAtAll() {
        const reports::ReportDocument document(QStringLiteral("<p>体重 54.6 kg</p>"), fixture_->dir(),
                                               QStringLiteral("x"));
        const QString folder = QDir(fixture_->dir()).filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("报告.pdf"));
        writeBytes(path, "an earlier export");
        document.writePdf(path);
        QVERIFY(readBytes(path).startsWith("%PDF"));
        QVERIFY(readBytes(path).trimmed().endsWith("%%EOF"));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("报告.pdf")});

        // A folder standing where the file should go: refused, and no stray file.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("taken.pdf")));
        QVERIFY_THROWS_EXCEPTION(ReportError,
                                 document.writePdf(QDir(folder).filePath(QStringLiteral("taken.pdf"))));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("报告.pdf")});
    }

    // ---- chart pictures ----

    void energyPieIsAReadableBitmap() {
        exec(*db_, QStringLiteral(
                       "update sdrn set value1=case id when 1 then 12.69 when 2 then 23.8 else 63.49 end"));
        writeBytes(QStringLiteral("lsbmp1.bmp"), "an earlier, unrelated file");
        reports::saveEnergyPie(*db_);
        const QByteArray bytes = readBytes(QStringLiteral("lsbmp1.bmp"));
        QVERIFY(bytes.startsWith("BM"));
        QImageReader reader(QStringLiteral("lsbmp1.bmp"));
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(257, 153));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(256, 152), QColor(Qt::white));
        // Three slices whose areas follow the shares: carbohydrate largest, protein smallest.
        const int protein = countNear(image, QColor(0xD9, 0x60, 0x7F));
        const int fat = countNear(image, QColor(0xE0, 0xA0, 0x30));
        const int carbohydrate = countNear(image, QColor(0x5F, 0xB4, 0x9C));
        QVERIFY2(protein > 200 && fat > protein && carbohydrate > fat,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(protein).arg(fat).arg(carbohydrate)));
        // Dark pixels of the title and the labels.
        QVERIFY(countNear(image, QColor(0x33, 0x33, 0x33), 40) > 150);
    }

    void emptyPieSaysSo() {
        const QImage none = reports::energyPieImage({{"蛋白质", 0}, {"脂肪", 0}, {"碳水化物", 0}});
        QCOMPARE(none.size(), QSize(257, 153));
        QCOMPARE(countNear(none, QColor(0xD9, 0x60, 0x7F)), 0);
        QVERIFY(countNear(none, QColor(0x88, 0x88, 0x88), 30) > 20); // the note
    }

    void bmiBarsAreAReadableBitmap() {
        writeBytes(QStringLiteral("lsbmp.bmp"), "an earlier, unrelated file");
        exec(*db_, QStringLiteral("update lstzpj set y=17.5"));
        reports::saveBmiBars(*db_, QStringLiteral("低"));
        QVERIFY(readBytes(QStringLiteral("lsbmp.bmp")).startsWith("BM"));
        QImageReader reader(QStringLiteral("lsbmp.bmp"));
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage low = reader.read();
        QCOMPARE(low.size(), QSize(209, 169));
        QVERIFY(countNear(low, QColor(0xC8, 0x45, 0x3C), 12) > 300);

        exec(*db_, QStringLiteral("update lstzpj set y=35"));
        reports::saveBmiBars(*db_, QStringLiteral("肥胖"));
        const QImage full(QStringLiteral("lsbmp.bmp"));
        // On the fixed 0..35 axis a BMI of 35 reaches the top and 17.5 half as high, from
        // the same foot.
        const int foot = barBottom(full);
        QCOMPARE(barBottom(low), foot);
        const int topFull = barTop(full);
        const int topLow = barTop(low);
        QVERIFY2(topFull > 0 && topLow > topFull,
                 qPrintable(QStringLiteral("%1 %2").arg(topFull).arg(topLow)));
        QVERIFY2(std::abs((foot - topLow) - (foot - topFull) / 2.0) <= 3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(foot).arg(topLow).arg(topFull)));
    }

    // The index axis reaches the bar of a high index, and the mark of a bar is dark on
    // white above it, or white on red inside its top where there is no room: never dark
    // on the red bar, never lost.
    void bmiMarkStaysReadable_data() {
        QTest::addColumn<double>("bmi");
        QTest::addColumn<double>("axisTop");
        QTest::newRow("low") << 17.5 << 35.0;
        QTest::newRow("normal") << 22.86 << 35.0;
        QTest::newRow("high, little room above") << 33.9 << 35.0;
        QTest::newRow("at the top") << 35.0 << 35.0;
        QTest::newRow("above the 35 axis") << 42.22 << 45.0;
        QTest::newRow("far above") << 61.3 << 65.0;
    }

    void bmiMarkStaysReadable() {
        QFETCH(double, bmi);
        QFETCH(double, axisTop);
        QCOMPARE(reports::bmiAxisTop({bmi}), axisTop);
        const QImage image = reports::bmiBarsImage({bmi}, QStringLiteral("肥胖"));
        const int top = barTop(image);
        const int bottom = barBottom(image);
        QVERIFY(top > 0 && bottom > top);
        // The bar's columns, from a row in its middle.
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, (top + bottom) / 2);
            if (std::abs(c.red() - 0xC8) < 12 && std::abs(c.green() - 0x45) < 12 &&
                std::abs(c.blue() - 0x3C) < 12) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        QVERIFY(right - left > 20);
        const auto count = [&](int y0, int y1, int x0, int x1, auto test) {
            int n = 0;
            for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
                for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
                    if (test(image.pixelColor(x, y)))
                        ++n;
            return n;
        };
        const auto dark = [](const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
        const auto white = [](const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; };
        QCOMPARE(count(top + 1, bottom - 1, left + 1, right - 1, dark), 0);
        const int markAbove = count(top - 18, top - 1, left - 10, right + 10, dark);
        const int markInside = count(top, top + 18, left + 1, right - 1, white);
        QVERIFY2(markAbove > 15 || markInside > 15,
                 qPrintable(QStringLiteral("above %1 inside %2").arg(markAbove).arg(markInside)));
    }

    // A chart this process drew prints as vectors; a picture put there by anyone else
    // prints as the bitmap it is.
    void printedChartIsSharpUnlessReplaced() {
        samples::fillProfile(*db_, Stage::ChildbearingAge);
        samples::runPhysiqueReport(*db_, Stage::ChildbearingAge);
        QVERIFY(!readBytes(ReportRunner::recorded().back().pdfPath).contains("/Subtype /Image"));

        ReportRunner::clearRecord();
        store::Query q(*db_);
        q.setSql(QStringLiteral("select * from lstzpj;"));
        q.open();
        QImage other(209, 169, QImage::Format_RGB32);
        other.fill(Qt::blue);
        QVERIFY(other.save(QStringLiteral("lsbmp.bmp"), "BMP"));
        store::Query profile(*db_);
        profile.setSql(QStringLiteral("select * from personinf;"));
        profile.open();
        ReportRunner runner;
        runner.setProjectFile(QStringLiteral("tzbg.rav"));
        runner.addConnection(QStringLiteral("RvDataSetConnection1"), q);
        runner.addConnection(QStringLiteral("RvDataSetConnection2"), profile);
        runner.execute();
        QVERIFY(readBytes(ReportRunner::recorded().back().pdfPath).contains("/Subtype /Image"));
    }

    void bitmapThatCannotBeWrittenIsAnError() {
        QVERIFY(QDir().mkdir(QStringLiteral("lsbmp.bmp"))); // a folder in the way
        try {
            reports::saveBmiBars(*db_, QStringLiteral("正常"));
            QFAIL("saved over a folder");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("lsbmp.bmp")), qPrintable(e.message()));
        }
    }

    // ---- CSV ----

    void csvForSpreadsheets_data() {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("plain, header from columns")
            << QStringList{"tsid", "swname", "zl"} << QStringList{}
            << QVariantList{1, QStringLiteral("稻米"), 150.0}
            << bom + "tsid,swname,zl\r\n1," + QStringLiteral("稻米").toUtf8() + ",150\r\n";
        QTest::newRow("given headers, NULL empty, numbers as stored")
            << QStringList{"a", "b"} << QStringList{"天次", "能量(kcal)"} << QVariantList{QVariant(), 21.29}
            << bom + QStringLiteral("天次,能量(kcal)").toUtf8() + "\r\n,21.29\r\n";
        QTest::newRow("quoted where needed")
            << QStringList{"a", "b", "c"} << QStringList{} << QVariantList{"x,y", "say \"hi\"", "two\nlines"}
            << bom + "a,b,c\r\n\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n";
        // A text a spreadsheet would take for a formula is kept as text.
        QTest::newRow("formula texts")
            << QStringList{"a", "b", "c", "d"} << QStringList{}
            << QVariantList{"=HYPERLINK(\"http://x\")", "+1", "-2+3", "@SUM(A1)"}
            << bom + "a,b,c,d\r\n\"'=HYPERLINK(\"\"http://x\"\")\",'+1,'-2+3,'@SUM(A1)\r\n";
        QTest::newRow("formula with a comma, quoted after the mark")
            << QStringList{"a"} << QStringList{} << QVariantList{"=1,2"} << bom + "a\r\n\"'=1,2\"\r\n";
        QTest::newRow("a formula header")
            << QStringList{"a"} << QStringList{"=x"} << QVariantList{"y"} << bom + "'=x\r\ny\r\n";
        QTest::newRow("numbers stay numbers, inner signs stay")
            << QStringList{"a", "b", "c"} << QStringList{} << QVariantList{-2.5, "a=b", " =x"}
            << bom + "a,b,c\r\n-2.5,a=b, =x\r\n";
    }

    void csvForSpreadsheets() {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, headers);
        QFETCH(QVariantList, row);
        QFETCH(QByteArray, expected);
        ConnectionRows rows{columns, {QVector<QVariant>(row.begin(), row.end())}};
        QCOMPARE(reports::csvBytes(rows, headers), expected);
    }

    void csvExportIsRecorded() {
        samples::fillDiet(*db_, 1, samples::fixtureFoods());
        store::Query rows(*db_), uncounted(*db_);
        rows.setSql(samples::summarySql());
        rows.open();
        analysis::openSummaryUncounted(uncounted);
        ReportRunner runner;
        runner.setProjectFile(QStringLiteral("sumrep.rav"));
        runner.addConnection(QStringLiteral("RvDataSetConnection1"), rows);
        runner.addConnection(QStringLiteral("RvDataSetConnection2"), uncounted);
        addSummaryHeadAndMeans(runner);
        const QStringList headers{"天次", "食物", "重量(g)"};
        runner.addCsvExport(QStringLiteral("导出CSV"), QStringLiteral("RvDataSetConnection1"), headers);
        runner.execute();
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.previewActions, QStringList{"导出CSV"});
        const QByteArray csv = run.exports.value(QStringLiteral("导出CSV"));
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(csv.count("\r\n"), qsizetype(1 + 6));
        QVERIFY(csv.contains(QStringLiteral("1,稻米（代表值）,260,899.6,").toUtf8())); // 346 kcal per 100 g
    }

    // ---- the preview itself ----

    void previewShowsAndExports() {
        ReportRunner::setRecording(false);
        samples::fillDiet(*db_, 1, samples::fixtureFoods());
        store::Query rows(*db_), uncounted(*db_);
        rows.setSql(samples::summarySql());
        rows.open();
        analysis::openSummaryUncounted(uncounted);
        QStringList suggested;
        const QString pdf = QDir(fixture_->dir()).filePath(QStringLiteral("out.pdf"));
        const QString csv = QDir(fixture_->dir()).filePath(QStringLiteral("out.csv"));
        ReportRunner::setSaveFileNameProvider([&](const QString& s) {
            suggested << s;
            return s.endsWith(QStringLiteral(".pdf")) ? pdf : csv;
        });
        bool looked = false;
        bool extraCalled = false;
        ReportRunner::setPreviewHook([&](QDialog* preview) {
            looked = true;
            const auto closeAtEnd = qScopeGuard([preview] { preview->reject(); });
            QCOMPARE(preview->windowTitle(), QStringLiteral("预览"));
            QVERIFY(preview->isModal());
            QVERIFY(preview->windowState() & Qt::WindowMaximized);
            // Even where nothing maximises it, it covers the screen it opened on.
            const QRect screen = preview->screen()->availableGeometry();
            const QSize covered = screen.intersected(preview->geometry()).size();
            QVERIFY2(covered.width() >= screen.width() - 8 && covered.height() >= screen.height() - 40,
                     qPrintable(QStringLiteral("%1x%2").arg(covered.width()).arg(covered.height())));
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            QVERIFY(widget);
            QCOMPARE(widget->zoomFactor(), 1.0);
            QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::CustomZoom);
            QVERIFY(widget->pageCount() >= 1);
            QCOMPARE(widget->currentPage(), 1);
            // The top of the first page, with the rest of it below.
            auto* view = widget->findChild<QGraphicsView*>();
            QVERIFY(view);
            QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());
            QVERIFY(view->verticalScrollBar()->maximum() > view->verticalScrollBar()->minimum());
            // The zoom box says what is shown, at every step.
            auto* zoomBox = preview->findChild<QComboBox*>();
            QVERIFY(zoomBox && zoomBox->lineEdit());
            const auto shownZoom = [&] {
                QString t = zoomBox->lineEdit()->text();
                t.remove(QLatin1Char('%'));
                return t.trimmed().toDouble();
            };
            QCOMPARE(shownZoom(), 100.0);
            auto* exportPdf = preview->findChild<QAction*>(QStringLiteral("导出PDF"));
            auto* exportCsv = preview->findChild<QAction*>(QStringLiteral("导出CSV"));
            auto* extra = preview->findChild<QAction*>(QStringLiteral("另存"));
            QVERIFY(exportPdf && exportCsv && extra);
            // 导出PDF and 打印 are on the visible part of the tool bar, not behind its »
            // menu nor off the screen.
            auto* bar = preview->findChild<QToolBar*>();
            QVERIFY(bar);
            QAction* print = nullptr;
            for (QAction* a : bar->actions())
                if (a->text() == QStringLiteral("打印"))
                    print = a;
            QVERIFY(print);
            for (QAction* a : {print, exportPdf}) {
                QWidget* button = bar->widgetForAction(a);
                QVERIFY2(button && button->isVisible(), qPrintable(a->text()));
                const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
                QVERIFY2(preview->screen()->geometry().contains(onScreen), qPrintable(a->text()));
            }
            // Qt's part of the tool bar speaks Chinese too; zoom goes by 20 points.
            auto* zoomIn = preview->findChild<QAction*>(QStringLiteral("zoomIn"));
            auto* zoomOut = preview->findChild<QAction*>(QStringLiteral("zoomOut"));
            QVERIFY(zoomIn && zoomOut);
            QCOMPARE(zoomIn->text(), QStringLiteral("放大"));
            zoomIn->trigger();
            QCOMPARE(shownZoom(), 120.0);
            zoomIn->trigger();
            QCOMPARE(widget->zoomFactor(), 1.4);
            QCOMPARE(shownZoom(), 140.0);
            zoomOut->trigger();
            QCOMPARE(widget->zoomFactor(), 1.2);
            QCOMPARE(shownZoom(), 120.0);
            // Each export says where it wrote, without stopping the user.
            for (QAction* a : {exportPdf, exportCsv}) {
                a->trigger();
                auto* done = preview->findChild<QMessageBox*>(QStringLiteral("exportDone"));
                QVERIFY2(done && done->isVisible(), qPrintable(a->text()));
                const QString target = a == exportPdf ? pdf : csv;
                QCOMPARE(done->text(), QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(target)));
                delete done;
            }
            extra->trigger();
        });
        ReportRunner runner;
        runner.setProjectFile(QStringLiteral("sumrep.rav"));
        runner.setPrintJobTitle(QStringLiteral("体质测试报告"));
        runner.addConnection(QStringLiteral("RvDataSetConnection1"), rows);
        runner.addConnection(QStringLiteral("RvDataSetConnection2"), uncounted);
        addSummaryHeadAndMeans(runner);
        runner.addCsvExport(QStringLiteral("导出CSV"), QStringLiteral("RvDataSetConnection1"), {});
        runner.addPreviewAction(QStringLiteral("另存"),
                                [&](QWidget* parent) { extraCalled = parent != nullptr; });
        runner.execute();
        QVERIFY(looked);
        QVERIFY(extraCalled);
        QCOMPARE(suggested.size(), 2);
        QVERIFY2(suggested[0].endsWith(QStringLiteral("/膳食记录营养素明细-2026-12-16.pdf")),
                 qPrintable(suggested[0]));
        QVERIFY2(suggested[1].endsWith(QStringLiteral("/膳食记录营养素明细-2026-12-16.csv")),
                 qPrintable(suggested[1]));
        QVERIFY(readBytes(pdf).startsWith("%PDF"));
        QVERIFY(readBytes(csv).startsWith("\xEF\xBB\xBF"));
        QVERIFY(ReportRunner::recorded().isEmpty());
    }

private:
    // The summary's profile (for its running header) and its row of daily means.
    void addSummaryHeadAndMeans(ReportRunner& runner) {
        profile_ = std::make_unique<store::Query>(*db_);
        profile::openStoredProfile(*profile_);
        runner.addConnection(QStringLiteral("RvDataSetConnection3"), *profile_);
        runner.addConnection(QStringLiteral("RvDataSetConnection4"), reports::summaryMeansRows(*db_));
    }

    std::unique_ptr<store::Query> profile_;
    std::unique_ptr<FixtureStore> fixture_;
    std::unique_ptr<store::Database> db_;
    QString previous_;
};

QTEST_MAIN(TestReports)
#include "test_reports.moc"
