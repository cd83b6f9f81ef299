/*
 * Loads, checks and saves the single row of cadparametros behind the general parameters screen,
 * and fills the choice lists that screen offers. prepare() adds columns older databases may lack,
 * before values() reads the row. values() and columns() are mirror maps between ParameterValues
 * and the table, storing booleans as 'S'/'N' text. save() updates the row by code or inserts the
 * first one. addMissingPrinters() registers installed print queues in cadimpressoras and leaves
 * existing rows alone.
 */
#include "backoffice/core/GeneralParameters.h"

#include "platform/pix/PixPayload.h"

#include "foundation/core/RegisterTable.h"

namespace vb {

namespace {
// Holds the seven cover-charge day columns, Sunday first, so index d here matches coverDays[d].
// values() and columns() both walk this array, so reading and writing use the same day order.
const char* const kCoverColumns[7] = {"CovertDom", "CovertSeg", "CovertTer", "CovertQua",
                                      "CovertQui", "CovertSex", "CovertSab"};

// Booleans are stored as one-letter text, 'S' for on and 'N' for off.
QString flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

RegisterTable::Values columns(const ParameterValues& v)
{
    // ComissaoGarcon and VlCovert are rounded to two decimals before being written as doubles. The
    // service percent passes through Money only for that rounding. The three PIX fields are
    // trimmed, so surrounding spaces are never saved.
    RegisterTable::Values out = {
        {QStringLiteral("ImpressoraPadrao"), v.defaultPrinter},
        {QStringLiteral("TipoPesquisa"), v.searchType},
        {QStringLiteral("CodTaxa"), v.deliveryFee},
        {QStringLiteral("ComissaoGarcon"), Money::fromDouble(v.servicePercent).rounded(2).toDouble()},
        {QStringLiteral("TamanhoFonte"), v.fontSize},
        {QStringLiteral("QtColunasImpressao"), v.columns},
        {QStringLiteral("BloqueioPagamentos"), flag(v.blockPayables)},
        {QStringLiteral("impSintetico"), flag(v.synthetic)},
        {QStringLiteral("ImpContaRecebimento"), flag(v.billAfterSettlement)},
        {QStringLiteral("CodProdTxServico"), v.serviceProduct},
        {QStringLiteral("QtCovert"), v.coverPeople},
        {QStringLiteral("VlCovert"), v.coverValue.rounded(2).toDouble()},
        {QStringLiteral("PixChave"), v.pixKey.trimmed()},
        {QStringLiteral("PixNome"), v.pixName.trimmed()},
        {QStringLiteral("PixCidade"), v.pixCity.trimmed()},
    };
    // The day flags follow the fixed columns, one entry per name in kCoverColumns.
    for (int d = 0; d < 7; ++d)
        out.push_back({QString::fromLatin1(kCoverColumns[d]), flag(v.coverDays[size_t(d)])});
    return out;
}
} // namespace

void GeneralParameters::prepare()
{
    // Each alter runs with its error ignored, so a column that already exists, the usual case
    // after the first run, does not stop the screen from opening.
    m_db.execIgnoringError(QStringLiteral("alter TABLE cadparametos add CodProdTxServico int default 0"));
    m_db.execIgnoringError(QStringLiteral("alter TABLE cadparametros add CodProdTxServico int default 0"));
    m_db.execIgnoringError(
        QStringLiteral("alter table cadparametros  add  BloqueioPagamentos char(1) default 'N'"));
    // The 'S' default matches values(), which reads ImpContaRecebimento as on unless it is exactly
    // 'N'.
    m_db.execIgnoringError(
        QStringLiteral("alter table cadparametros  add ImpContaRecebimento char(1) default 'S'"));
}

ParameterValues GeneralParameters::values()
{
    ParameterValues v;
    // With no row, the ParameterValues defaults are returned with code 0, so a later save()
    // inserts.
    const auto r = m_db.first(QStringLiteral("select * from cadparametros;"));
    if (!r) return v;
    v.code = r->integer(QStringLiteral("CodParametros"));
    v.defaultPrinter = r->integer(QStringLiteral("ImpressoraPadrao"));
    v.searchType = r->text(QStringLiteral("TipoPesquisa")).trimmed();
    v.deliveryFee = r->integer(QStringLiteral("CodTaxa"));
    v.servicePercent = r->number(QStringLiteral("ComissaoGarcon"));
    v.fontSize = int(r->integer(QStringLiteral("TamanhoFonte")));
    v.columns = int(r->integer(QStringLiteral("QtColunasImpressao")));
    // An unknown, empty or null flag reads as off for BloqueioPagamentos and impSintetico, which
    // need exactly 'S'. ImpContaRecebimento below reads such a value as on.
    v.blockPayables = r->text(QStringLiteral("BloqueioPagamentos")) == QLatin1String("S");
    v.synthetic = r->text(QStringLiteral("impSintetico")) == QLatin1String("S");
    v.billAfterSettlement = r->text(QStringLiteral("ImpContaRecebimento")) != QLatin1String("N");
    v.serviceProduct = r->integer(QStringLiteral("CodProdTxServico"));
    for (int d = 0; d < 7; ++d)
        v.coverDays[size_t(d)] = r->text(QString::fromLatin1(kCoverColumns[d])) == QLatin1String("S");
    v.coverPeople = int(r->integer(QStringLiteral("QtCovert")));
    // VlCovert is read as a double and wrapped in Money, so the screen edits a Money value.
    v.coverValue = Money::fromDouble(r->number(QStringLiteral("VlCovert")));
    v.pixKey = r->text(QStringLiteral("PixChave")).trimmed();
    v.pixName = r->text(QStringLiteral("PixNome")).trimmed();
    v.pixCity = r->text(QStringLiteral("PixCidade")).trimmed();
    return v;
}

std::vector<ParameterChoice> GeneralParameters::serviceProducts()
{
    std::vector<ParameterChoice> out;
    // Only products with revenda='N' are offered as the service-fee product, sorted by
    // description.
    for (const Row& r :
         m_db.select(QStringLiteral("select * from cadprod where revenda='N' order by descricao")))
        out.push_back({r.integer(QStringLiteral("codprod")), r.text(QStringLiteral("descricao")), Money()});
    return out;
}

std::vector<ParameterChoice> GeneralParameters::printers()
{
    std::vector<ParameterChoice> out;
    // Printers are listed by code, which is the value ImpressoraPadrao stores.
    for (const Row& r : m_db.select(QStringLiteral("select * from cadimpressoras order by CodImpressora")))
        out.push_back(
            {r.integer(QStringLiteral("CodImpressora")), r.text(QStringLiteral("Impressora")), Money()});
    return out;
}

std::vector<ParameterChoice> GeneralParameters::deliveryFees()
{
    std::vector<ParameterChoice> out;
    // Each delivery fee carries its valor in value. The product and printer lists leave value as
    // an empty Money.
    for (const Row& r : m_db.select(QStringLiteral("select * from cadtaxaentrega order by DESCRICAO;")))
        out.push_back({r.integer(QStringLiteral("CODTAXA")), r.text(QStringLiteral("DESCRICAO")),
                       Money::fromDouble(r.number(QStringLiteral("valor")))});
    return out;
}

std::optional<QString> GeneralParameters::refusal(const ParameterValues& v)
{
    // Checks run in order and only the first failure is reported. Ranges are inclusive: 20 and 200
    // columns pass, 19 and 201 are refused.
    if (v.columns < kMinColumns || v.columns > kMaxColumns)
        return QStringLiteral("A quantidade de colunas deve ficar entre %1 e %2.")
            .arg(kMinColumns)
            .arg(kMaxColumns);
    if (v.fontSize < kMinFont || v.fontSize > kMaxFont)
        return QStringLiteral("O tamanho da fonte deve ficar entre %1 e %2.").arg(kMinFont).arg(kMaxFont);
    if (v.coverPeople < kMinCoverPeople || v.coverPeople > kMaxCoverPeople)
        return QStringLiteral("A quantidade do couvert deve ficar entre %1 e %2.")
            .arg(kMinCoverPeople)
            .arg(kMaxCoverPeople);
    // Both 0 and 100 are accepted.
    if (v.servicePercent < 0 || v.servicePercent > 100)
        return QStringLiteral("A taxa de serviço deve ficar entre 0 e 100.");
    // A zero cover value is allowed; only a negative one is refused.
    if (v.coverValue < Money()) return QStringLiteral("O valor do couvert não pode ser negativo.");
    // A blank key means no PIX and is accepted. A non-blank key is refused when pix::normalisedKey
    // gives an empty result for it.
    if (!v.pixKey.trimmed().isEmpty() && pix::normalisedKey(v.pixKey).isEmpty())
        return QStringLiteral(
            "Chave PIX inválida: use um e-mail, um telefone, um CPF, um CNPJ ou uma chave aleatória.");
    return std::nullopt;
}

void GeneralParameters::save(ParameterValues& v)
{
    // A code above 0 updates that row. Otherwise the row is inserted and its new key stored in v,
    // so a second save from the same screen updates instead of adding another row.
    RegisterTable table(m_db, QStringLiteral("cadparametros"), QStringLiteral("CodParametros"));
    if (v.code > 0)
        table.update(v.code, columns(v));
    else
        v.code = table.insert(columns(v));
}

GeneralParameters::PrinterLists GeneralParameters::addMissingPrinters(const QStringList& installed)
{
    PrinterLists lists;
    // Queues are sorted by isNetworkPrinter, a double-backslash test. Walking local then network
    // gives the local-first insert order.
    for (const QString& name : installed)
        (isNetworkPrinter(name) ? lists.network : lists.local) << name;
    for (const QString& name : lists.local + lists.network) {
        // One statement looks and writes, so two workstations refreshing at once add a queue once.
        // A name the table cannot hold is left out, as the queue was before.
        int added = 0;
        try {
            // The name is bound twice, once as the value selected from dual and once in the
            // not-exists test. execCount is 1 for a new queue and 0 for one already listed.
            added = m_db.execCount(QStringLiteral("insert into cadimpressoras (Impressora) select ? from dual"
                                                  " where not exists (select 1 from cadimpressoras"
                                                  " where Impressora=?)"),
                                   {name, name});
        } catch (const DbError& e) {
            // A lost server connection aborts the whole refresh. Any other DbError skips only this
            // name, leaving added at 0, and the loop goes on to the next.
            if (e.isServerAway()) throw;
        }
        // added lists only the names actually inserted by this call; queues already present or
        // skipped are not reported.
        if (added > 0) lists.added << name;
    }
    return lists;
}

} // namespace vb
