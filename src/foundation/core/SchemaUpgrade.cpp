#include "foundation/core/SchemaUpgrade.h"

#include "foundation/core/ServerLock.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <QSet>

namespace vb {

namespace {
const QString kBaixaEstoque = QStringLiteral(
    "CREATE TRIGGER baixa_estoque AFTER INSERT ON pedidoitens FOR EACH ROW BEGIN  update cadprod set "
    "qtestoque=qtestoque-new.qt where  codprod=new.codprod and revenda='S' and new.Estatistica='S'; END;");
const QString kRetornaEstoque = QStringLiteral(
    "CREATE TRIGGER retorna_estoque BEFORE DELETE ON pedidoitens FOR EACH ROW BEGIN  update cadprod set "
    "qtestoque=qtestoque+old.qt where  codprod=old.codprod and revenda='S' and old.Estatistica='S'; END;");
const QString kDeletaItem = QStringLiteral(
    "CREATE  TRIGGER DeletaItem AFTER DELETE ON r000002 FOR EACH ROW BEGIN delete from  "
    "PEDIDOITENS where PkR000002=old.codigo; update imprimir set impressao='N', cancelado=1 where "
    "codigo=old.codigo and ifnull(cancelado,0)=0 and impressao in ('N','S'); delete from  imprimir where "
    "codigo=old.codigo and not (ifnull(impressao,'')='N' and ifnull(cancelado,0)=1); END;");
const QString kImprimir2 = QStringLiteral(
    "CREATE  TRIGGER Imprimir2 AFTER UPDATE ON r000002 FOR EACH ROW BEGIN if NEW.cancelado <> "
    "OLD.cancelado then    update imprimir set impressao='N', "
    "imprimir.cancelado=new.cancelado where codigo=new.codigo;   delete from  PEDIDOITENS "
    "where PkR000002=old.codigo; end if;    update pedidoitens set mesa=new.cod_mesa     , "
    "numped=new.controle, TipoMesa=new.tipo, CodPizza=new.codpizza, combocontrol=new.combocontrol "
    "where PkR000002=new.codigo; END;");
} // namespace

const std::vector<SchemaUpgrade::TableDefinition>& SchemaUpgrade::triggers()
{
    static const std::vector<TableDefinition> list = {
        {QStringLiteral("baixa_estoque_composicao"),
         QStringLiteral(
             "CREATE  TRIGGER baixa_estoque_composicao AFTER INSERT ON cadcomposicaoitens FOR EACH ROW "
             "BEGIN               update cadprod set qtestoque=qtestoque-new.qtde  where  "
             "codprod=new.codproduso and cadprod.revenda='S'; END;")},
        {QStringLiteral("retorna_estoque_composicao"),
         QStringLiteral(
             "CREATE  TRIGGER retorna_estoque_composicao BEFORE DELETE ON cadcomposicaoitens FOR EACH "
             "ROW BEGIN  update cadprod set qtestoque=qtestoque+old.qtde  where  "
             "codprod=old.codproduso and cadprod.revenda='S'; END;")},
        {QStringLiteral("baixa_estoque"), kBaixaEstoque},
        {QStringLiteral("retorna_estoque"), kRetornaEstoque},
        {QStringLiteral("Comanda"),
         QStringLiteral(
             "CREATE  TRIGGER Comanda AFTER INSERT ON r000001 FOR EACH ROW BEGIN if (NEW.tipo <> 'D') "
             "and (NEW.origem='A') then  insert into pedido set dtpedido=current_date "
             ",hrpedido=current_time ,codfunc=new.cod_funcionario,codcli=1,tipopedido='I',"
             "Estatistica='S' ,STATUS='I',HrPed= CURRENT_TIMESTAMP,mesa=new.codigo,"
             "HrChegada=CURRENT_TIMESTAMP,HrPermanencia=TIMEDIFF(CURRENT_TIMESTAMP,CURRENT_TIMESTAMP),"
             "tipocomanda=new.tipo,controle=new.controle; end if; end;")},
        // A deleted line's ticket that the kitchen may have seen (printed, or ready and perhaps
        // being printed) stays as a cancellation for the print agent; one it never saw goes.
        {QStringLiteral("DeletaItem"), kDeletaItem},
        // Lines written straight into the database by other clients (origem 'A') get their order
        // line and order totals here; this program writes its own.
        {QStringLiteral("Imprimir"),
         QStringLiteral(
             "CREATE  TRIGGER Imprimir AFTER INSERT ON r000002 FOR EACH ROW BEGIN "
             "DECLARE vComissao DOUBLE; DECLARE vCovert DOUBLE; DECLARE vComplementos DOUBLE; "
             "insert into imprimir set codprod=new.cod_produto, mesa=new.cod_mesa, tipo=new.tipo, "
             "obs=new.obs, "
             "qtde=new.qtde, unitario=new.unitario, codpizza=new.codpizza, tamanho=new.tamanho, "
             "garcon=new.garcon, codigo=new.codigo, impressao=new.impresso; "
             "if (new.tipo <> 'D') and (new.origem='A') then "
             "SET vComissao = (select ComissaoGarcon from cadparametros limit 1); "
             "SET vCovert = ifnull((select VlCovert from cadparametros limit 1),0); "
             "insert into PEDIDOITENS set numped=new.numped, codprod=new.cod_produto, mesa=new.cod_mesa, "
             "qt=new.qtde, punit=new.unitario, codfunc=new.codfunc, "
             "vlcomissao=round(new.qtde*new.unitario*vComissao/100,2), perComissao=ifnull(vComissao,0), "
             "vlliq=round(new.qtde*new.unitario,2), TipoMesa=new.tipo, PkR000002=new.codigo; "
             "SET vComplementos = (select ifnull(sum(cadcomplementoitens.valor),0) "
             "from r000002, pedidoitens, cadcomplementoitens, pedido "
             "where pedido.controle=new.controle and pedidoitens.numped=pedido.numped "
             "and pedidoitens.PkR000002=cadcomplementoitens.PkR000002 "
             "and pedidoitens.PkR000002=r000002.codigo and r000002.cancelado=0 "
             "and r000002.cod_mesa=new.cod_mesa and r000002.tipo=new.tipo); "
             "update pedido set HrSaidaCli=now(), HrPermanencia=TIMEDIFF(now(),HrChegada), "
             "vltotal=ifnull((select sum(vlliq) from pedidoitens where pedidoitens.numped=pedido.numped),0), "
             "TaxGarcon=round((select sum(vlcomissao) from pedidoitens where "
             "pedidoitens.numped=pedido.numped),2), "
             "TaxCouvert=vCovert, "
             "vlliquido=round(ifnull((select sum(vlliq) from pedidoitens where "
             "pedidoitens.numped=pedido.numped),0)"
             "+ifnull((select sum(vlcomissao) from pedidoitens where pedidoitens.numped=pedido.numped),0),2)"
             "+vCovert+vComplementos, "
             "VlOutras=vComplementos "
             "where controle=new.controle; "
             "end if; END;")},
        // A line moved to another account takes its order line along in the same statement, with
        // the account's kind and the pizza and combo numbers it carries there.
        {QStringLiteral("Imprimir2"), kImprimir2},
    };
    return list;
}

bool SchemaUpgrade::probe(const QString& sql)
{
    try {
        m_db.select(sql);
        return true;
    } catch (const DbError& e) {
        // A broken connection is not a missing table: let it fail the connect.
        if (e.isConnectionLost()) throw;
        return false;
    }
}

QString SchemaUpgrade::searchFieldFor(const QString& tipoPesquisa)
{
    if (tipoPesquisa == QLatin1String("INTERNO")) return QStringLiteral("CODPROD");
    if (tipoPesquisa == QLatin1String("BARRAS")) return QStringLiteral("EAN13");
    if (tipoPesquisa == QLatin1String("REFERENCIA")) return QStringLiteral("REFERENCIA");
    return {};
}

void SchemaUpgrade::ensureSearchField(QString& searchFieldName)
{
    if (!searchFieldName.isEmpty()) return;
    if (const auto row = m_db.first(QStringLiteral("SELECT TipoPesquisa FROM cadparametros;")))
        searchFieldName = searchFieldFor(row->text(QStringLiteral("TipoPesquisa")));
}

void SchemaUpgrade::afterConnect(QString& searchFieldName)
{
    Database& db = m_db;
    // An "add column" that finds its column there still waits for the table, and another
    // workstation may be building that table's indexes for minutes: this connect must not wait
    // for it (nor give up on the server) but go on to wait for the upgrade where it is shown.
    // What such a wait would have added, that upgrade adds.
    db.execIgnoringError(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    struct Restore {
        Database& db;
        ~Restore() { db.execIgnoringError(QStringLiteral("SET SESSION lock_wait_timeout = DEFAULT")); }
    } restore{db};
    auto ignore = [&db](const char* sql) { db.execIgnoringError(QString::fromUtf8(sql)); };

    if (!probe(QStringLiteral("select * from adiantamento limit 1")))
        db.exec(
            QStringLiteral("CREATE TABLE adiantamento ( id BIGINT AUTO_INCREMENT, dtLanc DATE, hrLanc TIME, "
                           "numped BIGINT, valor DOUBLE, codusur INT, usuario VARCHAR(50), PRIMARY KEY (id) "
                           ") ENGINE = MyISAM ROW_FORMAT = DEFAULT;"));
    if (!probe(QStringLiteral("select * from cadCombo limit 1")))
        db.exec(QStringLiteral("CREATE TABLE cadCombo ( CodCombo INT AUTO_INCREMENT, Descricao VARCHAR(80), "
                               "Ativo CHAR(1) ASCII DEFAULT 'S', PRIMARY KEY (CodCombo) ) ENGINE = MyISAM "
                               "ROW_FORMAT = DEFAULT"));
    ignore("alter table cadCombo add Preco double default 0");
    ignore("alter table pedido add xreferencia varchar(80)");
    ignore("CREATE TABLE CadComboItens ( id INT AUTO_INCREMENT, codprod INT DEFAULT 0, qt DOUBLE DEFAULT 0, "
           "preco DOUBLE DEFAULT 0, PRIMARY KEY (id) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT");
    ignore("alter table CadComboItens add CodCombo int default 0");
    // Sent one by one so that a column that already exists does not hide the ones after it.
    ignore("alter table pedidoitens add combocontrol bigint default 0;");
    ignore("alter table pedidoitens add codcombo int default 0;");
    ignore("alter table r000002 add combocontrol bigint default 0;");
    ignore("alter table r000002 add codcombo int default 0;");
    ignore("alter table CadComboItens add Tamanho char(3)");
    db.exec(QStringLiteral("ALTER TABLE cadcomboitens CHANGE TAMANHO TAMANHO CHAR(12)"));
    db.exec(QStringLiteral(
        "CREATE TABLE if not exists cadpassos ( id INT AUTO_INCREMENT, codcombo INT DEFAULT 0, "
        "qtmin DOUBLE DEFAULT 01, qtmax DOUBLE DEFAULT 01, ordem INT DEFAULT 0, Descricao "
        "VARCHAR(80), PRIMARY KEY (id) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT"));
    ignore("alter TABLE cadpassos add Preco double default 0;");
    db.exec(QStringLiteral(
        "CREATE TABLE if not exists cadpassositens ( id INT AUTO_INCREMENT, idPassos INT DEFAULT "
        "0, codprod INT DEFAULT 0, PRIMARY KEY (id) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT"));
    // After the table exists, so that a new database can sell a combo from its first start.
    ignore("alter TABLE cadpassositens add tamanho varchar(20);");
    if (!probe(QStringLiteral("select Novo from r000002 limit 1")))
        db.exec(QStringLiteral("alter table r000002 add Novo char(1) default 'N'"));
    static const char* const advanceColumns[] = {
        "codcli int default 0",        "moeda int default 0",     "parcela int default 0",
        "vltotal double default 0",    "vldesc double default 0", "txadministrativa double default 0",
        "dtfaturamento date",          "dtvencimento date",       "acertado char(1)",
        "numerodocumento varchar(50)", "autorizacao varchar(50)", "NumCheque varchar(50)",
        "NossoNumero varchar(50)",     "NumBanco varchar(50)",    "codbanco varchar(50)",
        "codcaixa varchar(50)",        "vlliq double default 0",
    };
    for (const char* column : advanceColumns)
        db.execIgnoringError(QStringLiteral("alter TABLE adiantamento add %1;").arg(QLatin1String(column)));
    if (!probe(QStringLiteral("select coditem from cadcomposicaoitens")))
        db.exec(QStringLiteral("alter table cadcomposicaoitens add coditem int default 0"));
    if (!probe(QStringLiteral("select TipoPesquisa from cadparametros")))
        db.exec(QStringLiteral("alter table cadparametros add TipoPesquisa varchar(20) default 'INTERNO'"));
    if (!probe(QStringLiteral("select impSintetico from cadparametros")))
        db.exec(QStringLiteral("alter table cadparametros add impSintetico char(1) default 'N'"));
    if (!probe(QStringLiteral("select QtCovert from cadparametros")))
        db.exec(QStringLiteral("alter table cadparametros add QtCovert int default 2"));
    ignore("alter table pedido add QtPessoas int default 1");

    const auto row = db.first(QStringLiteral("select TipoPesquisa from cadparametros"));
    if (row) {
        const QString field = searchFieldFor(row->text(QStringLiteral("TipoPesquisa")));
        if (!field.isEmpty()) searchFieldName = field;
    }
}

void SchemaUpgrade::createSchema(const Progress& progress)
{
    // Workstations started together would otherwise all build the same indexes at once, each
    // waiting behind the others' copies of the same tables.
    std::optional<ServerLock> alone;
    for (;;) {
        alone.emplace(m_db, QStringLiteral("/atualizacao"), 1);
        if (alone->held()) break;
        if (progress) progress(0, 0);
    }
    Database& db = m_db;
    auto ignore = [&db](const char* sql) { db.execIgnoringError(QString::fromUtf8(sql)); };

    for (const auto& table : createdTables())
        db.execIgnoringError(table.createStatement);
    ignore("alter table cadparametros add CodTaxa int default 0");
    ignore("alter TABLE r000001 add faturado int(1) DEFAULT 0");
    ignore("alter TABLE r000002 add faturado int(1) DEFAULT 0");
    ignore("alter TABLE cadparametros  add ImpContaRecebimento char(1) default 'S'");
    if (db.select(QStringLiteral("select * from cadparametros")).empty())
        db.exec(QStringLiteral(
            " insert into cadparametros set QtColunasImpressao=48 , TamanhoFonte=7, CobraCovert='N'"
            ", CovertSeg='N', CovertTer='N', CovertQua='N', CovertQui='N', CovertSex='N'"
            ", CovertSab='N', CovertDom='N', VlCovert=0, ComissaoGarcon=0, PontoSagria=0"
            ", ImpressoraPadrao=0"));
    ignore("alter table pedido add controle bigint default 0");
    ignore("alter table cadparametros  add  BloqueioPagamentos char(1) default 'N'");
    ignore("alter table pedidoitens add CodPizza bigint default 0");
    ignore("alter table pedidoitens add PkR000002 bigint default 0");
    ignore("alter table pedidoitens add TipoMesa char(1) ");
    ignore("alter table cadcomplementoitens add PkR000002 bigint default 0");
    ignore("alter table cadcomplementoitens add valor double(10,2) default 0");
    ignore("alter table cadcomplementoitens add codcompl bigint default 0");
    // Added by windows that may never have been opened on this installation, yet read by others
    // before that: the settlement writes its service line with CodProdTxServico, and the cash
    // reports read an order's closing stamp before the first closing.
    ignore("alter TABLE cadparametos add CodProdTxServico int default 0");
    ignore("alter TABLE cadparametros add CodProdTxServico int default 0");
    ignore("alter table pedido add hrencerrado time after dtfatura");
    ignore("alter table pedido add cxencerrado date after dtfatura");
    // The branch parameters (the consumer customer, the cash closing's accounts) are read by
    // company code and no window writes them: each company gets its row with the table's
    // defaults, and an installation without a company yet one for code 1, the first one's.
    // One statement each, so two workstations starting together cannot both insert.
    ignore("insert into cadparametos (codfilial) select e.codempresa from cadempresa e"
           " where not exists (select 1 from cadparametos p where p.codfilial = e.codempresa)");
    ignore("insert into cadparametos (codfilial) select 1 from dual"
           " where not exists (select 1 from cadempresa) and not exists (select 1 from cadparametos)");
    // Columns other windows read and write without ever creating them: a database built from
    // nothing needs them too, and the line trigger refers to obs, which must exist before it.
    ignore("alter table r000002 add obs varchar(100)");
    ignore("alter table imprimir add obs varchar(100)");
    ignore("alter table cadformapag add vlbruto double(10,2) default 0");
    ignore("alter table cadformapag add vldesconto double(10,2) default 0");
    ignore("alter table cadlote add tipocomanda char(1)");
    ignore("alter table cadfunc add sangria char(1) default 'N'");
    ignore("alter table cadfunc add abastecimento char(1) default 'N'");
    ignore("alter table cadparametros add impressora varchar(200)");
    // A pizza being composed belongs to its account (number and kind) and to the window composing
    // it: table 5 and comanda 5, or two workstations on one table, each keep their own flavours.
    ignore("alter table r00002aux add tipo char(1)");
    ignore("alter table r00002aux add dono varchar(40)");
    // How a pizza of several flavours is charged: MEDIA (each flavour by its share) or MAIOR (the
    // dearest flavour's price for the whole pizza).
    ignore("alter table cadparametros add PrecoPizza varchar(10) default 'MEDIA'");
    // The establishment's PIX key (up to 77 characters, an e-mail) and the name and city its
    // payers' banks show.
    ignore("alter table cadparametros add PixChave varchar(77)");
    ignore("alter table cadparametros add PixNome varchar(25)");
    ignore("alter table cadparametros add PixCidade varchar(15)");
    // Room for a salted password hash.
    ignore("alter table cadusuario modify senha varchar(255)");
    for (const auto& trigger : triggers())
        db.execIgnoringError(trigger.createStatement);
    addHotPathIndexes(progress);
}

void SchemaUpgrade::createSchemaAlone(const Database& like, const Progress& progress)
{
    static std::atomic_int made{0};
    Database own(QStringLiteral("atualizacao-%1").arg(++made));
    own.useSettingsOf(like);
    own.setAnswerTimeoutSeconds(0);
    own.connect();
    SchemaUpgrade(own).createSchema(progress);
}

void SchemaUpgrade::addHotPathIndexes(const Progress& progress)
{
    // Billed accounts and lines stay in the same tables for years; the statements that run every
    // few seconds on every workstation must find the open ones without reading the history. The
    // first start after an upgrade builds them once, which on a long history takes minutes.
    struct Index {
        const char* table;
        const char* name;
        const char* columns;
    };
    static const Index indexes[] = {
        {"r000001", "idx_r000001_aberta", "faturado, codigo"},
        {"r000001", "idx_r000001_conta", "codigo, Tipo, faturado"},
        {"r000001", "idx_r000001_numped", "NumPed"},
        {"r000002", "idx_r000002_mesa", "cod_mesa, tipo, faturado"},
        // Leads with the billing flag so the map's refresh reads the open lines in one range and
        // joins them in memory, instead of walking each table's whole history.
        {"r000002", "idx_r000002_aberta", "faturado, cod_mesa, tipo, total"},
        {"r000002", "idx_r000002_controle", "controle"},
        {"pedidoitens", "idx_pedidoitens_numped", "numped"},
        {"pedidoitens", "idx_pedidoitens_pkr000002", "PkR000002"},
        {"pedido", "idx_pedido_controle", "controle"},
        {"cadcomplementoitens", "idx_cadcomplementoitens_pkr000002", "PkR000002"},
        {"imprimir", "idx_imprimir_codigo", "codigo"},
        // The print agent reads the tickets that are ready.
        {"imprimir", "idx_imprimir_impressao", "impressao"},
        // The counter tab lists the unsettled counter orders every five seconds.
        {"pedido", "idx_pedido_balcao", "tipocomanda, dtfatura"},
        // The delivery tabs list the orders not yet settled, and the batches not yet accounted for.
        {"pedido", "idx_pedido_entrega", "tipocomanda, status"},
        // Named by the board's statements, so it must exist where the schema files did not make it.
        {"pedido", "idx_pedido_lote", "lote"},
        {"cadlote", "idx_cadlote_aberto", "dtprestacaodecontas"},
        // The settlement sums an order's receipts, advances and parts.
        {"contasreceber", "idx_contasreceber_numped", "numped"},
        {"adiantamento", "idx_adiantamento_numped", "numped"},
        {"cadformapag", "idx_cadformapag_numped", "numped"},
        // The cash summary and reports find a cash by its closing date: the open one (null) or the
        // closings of a day or a month, never by reading every receipt ever taken.
        {"contasreceber", "idx_contasreceber_cxencerrado", "cxencerrado, moeda, numped"},
        {"pedido", "idx_pedido_cxencerrado", "cxencerrado"},
        {"cadsangria", "idx_cadsangria_encerramento", "DtEncerramentoCaixa"},
        {"cadabastecimento", "idx_cadabastecimento_encerramento", "DtEncerramentoCaixa"},
    };
    // What exists now, so a workstation that waited for another one does nothing again, and the
    // steps shown are only the ones that take time.
    QSet<QString> present;
    for (const Row& row :
         m_db.select(QStringLiteral("SELECT DISTINCT LOWER(CONCAT(table_name, '.', index_name)) AS i "
                                    "FROM information_schema.statistics "
                                    "WHERE table_schema = DATABASE()")))
        present.insert(row.text(QStringLiteral("i")));
    // One statement per table: MyISAM copies the whole table for each ALTER, however many indexes
    // it adds, so a table's indexes are built in one pass over its history.
    std::vector<std::pair<QString, QStringList>> missing;
    for (const Index& index : indexes) {
        const QString table = QLatin1String(index.table);
        if (present.contains(table + QLatin1Char('.') + QLatin1String(index.name))) continue;
        auto it = std::find_if(missing.begin(), missing.end(),
                               [&table](const auto& m) { return m.first == table; });
        if (it == missing.end()) it = missing.insert(missing.end(), {table, {}});
        it->second << QStringLiteral("ADD INDEX IF NOT EXISTS %1 (%2)")
                          .arg(QLatin1String(index.name), QLatin1String(index.columns));
    }
    int step = 0;
    for (const auto& [table, additions] : missing) {
        if (progress) progress(++step, int(missing.size()));
        m_db.execIgnoringError(
            QStringLiteral("ALTER TABLE %1 %2").arg(table, additions.join(QStringLiteral(", "))));
    }
}

void SchemaUpgrade::recreateStockTriggers()
{
    // Replacing in one statement leaves no moment without a stock trigger, so an order line
    // written meanwhile by another workstation still moves stock. Servers without CREATE OR
    // REPLACE TRIGGER get the drop and create.
    const QString orReplace = QStringLiteral("CREATE OR REPLACE TRIGGER");
    const bool replaced =
        m_db.execIgnoringError(QString(kBaixaEstoque).replace(QStringLiteral("CREATE TRIGGER"), orReplace)) &&
        m_db.execIgnoringError(QString(kRetornaEstoque).replace(QStringLiteral("CREATE TRIGGER"), orReplace));
    if (replaced) return;
    m_db.execIgnoringError(QStringLiteral("drop trigger baixa_estoque"));
    m_db.execIgnoringError(QStringLiteral("drop trigger retorna_estoque"));
    m_db.execIgnoringError(kBaixaEstoque);
    m_db.execIgnoringError(kRetornaEstoque);
}

void SchemaUpgrade::recreateLineDeleteTrigger()
{
    // Installations made before a deleted line left its cancellation for the kitchen still have
    // the trigger that took every ticket away with the line.
    if (m_db.execIgnoringError(
            QString(kDeletaItem)
                .replace(QStringLiteral("CREATE  TRIGGER"), QStringLiteral("CREATE OR REPLACE TRIGGER"))))
        return;
    m_db.execIgnoringError(QStringLiteral("drop trigger DeletaItem"));
    m_db.execIgnoringError(kDeletaItem);
}

void SchemaUpgrade::recreateLineUpdateTrigger()
{
    // Installations made before a moved line took its kind and pizza and combo numbers to its
    // order line.
    if (m_db.execIgnoringError(
            QString(kImprimir2)
                .replace(QStringLiteral("CREATE  TRIGGER"), QStringLiteral("CREATE OR REPLACE TRIGGER"))))
        return;
    m_db.execIgnoringError(QStringLiteral("drop trigger Imprimir2"));
    m_db.execIgnoringError(kImprimir2);
}

void SchemaUpgrade::rebuildOnShow()
{
    recreateStockTriggers();
    recreateLineDeleteTrigger();
    recreateLineUpdateTrigger();
    m_db.execIgnoringError(QStringLiteral("alter table pedido add HrChegada datetime"));
    m_db.execIgnoringError(QStringLiteral("alter table pedido add HrSaidaCli datetime"));
    m_db.execIgnoringError(QStringLiteral("alter table pedido add HrPermanencia time"));
    m_db.execIgnoringError(QStringLiteral("CREATE TABLE CadProdPadrao ( CodProdPadrao INT AUTO_INCREMENT, "
                                          "CodProd INT DEFAULT 0, ComandaInicial INT "
                                          "DEFAULT 0, ComandaFinal INT DEFAULT 0, PRIMARY KEY "
                                          "(CodProdPadrao) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT"));
    m_db.execIgnoringError(QStringLiteral("alter table cadprodpadrao add QtVenda double default 0"));
}

} // namespace vb
