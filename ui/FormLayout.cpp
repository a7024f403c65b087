/*
 * Turns the text of a stored window layout into a tree of objects and properties, then hands out
 * each value as the type its reader asks for. The parser walks the text once, line by line,
 * recursing for nested objects and sorting values into a variant by their form alone. Whether a
 * property may hold such a value is settled later, when an accessor is called. Both stages report
 * failure by throwing EReadError with a line number.
 */
#include "ui/FormLayout.h"

#include "core/Exceptions.h"

#include <QRegularExpression>

namespace {

class LayoutParser {
public:
    explicit LayoutParser(const QString& text)
        : m_lines(text.split(QLatin1Char('\n')))
    {
    }

    LayoutObject Parse()
    {
        const QString first = nextLine();
        if (first.isNull())
            fail(QStringLiteral("the layout is empty"));
        LayoutObject root = parseObject(first);
        if (!nextLine().isNull())
            fail(QStringLiteral("text after the end of the window"));
        return root;
    }

private:
    // The next line that holds something, trimmed; a null string at the end.
    QString nextLine()
    {
        // Blank lines are skipped but still counted, so m_index keeps matching the line numbers of
        // the text.
        while (m_index < static_cast<int>(m_lines.size())) {
            const QString line = m_lines[m_index++].trimmed();
            if (!line.isEmpty())
                return line;
        }
        return {};
    }

    LayoutObject parseObject(const QString& header)
    {
        static const QRegularExpression objectHeader(
            QStringLiteral(R"(^object\s+([A-Za-z_]\w*)\s*:\s*([A-Za-z_]\w*)$)"));
        const auto match = objectHeader.match(header);
        if (!match.hasMatch())
            fail(QStringLiteral("expected 'object Name: TClass'"));
        LayoutObject object;
        object.name = match.captured(1);
        object.className = match.captured(2);
        // Taken before the body is read, because each further line moves m_index on.
        object.line = m_index;
        for (;;) {
            const QString line = nextLine();
            if (line.isNull())
                fail(QStringLiteral("'end' missing for %1").arg(object.name));
            if (line == QLatin1String("end"))
                return object;
            // The nested call consumes everything up to its own "end", so this loop resumes on the
            // line after it.
            if (line.startsWith(QLatin1String("object ")))
                object.children.push_back(parseObject(line));
            else
                object.properties.push_back(parseProperty(line));
        }
    }

    LayoutProperty parseProperty(const QString& line)
    {
        // The name cannot contain "=", so the first one splits the line and a quoted value may
        // hold more of them.
        static const QRegularExpression assignment(QStringLiteral(R"(^([A-Za-z_][\w.]*)\s*=\s*(.+)$)"));
        const auto match = assignment.match(line);
        if (!match.hasMatch())
            fail(QStringLiteral("expected 'Property = value'"));
        return { match.captured(1), parseValue(match.captured(2)), m_index };
    }

    LayoutValue parseValue(const QString& text)
    {
        // Nine digits at most keep the number within int: 999999999 converts, while a tenth digit
        // ends in the "bad value" failure below.
        static const QRegularExpression integer(QStringLiteral(R"(^-?\d{1,9}$)"));
        static const QRegularExpression identifier(QStringLiteral(R"(^[A-Za-z_]\w*$)"));
        if (integer.match(text).hasMatch())
            return text.toInt();
        // Wrapped so that a bare fsBold stays distinct from the quoted 'fsBold', which is stored
        // as a plain QString.
        if (identifier.match(text).hasMatch())
            return LayoutIdentifier { text };
        if (text.startsWith(QLatin1Char('\'')))
            return parseQuoted(text);
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
            LayoutSet members;
            // "[fsBold, fsItalic]" gives two names, and "[]" gives an empty set.
            for (const QString& member : text.mid(1, text.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString name = member.trimmed();
                if (!identifier.match(name).hasMatch())
                    fail(QStringLiteral("bad set member '%1'").arg(name));
                members.push_back(name);
            }
            return members;
        }
        fail(QStringLiteral("bad value '%1'").arg(text));
    }

    // 'text', with '' standing for one quote inside.
    QString parseQuoted(const QString& text)
    {
        QString value;
        // Starts past the opening quote. For 'it''s' the quote at index 3 is followed by another,
        // so one is kept and i moves to 5; the quote at 6 is the last character, and the result is
        // it's.
        qsizetype i = 1;
        for (;;) {
            if (i >= text.size())
                fail(QStringLiteral("unterminated text"));
            const QChar ch = text[i++];
            if (ch != QLatin1Char('\'')) {
                value += ch;
                continue;
            }
            if (i < text.size() && text[i] == QLatin1Char('\'')) {
                value += ch;
                ++i;
                continue;
            }
            if (i != text.size())
                fail(QStringLiteral("text after the closing quote"));
            return value;
        }
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        // The reason goes in last, so a "%1" in quoted layout text is not taken for a marker.
        throw EReadError(QStringLiteral("Error reading the window layout, line %1: %2").arg(m_index).arg(reason));
    }

    QStringList m_lines;
    // Lines consumed so far, which is also the number, counted from 1, of the line last returned.
    int m_index { 0 };
};

}

LayoutObject ParseFormLayout(std::span<const std::byte> text)
{
    // The length is passed because a span carries no terminating null.
    const QString decoded = QString::fromUtf8(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size()));
    return LayoutParser(decoded).Parse();
}

int LayoutProperty::Integer() const
{
    if (const int* integer = std::get_if<int>(&value))
        return *integer;
    RefuseValue("a number");
}

int LayoutProperty::IntegerIn(int minimum, int maximum) const
{
    const int integer = Integer();
    if (integer < minimum || integer > maximum) {
        // A named local, so the characters outlive the call that builds the message from them.
        const QByteArray range = QStringLiteral("from %1 to %2").arg(minimum).arg(maximum).toLatin1();
        RefuseValue(range.constData());
    }
    return integer;
}

QString LayoutProperty::Text() const
{
    if (const QString* text = std::get_if<QString>(&value))
        return *text;
    RefuseValue("a quoted text");
}

QString LayoutProperty::Identifier() const
{
    if (const LayoutIdentifier* identifier = std::get_if<LayoutIdentifier>(&value))
        return identifier->name;
    RefuseValue("a name");
}

bool LayoutProperty::Boolean() const
{
    // A value that is no identifier, such as 1, is refused here as not "a name", before True or
    // False is considered.
    const QString identifier = Identifier();
    if (identifier.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (identifier.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    RefuseValue("True or False");
}

LayoutSet LayoutProperty::Set() const
{
    if (const LayoutSet* set = std::get_if<LayoutSet>(&value))
        return *set;
    RefuseValue("a set");
}

void LayoutProperty::RefuseValue(const char* expected) const
{
    throw EReadError(QStringLiteral("Error reading the window layout, line %1: %2 must be %3")
                         .arg(line)
                         .arg(name, QLatin1String(expected)));
}

void LayoutProperty::RefuseName() const
{
    throw EReadError(QStringLiteral("Error reading the window layout, line %1: property %2 does not exist").arg(line).arg(name));
}
