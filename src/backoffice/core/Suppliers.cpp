/*
 * Stores suppliers in cadfornec and reads them back through one column list, guarding the CNPJ
 * against duplicates. Reads go through kColumns and fromRow; writes build their values with
 * values(), turning blank identifiers and phones into NULL and putting CNPJ and CPF in their
 * masks. Insert and update take the same server lock and, under it, ask cnpjOwner whether another
 * supplier holds the CNPJ, throwing DbError if so.
 */
#include "backoffice/core/Suppliers.h"

#include "foundation/core/RegisterTable.h"
#include "foundation/core/ServerLock.h"
#include "platform/documents/TaxIds.h"

namespace vb {

namespace {

// Shared by list, search and find, so fromRow always finds each column it reads.
const QString kColumns = QStringLiteral(
    "codfornec, fornecedor, fantasia, cgc, ie, cpf, endereco, bairro, cidade, uf, cep, tel1, tel2, tel3, "
    "telcontato, contato, email, diasentregamercadoria, ativo, Classificacao");

Supplier fromRow(const Row& r)
{
    Supplier s;
    s.code = r.integer(QStringLiteral("codfornec"));
    s.companyName = r.text(QStringLiteral("fornecedor"));
    s.tradeName = r.text(QStringLiteral("fantasia"));
    s.cnpj = r.text(QStringLiteral("cgc"));
    s.stateReg = r.text(QStringLiteral("ie"));
    s.cpf = r.text(QStringLiteral("cpf"));
    s.address = r.text(QStringLiteral("endereco"));
    s.district = r.text(QStringLiteral("bairro"));
    s.city = r.text(QStringLiteral("cidade"));
    s.state = r.text(QStringLiteral("uf"));
    s.postalCode = r.text(QStringLiteral("cep"));
    s.phone1 = r.text(QStringLiteral("tel1"));
    s.phone2 = r.text(QStringLiteral("tel2"));
    s.phone3 = r.text(QStringLiteral("tel3"));
    s.contactPhone = r.text(QStringLiteral("telcontato"));
    s.contact = r.text(QStringLiteral("contato"));
    s.email = r.text(QStringLiteral("email"));
    s.deliveryDays = int(r.integer(QStringLiteral("diasentregamercadoria")));
    // An empty classification falls back to 'D'; a longer one keeps only its first character.
    s.active = r.text(QStringLiteral("ativo")) != QLatin1String("N");
    const QString kind = r.text(QStringLiteral("Classificacao"));
    s.kind = kind.isEmpty() ? QLatin1Char('D') : kind.at(0);
    return s;
}

std::vector<Supplier> fromRows(const Rows& rows)
{
    std::vector<Supplier> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back(fromRow(r));
    return out;
}

// Empty stays empty (NULL), so an unfilled CNPJ never counts as the same as another unfilled one.
QVariant nullIfEmpty(const QString& text)
{
    // Blank or spaces-only text becomes a null string variant; anything else is stored trimmed, so
    // " 123 " is written as "123".
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

RegisterTable::Values values(const Supplier& s)
{
    // CNPJ and CPF are written in their masks only when taxid::plain leaves something of them;
    // otherwise nullIfEmpty({}) writes NULL. Names, address and contact are written untrimmed.
    const bool hasCnpj = !taxid::plain(s.cnpj).isEmpty();
    const bool hasCpf = !taxid::plain(s.cpf).isEmpty();
    return {
        {QStringLiteral("fornecedor"), s.companyName},
        {QStringLiteral("fantasia"), s.tradeName},
        {QStringLiteral("cgc"), hasCnpj ? QVariant(taxid::formatCnpj(s.cnpj)) : nullIfEmpty({})},
        {QStringLiteral("ie"), nullIfEmpty(s.stateReg)},
        {QStringLiteral("cpf"), hasCpf ? QVariant(taxid::formatCpf(s.cpf)) : nullIfEmpty({})},
        {QStringLiteral("endereco"), s.address},
        {QStringLiteral("bairro"), s.district},
        {QStringLiteral("cidade"), s.city},
        {QStringLiteral("uf"), s.state},
        {QStringLiteral("cep"), nullIfEmpty(s.postalCode)},
        {QStringLiteral("tel1"), nullIfEmpty(s.phone1)},
        {QStringLiteral("tel2"), nullIfEmpty(s.phone2)},
        {QStringLiteral("tel3"), nullIfEmpty(s.phone3)},
        {QStringLiteral("telcontato"), nullIfEmpty(s.contactPhone)},
        {QStringLiteral("contato"), s.contact},
        {QStringLiteral("email"), s.email},
        {QStringLiteral("diasentregamercadoria"), s.deliveryDays},
        {QStringLiteral("ativo"), s.active ? QStringLiteral("S") : QStringLiteral("N")},
        {QStringLiteral("Classificacao"), QString(s.kind)},
    };
}

} // namespace

QString Suppliers::duplicateCnpj()
{
    return QStringLiteral("Este CNPJ já está cadastrado em outro fornecedor, não posso permitir a gravação.");
}

std::vector<Supplier> Suppliers::list(By by, const QString& typed)
{
    // Only these four fixed names reach the SQL text through arg; the typed text always goes as a
    // bound parameter.
    const QString column = by == By::TradeName     ? QStringLiteral("fantasia")
                           : by == By::CompanyName ? QStringLiteral("fornecedor")
                           : by == By::Cnpj        ? QStringLiteral("cgc")
                                                   : QStringLiteral("cpf");
    // The escaped text followed by % matches as a prefix; ifnull lets NULL columns match too, so
    // empty typed text lists every supplier. Ties in the column are ordered by codfornec.
    return fromRows(m_db.select(QStringLiteral("select %1 from cadfornec where ifnull(%2, '') like ? "
                                               "order by %2, codfornec")
                                    .arg(kColumns, column),
                                {Database::escapeLike(typed) + QLatin1Char('%')}));
}

std::vector<Supplier> Suppliers::search(const QString& typed)
{
    // Matches the text anywhere in the company or trade name, ordered by company name.
    const QString like = QLatin1Char('%') + Database::escapeLike(typed) + QLatin1Char('%');
    return fromRows(m_db.select(
        QStringLiteral(
            "select %1 from cadfornec where fornecedor like ? or fantasia like ? order by fornecedor")
            .arg(kColumns),
        {like, like}));
}

std::optional<Supplier> Suppliers::find(qint64 code)
{
    const auto row =
        m_db.first(QStringLiteral("select %1 from cadfornec where codfornec = ?").arg(kColumns), {code});
    if (!row) return std::nullopt;
    return fromRow(*row);
}

std::optional<qint64> Suppliers::cnpjOwner(const QString& cnpj, qint64 except)
{
    const QString plain = taxid::plain(cnpj);
    // Empty, or all zeros once reduced by taxid::plain, counts as no CNPJ, so such a value never
    // makes two suppliers clash.
    if (plain.isEmpty() || plain.count(QLatin1Char('0')) == plain.size()) return std::nullopt;
    // Older rows may hold the CNPJ without its mask: compare what counts, not the punctuation.
    const auto row = m_db.first(
        QStringLiteral(
            "select codfornec from cadfornec where codfornec <> ? and (cgc = ? or "
            "upper(replace(replace(replace(replace(cgc, '.', ''), '/', ''), '-', ''), ' ', '')) = ?) "
            "limit 1"),
        {except, taxid::formatCnpj(cnpj), plain});
    // A stored CNPJ matches either in the formatCnpj mask or, with dots, slashes, hyphens and
    // spaces removed and in capitals, as the plain form; the supplier passed as except is left
    // out, so keeping one's own CNPJ is no clash.
    if (!row) return std::nullopt;
    return row->integer(QStringLiteral("codfornec"));
}

void Suppliers::refuseTakenCnpj(const Supplier& s)
{
    // Any other owner aborts the write with DbError carrying duplicateCnpj().
    if (cnpjOwner(s.cnpj, s.code)) throw DbError(duplicateCnpj(), QStringLiteral("0"));
}

qint64 Suppliers::insert(const Supplier& s)
{
    // The lock spans the check and the insert, so another workstation taking the same lock cannot
    // write the same CNPJ between them.
    ServerLock lock(m_db, QStringLiteral("/cadfornec/cgc"), 10);
    refuseTakenCnpj(s);
    RegisterTable::Values v = values(s);
    // These four columns are set only here; update leaves whatever is stored in them.
    v.push_back({QStringLiteral("PrazoEntrega"), 0});
    v.push_back({QStringLiteral("codpais"), 1058});
    v.push_back({QStringLiteral("TipoLogradouro"), QStringLiteral("35")});
    v.push_back({QStringLiteral("TipoBairro"), QStringLiteral("1")});
    return RegisterTable(m_db, QStringLiteral("cadfornec"), QStringLiteral("codfornec")).insert(v);
}

void Suppliers::update(const Supplier& s)
{
    ServerLock lock(m_db, QStringLiteral("/cadfornec/cgc"), 10);
    refuseTakenCnpj(s);
    RegisterTable(m_db, QStringLiteral("cadfornec"), QStringLiteral("codfornec")).update(s.code, values(s));
}

Suppliers::Removal Suppliers::remove(qint64 code)
{
    const int removed =
        m_db.execCount(QStringLiteral("delete from cadfornec where codfornec = ? and not exists "
                                      "(select 1 from contaspagar where codfornec = ?)"),
                       {code, code});
    // The delete removes the row only while no contaspagar row names it; otherwise find tells a
    // supplier still present from a missing one.
    if (removed > 0) return Removal::Removed;
    return find(code) ? Removal::InUse : Removal::Gone;
}

void Suppliers::deactivate(qint64 code)
{
    // Keeps the row and the payables that name it; an unknown code changes nothing.
    m_db.exec(QStringLiteral("update cadfornec set ativo = 'N' where codfornec = ?"), {code});
}

} // namespace vb
