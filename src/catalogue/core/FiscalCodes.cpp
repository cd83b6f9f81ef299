/*
 * Builds the fixed lists of tax situation codes the product register offers for ICMS, outgoing IPI
 * and PIS/COFINS. Each list is made once, on first call, from literal code and wording pairs, and
 * is then handed out by const reference for the rest of the run. The three tables are separate:
 * the same code, such as "50" or "51", appears in more than one list with different wording, so a
 * code only means something together with the list it came from.
 */
#include "catalogue/core/FiscalCodes.h"

namespace vb::fiscal {

namespace {
// Codes are plain ASCII and are read as Latin-1. The wording holds accented capitals and is
// decoded as UTF-8, which matches the encoding of these literals in this source. The output keeps
// the order of the initializer list, and the register shows the entries in that order.
std::vector<TaxSituation> build(std::initializer_list<std::pair<const char*, const char*>> items)
{
    std::vector<TaxSituation> out;
    out.reserve(items.size());
    for (const auto& [code, text] : items)
        out.push_back({QString::fromLatin1(code), QString::fromUtf8(text)});
    return out;
}
} // namespace

// A function-local static is initialised once, and C++ makes that first initialisation safe when
// several threads call at once. Later calls return the same vector without building it again.
const std::vector<TaxSituation>& cstIcms()
{
    // The trailing blanks are part of the wording installations already show.
    static const std::vector<TaxSituation> list = build({
        {"00", "TRIBUTADA INTEGRALMENTE"},
        {"10", "TRIBUTADA COM SUBSTITUIÇÃO TRIBUTÁRIA "},
        {"20", "TRIBUTADA COM REDUÇÃO DA BASE DE CÁLCULO "},
        {"30", "ISENTA OU NÃO TRIBUTADA E COM COBRANÇA DE ICMS SUBT. TRIBUTÁRIA "},
        {"40", "ISENTA"},
        {"41", "NÃO TRIBUTADA"},
        {"50", "SUSPENSÃO"},
        {"51", "DIFERIMENTO"},
        {"60", "ICMS COBRADO ANTERIORMENTE POR SUBT. TRIBUTÁRIA"},
        {"70", "COM REDUÇÃO DA BASE DE CÁLCULO E COBRANÇA DE ICMS SUBST. TRIBUTÁRIA"},
        {"90", "OUTROS"},
    });
    return list;
}

// Only outgoing codes are listed here, from 50 to 55 plus 99, matching the CSTIPISai column the
// product stores.
const std::vector<TaxSituation>& cstIpi()
{
    static const std::vector<TaxSituation> list = build({
        {"50", "SAÍDAS TRIBUTADAS"},
        {"51", "SAÍDAS TRIBUTADAS COM ALÍQUOTA ZERO"},
        {"52", "SAÍDAS ISENTAS"},
        {"53", "SAÍDAS NÃO-TRIBUTADAS"},
        {"54", "SAÍDAS IMUNES"},
        {"55", "SAÍDAS COM SUSPENSÃO"},
        {"99", "OUTRAS SAÍDAS"},
    });
    return list;
}

// Products keep PIS and COFINS in two columns, CSTPisSai and CSTCofinsSai, but both columns are
// offered from this single list.
const std::vector<TaxSituation>& cstPisCofins()
{
    // The federal PIS/COFINS situation table, in capitals.
    static const std::vector<TaxSituation> list = build({
        {"01", "OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA BÁSICA"},
        {"02", "OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA DIFERENCIADA"},
        {"03", "OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA POR UNIDADE DE MEDIDA DE PRODUTO"},
        {"04", "OPERAÇÃO TRIBUTÁVEL MONOFÁSICA - REVENDA A ALÍQUOTA ZERO"},
        {"05", "OPERAÇÃO TRIBUTÁVEL POR SUBSTITUIÇÃO TRIBUTÁRIA"},
        {"06", "OPERAÇÃO TRIBUTÁVEL A ALÍQUOTA ZERO"},
        {"07", "OPERAÇÃO ISENTA DA CONTRIBUIÇÃO"},
        {"08", "OPERAÇÃO SEM INCIDÊNCIA DA CONTRIBUIÇÃO"},
        {"09", "OPERAÇÃO COM SUSPENSÃO DA CONTRIBUIÇÃO"},
        {"49", "OUTRAS OPERAÇÕES DE SAÍDA"},
        {"50", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA TRIBUTADA NO MERCADO "
               "INTERNO"},
        {"51", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA NÃO TRIBUTADA NO "
               "MERCADO INTERNO"},
        {"52", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA DE EXPORTAÇÃO"},
        {"53", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS TRIBUTADAS E NÃO-TRIBUTADAS NO "
               "MERCADO INTERNO"},
        {"54", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS TRIBUTADAS NO MERCADO INTERNO E DE "
               "EXPORTAÇÃO"},
        {"55", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS NÃO-TRIBUTADAS NO MERCADO INTERNO E "
               "DE EXPORTAÇÃO"},
        {"56", "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA A RECEITAS TRIBUTADAS E NÃO-TRIBUTADAS NO "
               "MERCADO INTERNO E DE EXPORTAÇÃO"},
        {"60", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA EXCLUSIVAMENTE A RECEITA TRIBUTADA NO "
               "MERCADO INTERNO"},
        {"61", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA EXCLUSIVAMENTE A RECEITA NÃO-TRIBUTADA "
               "NO MERCADO INTERNO"},
        {"62", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA EXCLUSIVAMENTE A RECEITA DE "
               "EXPORTAÇÃO"},
        {"63", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS TRIBUTADAS E "
               "NÃO-TRIBUTADAS NO MERCADO INTERNO"},
        {"64", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS TRIBUTADAS NO MERCADO "
               "INTERNO E DE EXPORTAÇÃO"},
        {"65", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS NÃO-TRIBUTADAS NO MERCADO "
               "INTERNO E DE EXPORTAÇÃO"},
        {"66", "CRÉDITO PRESUMIDO - OPERAÇÃO DE AQUISIÇÃO VINCULADA A RECEITAS TRIBUTADAS E "
               "NÃO-TRIBUTADAS NO MERCADO INTERNO E DE EXPORTAÇÃO"},
        {"67", "CRÉDITO PRESUMIDO - OUTRAS OPERAÇÕES"},
        {"70", "OPERAÇÃO DE AQUISIÇÃO SEM DIREITO A CRÉDITO"},
        {"71", "OPERAÇÃO DE AQUISIÇÃO COM ISENÇÃO"},
        {"72", "OPERAÇÃO DE AQUISIÇÃO COM SUSPENSÃO"},
        {"73", "OPERAÇÃO DE AQUISIÇÃO A ALÍQUOTA ZERO"},
        {"74", "OPERAÇÃO DE AQUISIÇÃO SEM INCIDÊNCIA DA CONTRIBUIÇÃO"},
        {"75", "OPERAÇÃO DE AQUISIÇÃO POR SUBSTITUIÇÃO TRIBUTÁRIA"},
        {"98", "OUTRAS OPERAÇÕES DE ENTRADA"},
        {"99", "OUTRAS OPERAÇÕES"},
    });
    return list;
}

} // namespace vb::fiscal
