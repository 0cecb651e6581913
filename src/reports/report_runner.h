#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

class QDialog;
class QWidget;

namespace store {
class Query;
class RowSet;
} // namespace store

namespace reports {

// A report that cannot be run or saved: its project file is missing, unreadable or not a
// well-formed template, or a picture or export file cannot be written. The message names
// the file (and the template's line where it can); what() is UTF-8.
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

// The rows of a connection as a CSV file that spreadsheets open with Chinese intact:
// UTF-8 with a byte-order mark, a header line (`headers`, else the column names), one
// line per row, values as the store holds them (a NULL is empty), fields quoted where
// they hold a comma, a quote or a line break, lines ended by CR LF.
QByteArray csvBytes(const ConnectionRows& rows, const QStringList& headers = {});

class ReportRunner;
// The part of ReportRunner::execute after the template is filled: lays out the pages and
// shows the preview (or records the run); `baseName` names the report when its template
// has no title (present_report.cpp).
void presentReport(const ReportRunner& runner, const QString& html, const QString& baseName);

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
    // Rows computed by the program rather than read from the store.
    void addConnection(const QString& name, const ConnectionRows& rows);

    // An extra action on the preview's tool bar; `action` gets the preview as the parent
    // for its own dialogs.
    void addPreviewAction(const QString& label, std::function<void(QWidget* preview)> action);
    // A preview action that writes one connection's rows as CSV (csvBytes) to a file the
    // user picks (suggested: the report's title and today's date, ".csv").
    void addCsvExport(const QString& label, const QString& connection, const QStringList& headers);

    // Throws ReportError when the project file cannot be read or its template is
    // malformed (the message names the file, and the line where it can).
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
        QString text;     // the rendered report as plain text
        QString pdfPath;  // empty unless a PDF folder was given
        QString title;    // the report's title (its <title>, else the project's base name)
        QString fileName; // what an export is named after (ReportDocument::fileName)
        QString header;   // the running header as printed on every page
        int pageCount = 0;
        QStringList missingPictures;       // pictures shown as blank frames
        QStringList previewActions;        // the labels of the extra preview actions
        QMap<QString, QByteArray> exports; // what each CSV export would write, by label
        QString html;                      // the filled template
    };
    static void setRecording(bool on, const QString& pdfFolder = {});
    static bool isRecording();
    static const QList<RecordedRun>& recorded();
    static void clearRecord();

    // Called with the preview once it is on screen (not while recording), so a test can
    // look at it and close it. Empty: no hook.
    static void setPreviewHook(std::function<void(QDialog* preview)> hook);
    // Answers the save-file question of "导出PDF" / a CSV export instead of a file dialog:
    // gets the suggested path, returns the chosen one (empty: cancelled). Empty: the dialog.
    static void setSaveFileNameProvider(std::function<QString(const QString& suggested)> provider);

    // How an export asks before it replaces a file that exists: gets the preview and the
    // path, returns true to replace. The application routes it to its own question box;
    // empty: a plain question box.
    static void setReplaceQuestion(std::function<bool(QWidget* parent, const QString& path)> question);
    // The question that replaces a file, in the application's words.
    static QString replaceQuestionText(const QString& path);

private:
    friend void presentReport(const ReportRunner& runner, const QString& html, const QString& baseName);

    QWidget* parent_;
    QString project_;
    QString printJobTitle_;
    QMap<QString, QString> parameters_;
    QMap<QString, ConnectionRows> connections_;
    struct CsvExport {
        QString label;
        QString connection;
        QStringList headers;
    };
    QList<CsvExport> csvExports_;
    QList<QPair<QString, std::function<void(QWidget*)>>> previewActions_;
};

} // namespace reports
