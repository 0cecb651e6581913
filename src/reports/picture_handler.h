#pragma once

#include <QHash>
#include <QObject>
#include <QTextObjectInterface>

#include <functional>

class QTextDocument;

namespace reports {

// Draws the pictures of a report where the layout puts them: a chart this process drew
// is drawn again as vectors (sharp on a PDF or a printer), any other picture as the
// bitmap the document holds for it.
class PictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using Drawing = std::function<void(QPainter&, const QRectF&)>;

    PictureHandler(QTextDocument* document, QHash<QString, Drawing> drawings);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    QHash<QString, Drawing> drawings_;
};

} // namespace reports
