#include "reports/template.h"

#include "store/field.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace reports {

QString roundedFigure(double value, int decimals) {
    // The double nearest a stored 1.15 lies below it and the one nearest 1.35 above, so
    // rounding the binary value would print one as 1.1 and the other as 1.4. The value is
    // read as the decimal it stands for, at 15 significant digits as the store's figures
    // are written, and that decimal is rounded half away from zero, as a reader does.
    constexpr int kDigits = 15;
    if (!std::isfinite(value) || decimals < 0 || decimals > 6)
        return QString::number(value, 'f', std::max(0, decimals));
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", kDigits - 1, std::fabs(value)); // d.dddde±x
    const char* digits = text;
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    // The significant digits that reach the last decimal printed.
    const int kept = exponent + 1 + decimals;
    qint64 units = 0; // the figure in units of the last decimal printed
    if (kept >= kDigits)
        return QString::number(value, 'f', decimals); // exact already at this precision
    int index = 0;
    for (int taken = 0; taken < kept; ++index) {
        if (digits[index] == '.')
            continue;
        units = units * 10 + (digits[index] - '0');
        ++taken;
    }
    if (kept >= 0) {
        if (digits[index] == '.')
            ++index;
        if (digits[index] >= '5')
            ++units;
    }
    QString out = QString::number(units).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        out.insert(out.size() - decimals, QLatin1Char('.'));
    // A figure that rounds to nothing has no sign: "-0" reads as a loss.
    if (value < 0 && units != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString numberApart(double value, int decimals, const QList<double>& bounds) {
    // Rounding is monotonic, so a figure never lands on the wrong side of a bound; at
    // worst it prints the same as the bound. One more decimal at a time until it does not,
    // up to six, beyond which a difference is noise of the division, not a weight.
    constexpr int kMostDecimals = 6;
    int d = std::max(0, decimals);
    const auto clashes = [&](int places) {
        const QString figure = roundedFigure(value, places);
        for (double bound : bounds)
            if (bound != value && roundedFigure(bound, places) == figure)
                return true;
        return false;
    };
    while (d < kMostDecimals && clashes(d))
        ++d;
    return roundedFigure(value, d);
}

namespace {

// A field reference: "field", "Conn.field", a 1-based column number ("4", "Conn.4") for
// columns that have no usable name, or a row counter ("@row", "@parity").
struct Ref {
    QString conn;
    QString field;
    int decimals = -1; // "field:2" prints the number with two decimals, rounded
    // "field:2 vs 0.29 0.40": at least two decimals, more while the figure would print
    // the same as one of these bounds that it is not equal to.
    QList<double> apart;
    // "field:like other": as many decimals as the field `other` of the same row has as the
    // store keeps it, so an intake prints at the precision of its reference intake.
    QString like;
};

struct Node {
    enum class Kind { Text, Value, Param, Sum, Section, Inverted, Group, Rows, If };
    Kind kind = Kind::Text;
    int line = 0;
    QString text; // Text: the literal; Param: the name
    Ref ref;      // Value, Sum, If (the operand), Group (the "by" field)
    QString conn; // Section, Inverted, Group
    // If
    QString op;
    bool literalIsText = false;
    QString literalText;
    double literalNumber = 0;
    std::vector<Node> children;
    std::vector<Node> elseChildren;
};

class Parser {
public:
    Parser(const QString& text, const QString& source) : text_(text), source_(source) {}

    std::vector<Node> parse() {
        std::vector<Node> nodes;
        const QString closer = parseInto(nodes, QString());
        if (!closer.isEmpty())
            fail(QStringLiteral("多余的结束标记 {{/%1}}").arg(closer));
        return nodes;
    }

private:
    // Reads nodes until a closing tag; returns its name ("" at the end of the text).
    // An {{else}} switches `nodes` to `elseNodes` when the caller allows it.
    QString parseInto(std::vector<Node>& nodes, const QString& expected,
                      std::vector<Node>* elseNodes = nullptr) {
        std::vector<Node>* target = &nodes;
        while (pos_ < text_.size()) {
            const qsizetype open = text_.indexOf(QLatin1String("{{"), pos_);
            if (open < 0) {
                addText(*target, text_.mid(pos_));
                pos_ = text_.size();
                break;
            }
            addText(*target, text_.mid(pos_, open - pos_));
            const int line = lineAt(open);
            const qsizetype close = text_.indexOf(QLatin1String("}}"), open + 2);
            if (close < 0)
                fail(QStringLiteral("标记 {{ 没有对应的 }}"), line);
            const QString tag = text_.mid(open + 2, close - open - 2).trimmed();
            pos_ = close + 2;
            if (tag.isEmpty())
                fail(QStringLiteral("空标记 {{}}"), line);

            const QChar lead = tag.front();
            if (lead == QLatin1Char('!'))
                continue; // a comment
            if (lead == QLatin1Char('/')) {
                const QString name = tag.mid(1).trimmed();
                if (name != expected)
                    fail(expected.isEmpty()
                             ? QStringLiteral("多余的结束标记 {{/%1}}").arg(name)
                             : QStringLiteral("应为 {{/%1}}，却是 {{/%2}}").arg(expected, name),
                         line);
                return name;
            }
            if (tag == QLatin1String("else")) {
                if (!elseNodes || target == elseNodes)
                    fail(QStringLiteral("{{else}} 不在 {{#if}} 之内"), line);
                target = elseNodes;
                continue;
            }
            Node node;
            node.line = line;
            if (lead == QLatin1Char('#') || lead == QLatin1Char('^')) {
                parseSection(node, tag, lead == QLatin1Char('^'));
            } else if (lead == QLatin1Char('$')) {
                node.kind = Node::Kind::Param;
                node.text = tag.mid(1).trimmed();
            } else if (tag.startsWith(QLatin1String("sum "))) {
                node.kind = Node::Kind::Sum;
                node.ref = parseRef(tag.mid(4).trimmed(), line);
            } else {
                node.kind = Node::Kind::Value;
                node.ref = parseRef(tag, line);
            }
            target->push_back(std::move(node));
        }
        if (!expected.isEmpty())
            fail(QStringLiteral("缺少结束标记 {{/%1}}").arg(expected));
        return QString();
    }

    void parseSection(Node& node, const QString& tag, bool inverted) {
        const QString body = tag.mid(1).trimmed();
        if (!inverted && body.startsWith(QLatin1String("if "))) {
            static const QRegularExpression cond(
                QStringLiteral(R"(^if\s+(\S+?)\s*(<=|>=|!=|<>|==|=|<|>)\s*(.+)$)"));
            const auto m = cond.match(body);
            if (!m.hasMatch())
                fail(QStringLiteral("条件 {{#%1}} 应写成 {{#if 字段 比较符 数值}}").arg(body), node.line);
            node.kind = Node::Kind::If;
            node.ref = parseRef(m.captured(1), node.line);
            node.op = m.captured(2);
            const QString literal = m.captured(3).trimmed();
            if (literal.size() >= 2 && literal.front() == QLatin1Char('"') &&
                literal.back() == QLatin1Char('"')) {
                node.literalIsText = true;
                node.literalText = literal.mid(1, literal.size() - 2);
            } else {
                bool ok = false;
                node.literalNumber = literal.toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("条件中的 %1 不是数值，也不是带引号的文字").arg(literal), node.line);
            }
            parseInto(node.children, QStringLiteral("if"), &node.elseChildren);
            return;
        }
        if (!inverted && body.startsWith(QLatin1String("group "))) {
            static const QRegularExpression group(QStringLiteral(R"(^group\s+(\S+)\s+by\s+(\S+)$)"));
            const auto m = group.match(body);
            if (!m.hasMatch())
                fail(QStringLiteral("分组应写成 {{#group 数据连接 by 字段}}"), node.line);
            node.kind = Node::Kind::Group;
            node.conn = m.captured(1);
            node.ref = parseRef(m.captured(2), node.line);
            parseInto(node.children, QStringLiteral("group"));
            return;
        }
        if (!inverted && body == QLatin1String("rows")) {
            node.kind = Node::Kind::Rows;
            parseInto(node.children, QStringLiteral("rows"));
            return;
        }
        if (body.isEmpty() || body.contains(QLatin1Char(' ')))
            fail(QStringLiteral("无法识别的标记 {{%1}}").arg(tag), node.line);
        node.kind = inverted ? Node::Kind::Inverted : Node::Kind::Section;
        node.conn = body;
        parseInto(node.children, body);
    }

    Ref parseRef(const QString& text, int line) const {
        static const QRegularExpression shape(QStringLiteral(
            R"(^(?:([A-Za-z_]\w*)\.)?(@?\w+)(?::(?:(\d)(?:\s+vs((?:\s+-?\d+(?:\.\d+)?)+))?|like\s+(\w+)))?$)"));
        const auto m = shape.match(text);
        if (!m.hasMatch())
            fail(QStringLiteral("无法识别的字段 {{%1}}").arg(text), line);
        Ref ref{m.captured(1),
                m.captured(2),
                m.captured(3).isEmpty() ? -1 : m.captured(3).toInt(),
                {},
                m.captured(5)};
        for (const QString& bound :
             m.captured(4).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            ref.apart.append(bound.toDouble());
        return ref;
    }

    void addText(std::vector<Node>& nodes, const QString& text) const {
        if (text.isEmpty())
            return;
        Node node;
        node.kind = Node::Kind::Text;
        node.text = text;
        nodes.push_back(std::move(node));
    }

    int lineAt(qsizetype at) const { return static_cast<int>(text_.left(at).count(QLatin1Char('\n'))) + 1; }

    [[noreturn]] void fail(const QString& what, int line = 0) const {
        throw ReportError(line > 0
                              ? QStringLiteral("报表文件 %1 第 %2 行：%3").arg(source_).arg(line).arg(what)
                              : QStringLiteral("报表文件 %1：%2").arg(source_, what));
    }

    const QString& text_;
    QString source_;
    qsizetype pos_ = 0;
};

QString escaped(const QString& value) {
    QString out = value.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return out;
}

class Renderer {
public:
    Renderer(const TemplateData& data, const QString& source) : data_(data), source_(source) {}

    QString render(const std::vector<Node>& nodes) {
        QString out;
        renderNodes(nodes, out);
        return out;
    }

private:
    // One level of rows being walked: the rows of a connection (or of one group of it) and
    // the row being filled now.
    struct Scope {
        QString conn;
        const ConnectionRows* rows;
        QVector<int> members; // indexes into rows->rows
        int current;          // index into members
    };

    void renderNodes(const std::vector<Node>& nodes, QString& out) {
        for (const Node& node : nodes)
            renderNode(node, out);
    }

    void renderNode(const Node& node, QString& out) {
        switch (node.kind) {
        case Node::Kind::Text:
            out += node.text;
            break;
        case Node::Kind::Param: {
            const auto it = data_.parameters.constFind(node.text);
            if (it == data_.parameters.constEnd())
                fail(QStringLiteral("没有参数 %1").arg(node.text), node.line);
            out += escaped(*it);
            break;
        }
        case Node::Kind::Value:
            out += escaped(valueText(node.ref, node.line));
            break;
        case Node::Kind::Sum:
            out += escaped(sumText(node.ref, node.line));
            break;
        case Node::Kind::Section:
        case Node::Kind::Inverted: {
            const ConnectionRows& rows = connection(node.conn, node.line);
            if (node.kind == Node::Kind::Inverted) {
                if (rows.rows.isEmpty())
                    renderNodes(node.children, out);
                break;
            }
            Scope scope{node.conn, &rows, {}, 0};
            for (int r = 0; r < rows.rows.size(); ++r)
                scope.members.append(r);
            walk(scope, node.children, out);
            break;
        }
        case Node::Kind::Group:
            renderGroups(node, out);
            break;
        case Node::Kind::Rows: {
            if (scopes_.empty() || !scopes_.back().grouped)
                fail(QStringLiteral("{{#rows}} 只能用在 {{#group}} 之内"), node.line);
            Scope scope = scopes_.back().scope;
            walk(scope, node.children, out);
            break;
        }
        case Node::Kind::If:
            renderNodes(holds(node) ? node.children : node.elseChildren, out);
            break;
        }
    }

    void walk(Scope scope, const std::vector<Node>& children, QString& out) {
        for (int i = 0; i < scope.members.size(); ++i) {
            scope.current = i;
            scopes_.push_back({scope, false});
            renderNodes(children, out);
            scopes_.pop_back();
        }
    }

    void renderGroups(const Node& node, QString& out) {
        const ConnectionRows& rows = connection(node.conn, node.line);
        const int key = column(rows, node.conn, node.ref.field, node.line);
        int r = 0;
        while (r < rows.rows.size()) {
            Scope scope{node.conn, &rows, {}, 0};
            const QVariant& first = rows.rows[r][key];
            while (r < rows.rows.size() && sameKey(rows.rows[r][key], first))
                scope.members.append(r++);
            scopes_.push_back({scope, true});
            renderNodes(node.children, out);
            scopes_.pop_back();
        }
    }

    static bool sameKey(const QVariant& a, const QVariant& b) {
        const store::Field fa(a), fb(b);
        return fa.isNull() == fb.isNull() && fa.asString() == fb.asString();
    }

    bool holds(const Node& node) {
        const QVariant value = lookup(node.ref, node.line);
        const store::Field field(value);
        int order;
        if (node.literalIsText) {
            order = QString::compare(field.asString(), node.literalText);
        } else {
            const double lhs = field.asDouble();
            order = lhs < node.literalNumber ? -1 : (lhs > node.literalNumber ? 1 : 0);
        }
        const QString& op = node.op;
        if (op == QLatin1String("<"))
            return order < 0;
        if (op == QLatin1String("<="))
            return order <= 0;
        if (op == QLatin1String(">"))
            return order > 0;
        if (op == QLatin1String(">="))
            return order >= 0;
        if (op == QLatin1String("=") || op == QLatin1String("=="))
            return order == 0;
        return order != 0; // != and <>
    }

    const ConnectionRows& connection(const QString& name, int line) const {
        const auto it = data_.connections.constFind(name);
        if (it == data_.connections.constEnd())
            fail(QStringLiteral("没有数据连接 %1").arg(name), line);
        return *it;
    }

    int column(const ConnectionRows& rows, const QString& conn, const QString& field, int line) const {
        bool numeric = false;
        const int position = field.toInt(&numeric);
        if (numeric) {
            if (position < 1 || position > rows.columns.size())
                fail(QStringLiteral("数据连接 %1 没有第 %2 列").arg(conn).arg(position), line);
            return position - 1;
        }
        for (int c = 0; c < rows.columns.size(); ++c)
            if (rows.columns[c].compare(field, Qt::CaseInsensitive) == 0)
                return c;
        fail(QStringLiteral("数据连接 %1 没有字段 %2").arg(conn, field), line);
    }

    // The scope a reference reads: the innermost one of its connection (or the innermost
    // of all when it names none); nullptr when no rows of it are being walked.
    const Scope* scopeFor(const Ref& ref, int line) const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
            if (ref.conn.isEmpty() || it->scope.conn == ref.conn)
                return &it->scope;
        if (ref.conn.isEmpty())
            fail(QStringLiteral("{{%1}} 不在数据连接的段落中，请写成 {{数据连接.%1}}").arg(ref.field), line);
        return nullptr;
    }

    QVariant lookup(const Ref& ref, int line) const {
        if (ref.field.startsWith(QLatin1Char('@'))) {
            const Scope* scope = scopeFor(ref, line);
            const int number = scope ? scope->current + 1 : 0;
            if (ref.field == QLatin1String("@row"))
                return number;
            if (ref.field == QLatin1String("@parity"))
                return number % 2 == 1 ? QStringLiteral("odd") : QStringLiteral("even");
            fail(QStringLiteral("无法识别的字段 {{%1}}").arg(ref.field), line);
        }
        const Scope* scope = scopeFor(ref, line);
        if (scope) {
            const int c = column(*scope->rows, scope->conn, ref.field, line);
            return scope->rows->rows[scope->members[scope->current]][c];
        }
        // Outside its section a connection reads as its first row, the way the windows
        // hand it over; an empty connection reads as empty.
        const ConnectionRows& rows = connection(ref.conn, line);
        const int c = column(rows, ref.conn, ref.field, line);
        return rows.rows.isEmpty() ? QVariant() : rows.rows.front()[c];
    }

    static QString formatted(const store::Field& value, int decimals, const QList<double>& apart = {}) {
        if (decimals < 0 || value.isNull())
            return value.asString();
        return numberApart(value.asDouble(), decimals, apart);
    }

    QString valueText(const Ref& ref, int line) const {
        const store::Field value(lookup(ref, line));
        if (!ref.like.isEmpty()) {
            // The other field of the same row; a reference of 0 or none gives no precision,
            // and the value prints as the store holds it.
            const store::Field model(lookup(Ref{ref.conn, ref.like, -1, {}, {}}, line));
            if (model.isNull() || model.asDouble() == 0)
                return formatted(value, -1);
            return formatted(value, decimalsOf(model.asString()));
        }
        return formatted(value, ref.decimals, ref.apart);
    }

    // The decimals of a figure as printed ("1.3" has one, "800" none).
    static int decimalsOf(const QString& figure) {
        const qsizetype point = figure.indexOf(QLatin1Char('.'));
        return point < 0 ? 0 : static_cast<int>(figure.size() - point - 1);
    }

    QString sumText(const Ref& ref, int line) const {
        if (ref.field.startsWith(QLatin1Char('@')))
            fail(QStringLiteral("{{sum %1}} 无法求和").arg(ref.field), line);
        const Scope* scope = nullptr;
        for (auto it = scopes_.rbegin(); it != scopes_.rend() && !scope; ++it)
            if (ref.conn.isEmpty() || it->scope.conn == ref.conn)
                scope = &it->scope;
        const ConnectionRows* rows;
        QVector<int> members;
        QString conn;
        if (scope) {
            rows = scope->rows;
            members = scope->members;
            conn = scope->conn;
        } else {
            if (ref.conn.isEmpty())
                fail(QStringLiteral("{{sum %1}} 不在数据连接的段落中，请写成 {{sum 数据连接.%1}}")
                         .arg(ref.field),
                     line);
            rows = &connection(ref.conn, line);
            conn = ref.conn;
            for (int r = 0; r < rows->rows.size(); ++r)
                members.append(r);
        }
        const int c = column(*rows, conn, ref.field, line);
        double total = 0;
        for (int r : members)
            total += store::Field(rows->rows[r][c]).asDouble();
        // The amounts are stored with two decimals; their total keeps two as well, without
        // the binary noise of the additions.
        return formatted(store::Field(std::round(total * 100.0) / 100.0), ref.decimals);
    }

    [[noreturn]] void fail(const QString& what, int line) const {
        throw ReportError(QStringLiteral("报表文件 %1 第 %2 行：%3").arg(source_).arg(line).arg(what));
    }

    struct Level {
        Scope scope;
        bool grouped; // a {{#group}} level, whose rows {{#rows}} walks
    };

    const TemplateData& data_;
    QString source_;
    std::vector<Level> scopes_;
};

} // namespace

QString fillTemplate(const QString& templateText, const TemplateData& data, const QString& source) {
    Parser parser(templateText, source);
    const std::vector<Node> nodes = parser.parse();
    Renderer renderer(data, source);
    return renderer.render(nodes);
}

QStringList pictureSources(const QString& html) {
    static const QRegularExpression img(
        QStringLiteral(R"re(<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString src = m.captured(1);
        if (src.isEmpty())
            src = m.captured(2);
        if (src.isEmpty())
            src = m.captured(3);
        if (!src.isEmpty() && !out.contains(src))
            out.append(src);
    }
    return out;
}

QString metaContent(const QString& html, const QString& name) {
    const QRegularExpression meta(
        QStringLiteral(R"re(<meta\b[^>]*\bname\s*=\s*"%1"[^>]*\bcontent\s*=\s*"([^"]*)")re")
            .arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = meta.match(html);
    if (!m.hasMatch())
        return QString();
    return QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText();
}

} // namespace reports
