// Sequences. See OraSequence.h.
#include "model/OraSequence.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

// Reads one sequence from ALL_SEQUENCES, writes its CREATE and ALTER scripts and runs the actions
// on it. Load fills the option fields and then the grants and synonyms; the create script uses all
// of these, the alter script only the options. Numbers are kept as text from the query to the
// script, and an empty text means the option was not given. Owner and Name must be set before
// Load, because together they pick the row.
QString GetSequenceListQuery(const QString &owner)
{
    return QStringLiteral("select * from ALL_SEQUENCES  where SEQUENCE_OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral(" order by SEQUENCE_NAME ");
}

QString SequenceQueryText()
{
    // The limits are converted by to_char because a sequence's bounds can run to 28 digits, more
    // than a 64-bit integer or a double holds exactly.
    return QStringLiteral(
        "Select sequence_name, SEQUENCE_OWNER, to_char(min_value) min_value,  to_char(max_value) max_value, "
        "increment_by,  cycle_flag, order_flag, cache_size, to_char(Last_number) last_number  from "
        "ALL_SEQUENCES WHERE SEQUENCE_NAME = :pName   AND SEQUENCE_OWNER = :pOwner ");
}

// Load and GetCreateScript dereference both lists without a check, so they exist from the start.
TSequence::TSequence()
    : Grants(std::make_unique<TGrantList>())
    , Synonyms(std::make_unique<TSynonymList>())
{ }

TSequence::~TSequence() = default;

bool TSequence::Load()
{
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    {
        // The inner block destroys this query before LoadGrantsAndSynonyms starts reading on the
        // same session.
        OraQuery q(Session);
        OpenQuery(
            q, SequenceQueryText(), {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
        // Leaves before any field is assigned, so a failed lookup keeps the earlier values.
        if (q.isEmpty())
            return false;
        Owner = q.text(QStringLiteral("SEQUENCE_OWNER"));
        Name = q.text(QStringLiteral("SEQUENCE_NAME"));
        MinValue = q.text(QStringLiteral("MIN_VALUE"));
        MaxValue = q.text(QStringLiteral("MAX_VALUE"));
        IncrementBy = q.text(QStringLiteral("INCREMENT_BY"));
        Cycle = q.text(QStringLiteral("CYCLE_FLAG")) == QLatin1String("Y");
        Order = q.text(QStringLiteral("ORDER_FLAG")) == QLatin1String("Y");
        CacheSize = q.text(QStringLiteral("CACHE_SIZE"));
        LastNumber = q.text(QStringLiteral("LAST_NUMBER"));
    }
    LoadGrantsAndSynonyms(*Grants, *Synonyms, Session, Owner, Name);
    return true;
}

namespace {

// The option lines shared by CREATE and ALTER. An option left empty is left out, so that Oracle
// keeps its default rather than reading a keyword without a value.
QString optionLines(const TSequence &s)
{
    QString text;
    if (!s.IncrementBy.isEmpty())
        text += QStringLiteral("  INCREMENT BY ") + s.IncrementBy + CRLF();
    if (!s.MaxValue.isEmpty() && s.MaxValue != QLatin1String("0"))
        text += QStringLiteral("  MAXVALUE ") + s.MaxValue + CRLF();
    if (!s.MinValue.isEmpty())
        text += QStringLiteral("  MINVALUE ") + s.MinValue + CRLF();
    // Both flags are written in their negative form as well, so that an ALTER can switch CYCLE or
    // ORDER off.
    text += (s.Cycle ? QStringLiteral("  CYCLE ") : QStringLiteral("  NOCYCLE ")) + CRLF();
    // The dictionary shows an uncached sequence as size 0, but Oracle does not accept CACHE 0, so
    // it has to be written as NOCACHE.
    if (s.CacheSize == QLatin1String("0"))
        text += QStringLiteral("  NOCACHE ") + CRLF();
    else if (!s.CacheSize.isEmpty())
        text += QStringLiteral("  CACHE ") + s.CacheSize + CRLF();
    text += (s.Order ? QStringLiteral("  ORDER ") : QStringLiteral("  NOORDER ")) + CRLF();
    return text;
}

} // namespace

QString TSequence::GetCreateScript() const
{
    QString text = QStringLiteral("CREATE SEQUENCE ") + Owner + QLatin1Char('.') + Name + CRLF();
    // A loaded sequence goes on where it stands: the next number it would hand out.
    const QString start = StartWith.isEmpty() ? LastNumber : StartWith;
    // With StartWith empty and LastNumber "121" the script says START WITH 121. For a cached
    // sequence LAST_NUMBER lies beyond the cached values, so the new sequence may skip some
    // numbers but does not repeat them. With both empty, Oracle picks the start.
    if (!start.isEmpty())
        text += QStringLiteral("  START WITH ") + start + CRLF();
    text += optionLines(*this) + QLatin1Char(';') + CRLF();
    // Grants and synonyms come last because a grant needs the sequence to exist.
    return text + CRLF() + Grants->GetScript() + CRLF() + Synonyms->GetCreateScript();
}

// START WITH is left out, since a plain ALTER SEQUENCE cannot change it. No semicolon is added,
// unlike in the create script.
QString TSequence::GetAlterScript() const
{
    return QStringLiteral("ALTER SEQUENCE ") + Owner + QLatin1Char('.') + Name + CRLF() + optionLines(*this);
}

QString TSequence::GetStatusText() const
{
    return GetObjectStatusText(Session, Owner, Name, QStringLiteral("SEQUENCE"));
}

std::unique_ptr<RecordTable> TSequence::GetDependents() const
{
    return ObjectDependents(Session, Owner, Name, QStringLiteral("SEQUENCE"));
}

int TSequence::ExecuteCreate(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strSequenceCreated", "Sequence %s has been created.", Name);
}

int TSequence::ExecuteAlter(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strSequenceAltered", "Sequence %s has been altered.", Name);
}

// The grants on the sequence go with it, while its synonyms stay behind in Oracle and point to
// nothing.
int TSequence::Drop()
{
    return RunObjectAction(Session, Name, QStringLiteral("drop Sequence ") + Owner + QLatin1Char('.') + Name,
        "strSequenceDrop", "Sequence %s has been dropped.", Name);
}
