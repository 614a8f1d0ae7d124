// A small recursive-descent parser for dataset filter expressions and their evaluation.
#include "platform/RecordFilter.h"

#include <QRegularExpression>

struct RecordFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
    std::unique_ptr<Node> left, right;
    // Compare / IsNull operands
    int field = -1;      // left operand
    int rightField = -1; // right operand when it is a field
    QVariant literal;    // right operand when it is a value (QString or double)
    QString op;
    bool wildcard = false;
};

namespace {

struct Token {
    enum Type { End, Ident, String, Number, Op, LParen, RParen } type = End;
    QString text;
    int pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    bool tokenize(std::vector<Token> *out, QString *error)
    {
        int i = 0;
        const int n = int(m_s.size());
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const QChar q = c;
                QString text;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (m_s[i] == q) {
                        if (i + 1 < n && m_s[i + 1] == q) {
                            text += q;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    text += m_s[i++];
                }
                if (!closed) {
                    *error = QStringLiteral("Unterminated string in filter at position %1").arg(t.pos + 1);
                    return false;
                }
                t.type = Token::String;
                t.text = text;
            } else if (c == QLatin1Char('[')) {
                const int end = int(m_s.indexOf(QLatin1Char(']'), i));
                if (end < 0) {
                    *error = QStringLiteral("Missing ] in filter at position %1").arg(i + 1);
                    return false;
                }
                t.type = Token::Ident;
                t.text = m_s.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (c == QLatin1Char('(')) {
                t.type = Token::LParen;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.type = Token::RParen;
                ++i;
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n
                                       && m_s[i + 1].isDigit())) {
                int j = i + 1;
                while (j < n && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.')))
                    ++j;
                t.type = Token::Number;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i + 1;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')
                                 || m_s[j] == QLatin1Char('$') || m_s[j] == QLatin1Char('#')))
                    ++j;
                t.type = Token::Ident;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else {
                static const char *const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
                bool found = false;
                for (const char *op : ops) {
                    const QLatin1String o(op);
                    if (QStringView(m_s).mid(i).startsWith(o)) {
                        t.type = Token::Op;
                        t.text = o;
                        i += int(o.size());
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    *error = QStringLiteral("Unexpected character '%1' in filter at position %2")
                                 .arg(c)
                                 .arg(i + 1);
                    return false;
                }
            }
            out->push_back(t);
        }
        out->push_back(Token{Token::End, {}, n});
        return true;
    }

private:
    const QString &m_s;
};

bool isWord(const Token &t, const char *word)
{
    return t.type == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

class FilterParser
{
public:
    using Node = RecordFilter::Node;

    FilterParser(std::vector<Token> tokens, const QList<FieldDef> &fields)
        : m_t(std::move(tokens)), m_fields(fields)
    {
    }

    std::unique_ptr<Node> parseAll()
    {
        auto n = parseOr();
        if (n && peek().type != Token::End)
            return fail(QStringLiteral("Unexpected '%1'").arg(peek().text));
        return n;
    }

    QString error;

private:
    const Token &peek() const { return m_t[m_pos]; }
    const Token &take() { return m_t[m_pos < m_t.size() - 1 ? m_pos++ : m_pos]; }

    std::unique_ptr<Node> fail(const QString &message)
    {
        if (error.isEmpty())
            error = message + QStringLiteral(" in filter at position %1").arg(peek().pos + 1);
        return nullptr;
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto l = parseAnd();
        while (l && isWord(peek(), "or")) {
            take();
            auto r = parseAnd();
            if (!r)
                return nullptr;
            l = binary(Node::Or, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto l = parseNot();
        while (l && isWord(peek(), "and")) {
            take();
            auto r = parseNot();
            if (!r)
                return nullptr;
            l = binary(Node::And, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (isWord(peek(), "not")) {
            take();
            auto inner = parseNot();
            if (!inner)
                return nullptr;
            return binary(Node::Not, std::move(inner), nullptr);
        }
        return parsePrimary();
    }

    int fieldOf(const Token &t)
    {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].name.compare(t.text, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        if (peek().type == Token::LParen) {
            take();
            auto inner = parseOr();
            if (!inner)
                return nullptr;
            if (peek().type != Token::RParen)
                return fail(QStringLiteral("Missing )"));
            take();
            return inner;
        }
        if (peek().type != Token::Ident)
            return fail(QStringLiteral("Field name expected"));
        const Token name = take();
        auto n = std::make_unique<Node>();
        n->field = fieldOf(name);
        if (n->field < 0) {
            error = QStringLiteral("Field '%1' not found").arg(name.text);
            return nullptr;
        }
        if (isWord(peek(), "is")) {
            take();
            n->kind = Node::IsNull;
            if (isWord(peek(), "not")) {
                take();
                n->kind = Node::IsNotNull;
            }
            if (!isWord(peek(), "null"))
                return fail(QStringLiteral("NULL expected"));
            take();
            return n;
        }
        if (peek().type != Token::Op)
            return fail(QStringLiteral("Comparison operator expected"));
        n->op = take().text;
        if (n->op == QLatin1String("!="))
            n->op = QStringLiteral("<>");
        const Token rhs = take();
        switch (rhs.type) {
        case Token::String:
            n->literal = rhs.text;
            n->wildcard = (n->op == QLatin1String("=") || n->op == QLatin1String("<>"))
                && rhs.text.contains(QLatin1Char('*'));
            break;
        case Token::Number:
            n->literal = rhs.text;
            break;
        case Token::Ident:
            if (isWord(rhs, "null")) {
                n->literal = QVariant(); // = NULL matches nothing, as in SQL
                break;
            }
            n->rightField = fieldOf(rhs);
            if (n->rightField < 0) {
                error = QStringLiteral("Field '%1' not found").arg(rhs.text);
                return nullptr;
            }
            break;
        default:
            --m_pos;
            return fail(QStringLiteral("Value expected"));
        }
        return n;
    }

    std::vector<Token> m_t;
    size_t m_pos = 0;
    const QList<FieldDef> &m_fields;
};

RecordFilter::RecordFilter() = default;
RecordFilter::~RecordFilter() = default;

std::unique_ptr<RecordFilter> RecordFilter::parse(const QString &expression,
                                                  const QList<FieldDef> &fields, QString *error)
{
    std::vector<Token> tokens;
    QString lexError;
    if (!Lexer(expression).tokenize(&tokens, &lexError)) {
        if (error)
            *error = lexError;
        return nullptr;
    }
    FilterParser parser(std::move(tokens), fields);
    auto root = parser.parseAll();
    if (!root) {
        if (error)
            *error = parser.error;
        return nullptr;
    }
    std::unique_ptr<RecordFilter> f(new RecordFilter);
    f->m_root = std::move(root);
    f->m_fields = fields;
    return f;
}

bool RecordFilter::matches(const std::vector<QVariant> &row) const
{
    return eval(*m_root, row);
}

static bool wildcardMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs)
{
    // '*' is the only wildcard; iterative matching with backtracking to the last star.
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = t;
        } else if (p < pattern.size()
                   && (cs == Qt::CaseSensitive ? pattern[p] == text[t]
                                               : pattern[p].toCaseFolded() == text[t].toCaseFolded())) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

static bool applyOp(const QString &op, int c)
{
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    if (op == QLatin1String(">"))
        return c > 0;
    return c >= 0;
}

bool RecordFilter::eval(const Node &n, const std::vector<QVariant> &row) const
{
    switch (n.kind) {
    case Node::And:
        return eval(*n.left, row) && eval(*n.right, row);
    case Node::Or:
        return eval(*n.left, row) || eval(*n.right, row);
    case Node::Not:
        return !eval(*n.left, row);
    case Node::IsNull:
        return !row[size_t(n.field)].isValid();
    case Node::IsNotNull:
        return row[size_t(n.field)].isValid();
    case Node::Compare:
        break;
    }
    const FieldType type = m_fields[n.field].type;
    const QVariant &have = row[size_t(n.field)];
    QVariant want = n.rightField >= 0 ? row[size_t(n.rightField)] : n.literal;
    if (!have.isValid() || !want.isValid())
        return false;

    if (n.wildcard) {
        const bool m = wildcardMatch(displayTextOf(type, have), n.literal.toString(), m_cs);
        return n.op == QLatin1String("=") ? m : !m;
    }
    if (isNumericField(type) || isTemporalField(type) || type == FieldType::Boolean) {
        bool ok = true;
        const QVariant typed = coerceValue(type, want, &ok);
        if (ok && typed.isValid()) {
            int c = 0;
            if (isNumericField(type)) {
                const double a = have.toDouble(), b = typed.toDouble();
                c = a < b ? -1 : (a > b ? 1 : 0);
            } else {
                const QPartialOrdering o = QVariant::compare(have, typed);
                c = o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
            }
            return applyOp(n.op, c);
        }
        // A value that is no number or date compares as display text.
        return applyOp(n.op, QString::compare(displayTextOf(type, have), want.toString(), m_cs));
    }
    const QString b = n.rightField >= 0 ? displayTextOf(m_fields[n.rightField].type, want)
                                        : want.toString();
    return applyOp(n.op, QString::compare(displayTextOf(type, have), b, m_cs));
}
