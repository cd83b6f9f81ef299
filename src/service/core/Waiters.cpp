/*
 * Reads and writes the waiters in the cadfunc table through the Database the object holds. A
 * waiter here is an employee with recebecomissao='S', and list and findActive also require
 * ativo='S'. Each lookup maps its row to a Waiter through the aliases codigo and nome. nickname is
 * also split into a query text and a parser, so it can be sent in a batch.
 */
#include "service/core/Waiters.h"

#include "foundation/core/TextRules.h"

namespace vb {

namespace {
Waiters::Waiter fromRow(const Row& r)
{
    // Reads by alias, so queries that select the two columns in either order map the same way.
    return {r.text(QStringLiteral("codigo")), r.text(QStringLiteral("nome"))};
}
} // namespace

void Waiters::activateUnset()
{
    // Only null flags change; employees already marked otherwise keep their flag.
    m_db.exec(QStringLiteral("update cadfunc set ativo='S' where ativo is null"));
}

std::vector<Waiters::Waiter> Waiters::list()
{
    std::vector<Waiter> out;
    for (const Row& r : m_db.select(QStringLiteral("select codfunc codigo, apelido nome from cadfunc where "
                                                   "recebecomissao='S' and ativo='S' order by apelido")))
        out.push_back(fromRow(r));
    return out;
}

void Waiters::createDefault()
{
    m_db.execIgnoringError(QStringLiteral("INSERT INTO cadfunc SET codfunc=1, apelido='GARÇON', ativo='S', "
                                          "recebecomissao='S', nome='GARÇON'"));
}

std::optional<Waiters::Waiter> Waiters::findActive(const QString& typedCode)
{
    // The typed code is cut to its digits before it joins the text, so a typed "a12" looks up 12.
    const auto row = m_db.first(
        QStringLiteral("select codfunc codigo, apelido nome from cadfunc where upper(codfunc) = ") +
        text::digitsOnly(typedCode) + QStringLiteral(" and recebecomissao='S' and ativo='S'"));
    if (!row) return std::nullopt;
    return fromRow(*row);
}

std::optional<Waiters::Waiter> Waiters::findAny(const QString& typedCode)
{
    // Same lookup as findActive without the commission and active conditions, so an inactive
    // employee is found too.
    const auto row = m_db.first(
        QStringLiteral("select apelido nome, codfunc codigo from cadfunc where upper(codfunc) = ") +
        text::digitsOnly(typedCode));
    if (!row) return std::nullopt;
    return fromRow(*row);
}

SqlText Waiters::nicknameText(const QString& code)
{
    // The code is bound as a number after it is cut to digits; a code with no digits binds 0.
    return {QStringLiteral("select apelido nome from cadfunc where codfunc = ?"),
            {text::digitsOnly(code).toLongLong()}};
}

QString Waiters::nicknameFrom(const Rows& rows)
{
    // No row gives an empty name rather than an error.
    return rows.empty() ? QString() : rows.front().text(QStringLiteral("nome"));
}

QString Waiters::nickname(const QString& code)
{
    return nicknameFrom(m_db.execAll(nicknameText(code)).rows.front());
}

} // namespace vb
