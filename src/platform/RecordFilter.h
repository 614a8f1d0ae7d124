// Filter expressions of the datasets: comparisons of a field with a quoted text, a number or
// another field (=, <>, !=, <, <=, >, >=, IS [NOT] NULL), joined by AND and OR, negated with NOT,
// grouped with parentheses. In an = or <> comparison with a quoted text, '*' in the text stands
// for any run of characters (FIELD = '*abc*' matches every value that contains abc).
// A quoted text compared with a number or date field is read as a value of that type.
#pragma once

#include "platform/DataSet.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class RecordFilter
{
public:
    struct Node;

    // Returns null and sets *error on a malformed expression or an unknown field.
    static std::unique_ptr<RecordFilter> parse(const QString &expression,
                                               const QList<FieldDef> &fields, QString *error);
    ~RecordFilter();

    bool matches(const std::vector<QVariant> &row) const;
    void setCaseInsensitive(bool on) { m_cs = on ? Qt::CaseInsensitive : Qt::CaseSensitive; }

private:
    RecordFilter();
    bool eval(const Node &node, const std::vector<QVariant> &row) const;

    std::unique_ptr<Node> m_root;
    QList<FieldDef> m_fields;
    Qt::CaseSensitivity m_cs = Qt::CaseSensitive;
};
