/*
 * Reads and writes the payment methods kept in cadmoeda, and holds the fixed list of types a
 * method may take. The screen offers the captions from types(), and the code of the chosen entry
 * is what insert and update store in tipo, which methods() reads back trimmed.
 */
#include "backoffice/core/PaymentMethods.h"

#include "foundation/core/RegisterTable.h"

namespace vb {

const std::vector<PaymentMethods::Type>& PaymentMethods::types()
{
    // Built once, on the first call, and shared by every later call; each caption ends with its
    // code in brackets, e.g. "PIX[PX]" is stored as "PX".
    static const std::vector<Type> list = {
        {QStringLiteral("APLICATIVO[AP]"), QStringLiteral("AP")},
        {QStringLiteral("BORDERÔ[BD]"), QStringLiteral("BD")},
        {QStringLiteral("CARNÊ[CN]"), QStringLiteral("CN")},
        {QStringLiteral("CARTÃO DE CRÉDITO[CC]"), QStringLiteral("CC")},
        {QStringLiteral("CARTÃO DE DÉBITO[CD]"), QStringLiteral("CD")},
        {QStringLiteral("CHEQUE PRÓPRIO[CP]"), QStringLiteral("CP")},
        {QStringLiteral("CHEQUE[CH]"), QStringLiteral("CH")},
        {QStringLiteral("CONSÓRCIO[CO]"), QStringLiteral("CO")},
        {QStringLiteral("CRÉDITO LOJA[CL]"), QStringLiteral("CL")},
        {QStringLiteral("DEPÓSITO BANCÁRIO[DB]"), QStringLiteral("DB")},
        {QStringLiteral("DESCONTO[DC]"), QStringLiteral("DC")},
        {QStringLiteral("DINHEIRO[D]"), QStringLiteral("D")},
        {QStringLiteral("DUPLICATA SIMPLES[DS]"), QStringLiteral("DS")},
        {QStringLiteral("PIX[PX]"), QStringLiteral("PX")},
        {QStringLiteral("PROMISSÓRIA[PR]"), QStringLiteral("PR")},
        {QStringLiteral("VALE ALIMENTAÇÃO[VA]"), QStringLiteral("VA")},
        {QStringLiteral("VALE COMBUSTÍVEL[VC]"), QStringLiteral("VC")},
        {QStringLiteral("VALE PRESENTE[VP]"), QStringLiteral("VP")},
        {QStringLiteral("VALE REFEIÇÃO[VR]"), QStringLiteral("VR")},
    };
    return list;
}

std::vector<PaymentMethodRecord> PaymentMethods::methods()
{
    std::vector<PaymentMethodRecord> out;
    // Rows come ordered by codmoeda; tipo is trimmed so a value stored with trailing blanks still
    // equals a code from types().
    for (const Row& r : m_db.select(QStringLiteral("select * from cadmoeda order by codmoeda")))
        out.push_back({r.integer(QStringLiteral("codmoeda")), r.text(QStringLiteral("moeda")),
                       r.text(QStringLiteral("tipo")).trimmed()});
    return out;
}

qint64 PaymentMethods::insert(const PaymentMethodRecord& m)
{
    // The name is stored in capitals and the administrative rate starts at 0; the returned value
    // is the key RegisterTable gives the new row.
    return RegisterTable(m_db, QStringLiteral("cadmoeda"), QStringLiteral("codmoeda"))
        .insert({{QStringLiteral("moeda"), m.name.toUpper()},
                 {QStringLiteral("tipo"), m.type},
                 {QStringLiteral("txadministrativa"), 0}});
}

void PaymentMethods::update(const PaymentMethodRecord& m)
{
    // Only name and type are rewritten, so the administrative rate keeps whatever is stored.
    RegisterTable(m_db, QStringLiteral("cadmoeda"), QStringLiteral("codmoeda"))
        .update(m.code, {{QStringLiteral("moeda"), m.name.toUpper()}, {QStringLiteral("tipo"), m.type}});
}

} // namespace vb
