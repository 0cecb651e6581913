#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <stdexcept>

class QWidget;

namespace store {
class Query;
class RowSet;
} // namespace store

namespace reports {

// A report that cannot be run: its project file is missing or unreadable. The message
// names the file; what() is UTF-8.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// The rows of one named data connection, copied from an open query or row set when it is
// handed over (a report reads its connections as they were when the run started).
struct ConnectionRows {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
};

// Runs one report project, in the order the windows use: set the project file (a name
// without a path, found in the current directory), hand over the named data connections
// and text parameters, execute. Execute renders the project and shows the modal print
// preview; it returns when the user closes the preview.
class ReportRunner {
public:
    explicit ReportRunner(QWidget* parent = nullptr);

    void setProjectFile(const QString& fileName);
    // "营养分析" for the analysis reports, "体质测试报告" for the summary and physique ones.
    void setPrintJobTitle(const QString& title);
    void setParameter(const QString& name, const QString& value);
    // The connection's rows from its first row on, whatever its current row is.
    void addConnection(const QString& name, const store::Query& query);
    void addConnection(const QString& name, const store::RowSet& rows);

    // Throws ReportError when the project file cannot be read.
    void execute();

    // ---- test seam ----
    // While recording, execute() shows nothing: it renders the report, records the run
    // and, when a folder is given, also writes the pages as a PDF there
    // (<folder>/<project base name>.pdf, replacing an earlier one).
    struct RecordedRun {
        QString project;
        QString printJobTitle;
        QMap<QString, QString> parameters;
        QStringList connections;
        QString text;    // the rendered report as plain text
        QString pdfPath; // empty unless a PDF folder was given
    };
    static void setRecording(bool on, const QString& pdfFolder = {});
    static bool isRecording();
    static const QList<RecordedRun>& recorded();
    static void clearRecord();

private:
    QWidget* parent_;
    QString project_;
    QString printJobTitle_;
    QMap<QString, QString> parameters_;
    QMap<QString, ConnectionRows> connections_;
};

} // namespace reports
