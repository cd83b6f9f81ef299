/*
 * Reads and writes the product register (cadprod) and the lookup lists its screen needs.
 * Product::fromRow and Product::columns convert between a row and the screen's record, always with
 * the same columns in the same order, and save relies on that order in two ways: codprod comes
 * first in an insert, and an update compares the before and after lists position by position.
 * newProduct reserves a code with a server-wide named lock, fills defaults from paramgerais, and
 * works out startValues for the columns the screen does not show. save inserts those values too,
 * retries under a fresh code when the reserved one is taken, and then releases the lock; the
 * destructor also releases it. prepare creates the composition tables and triggers.
 */
#include "catalogue/core/ProductCatalog.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/TextRules.h"

namespace vb {

namespace {
// Blank or all-space text becomes NULL, and any other text is stored trimmed; " 5102 " is written
// as "5102". The fiscal columns use this so that an unchosen code is stored as NULL rather than as
// an empty string.
QVariant nullIfEmpty(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

// An invalid date is written as NULL. That is what newProduct leaves when the server's current
// date could not be read.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Lock names are server-wide: the database name keeps two installations on one server apart,
// and the hash keeps the name within the server's 64 characters.
const QString kCodeLock = QStringLiteral("CONCAT('vb', MD5(CONCAT(DATABASE(), '/produto/', ?)))");
// A register held open on many workstations at once is the most this has to step over.
constexpr int kCodesTried = 100;
// ER_DUP_ENTRY
constexpr int kDuplicateKey = 1062;

// Both arrays run in parallel with Product::sizePrices and sizePricesApp: index i names the same
// size in all four, and fromRow and columns both depend on that order.
const char* const kSizeColumns[] = {"punitp", "punitm", "punitg", "punitgg"};
const char* const kSizeAppColumns[] = {"punitpAPP", "punitmAPP", "punitgAPP", "punitggAPP"};
} // namespace

// codprod and CodImpressora keep NULL as an empty QVariant instead of 0, so a product with no code
// or no printer stays distinguishable from one whose value is 0.
Product Product::fromRow(const Row& r)
{
    Product p;
    p.code =
        r.isNull(QStringLiteral("codprod")) ? QVariant() : QVariant(r.integer(QStringLiteral("codprod")));
    p.description = r.text(QStringLiteral("descricao"));
    p.unit = r.text(QStringLiteral("und"));
    p.reference = r.text(QStringLiteral("Referencia"));
    p.price = Money::fromDouble(r.number(QStringLiteral("punit")));
    p.priceApp = Money::fromDouble(r.number(QStringLiteral("punitAPP")));
    for (int i = 0; i < 4; ++i) {
        p.sizePrices[i] = Money::fromDouble(r.number(QString::fromLatin1(kSizeColumns[i])));
        p.sizePricesApp[i] = Money::fromDouble(r.number(QString::fromLatin1(kSizeAppColumns[i])));
    }
    p.minSaleQuantity = r.number(QStringLiteral("QtMinVenda"));
    p.minimumStock = r.number(QStringLiteral("estoqueminimo"));
    p.stock = r.number(QStringLiteral("qtestoque"));
    p.section = r.integer(QStringLiteral("codsecao"));
    p.printer = r.isNull(QStringLiteral("CodImpressora"))
                    ? QVariant()
                    : QVariant(r.integer(QStringLiteral("CodImpressora")));
    p.pizza = r.text(QStringLiteral("pizza"));
    p.withdrawn = r.text(QStringLiteral("Excluido"));
    p.sendToScale = r.text(QStringLiteral("EnviaBalanca"));
    p.type = r.text(QStringLiteral("revenda"));
    p.rawMaterial = r.text(QStringLiteral("materiaprima"));
    p.cfopPdv = r.text(QStringLiteral("CFOPVendaPDV"));
    p.ncm = r.text(QStringLiteral("NomenclaturaMercosul"));
    p.cstIcms = r.text(QStringLiteral("cst"));
    p.cstIpi = r.text(QStringLiteral("CSTIPISai"));
    p.cstPis = r.text(QStringLiteral("CSTPisSai"));
    p.cstCofins = r.text(QStringLiteral("CSTCofinsSai"));
    p.registered = r.date(QStringLiteral("dtcadastro"));
    return p;
}

// The list is built from a fixed sequence, so every Product gives the same names in the same
// positions, whatever its values. codprod always comes first, which save's retry uses when it
// swaps the code in binds[0]. Description, unit and reference are upper-cased here, so a case-only
// edit gives the same value as before and is not seen as a change by save.
ColumnValues Product::columns() const
{
    ColumnValues c = {
        {QStringLiteral("codprod"), code},           {QStringLiteral("descricao"), description.toUpper()},
        {QStringLiteral("und"), unit.toUpper()},     {QStringLiteral("Referencia"), reference.toUpper()},
        {QStringLiteral("punit"), price.toDouble()}, {QStringLiteral("punitAPP"), priceApp.toDouble()},
    };
    for (int i = 0; i < 4; ++i)
        c.emplace_back(QString::fromLatin1(kSizeColumns[i]), sizePrices[i].toDouble());
    for (int i = 0; i < 4; ++i)
        c.emplace_back(QString::fromLatin1(kSizeAppColumns[i]), sizePricesApp[i].toDouble());
    // Fiscal columns go through nullIfEmpty and the date through dateOrNull, so an unset value
    // reaches save as NULL.
    const ColumnValues rest = {
        {QStringLiteral("QtMinVenda"), minSaleQuantity},
        {QStringLiteral("estoqueminimo"), minimumStock},
        {QStringLiteral("qtestoque"), stock},
        {QStringLiteral("codsecao"), section},
        {QStringLiteral("CodImpressora"), printer},
        {QStringLiteral("pizza"), pizza},
        {QStringLiteral("Excluido"), withdrawn},
        {QStringLiteral("EnviaBalanca"), sendToScale},
        {QStringLiteral("revenda"), type},
        {QStringLiteral("materiaprima"), rawMaterial},
        {QStringLiteral("CFOPVendaPDV"), nullIfEmpty(cfopPdv)},
        {QStringLiteral("NomenclaturaMercosul"), nullIfEmpty(ncm)},
        {QStringLiteral("cst"), nullIfEmpty(cstIcms)},
        {QStringLiteral("CSTIPISai"), nullIfEmpty(cstIpi)},
        {QStringLiteral("CSTPisSai"), nullIfEmpty(cstPis)},
        {QStringLiteral("CSTCofinsSai"), nullIfEmpty(cstCofins)},
        {QStringLiteral("dtcadastro"), dateOrNull(registered)},
    };
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

// Each CREATE or ALTER runs with its error ignored, so on an installation that already has the
// tables or column nothing changes and prepare goes on. The tables and the qtde column are created
// before the triggers. The final update uses exec, so its failure does propagate.
void ProductCatalog::prepare()
{
    Database& db = m_db;
    // Short forms: on an installation that already has the tables these fail and change nothing.
    db.execIgnoringError(QStringLiteral(
        "CREATE TABLE cadcomposicao ( codcompo BIGINT AUTO_INCREMENT, codprodvenda INT, codproduso INT, "
        "qtde DOUBLE DEFAULT 0, PRIMARY KEY (codcompo) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT"));
    db.execIgnoringError(QStringLiteral(
        "CREATE TABLE cadcomposicaoitens ( codcompoId BIGINT AUTO_INCREMENT, codprodvenda INT, codproduso "
        "INT, "
        "numped BIGINT, data DATE, hora TIME, numitem BIGINT, coditem BIGINT, PRIMARY KEY (codcompoId) ) "
        "ENGINE = MyISAM ROW_FORMAT = DEFAULT"));
    // The CREATE TABLE above has no qtde column, so it is added separately; where the column
    // already exists the ALTER fails and is ignored.
    db.execIgnoringError(QStringLiteral("alter table cadcomposicaoitens add qtde float default 0"));
    // Of the upgrade's trigger list only the two composition triggers are created here; the stock
    // triggers are rebuilt by the next call.
    for (const auto& trigger : SchemaUpgrade::triggers()) {
        if (trigger.name == QLatin1String("baixa_estoque_composicao") ||
            trigger.name == QLatin1String("retorna_estoque_composicao"))
            db.execIgnoringError(trigger.createStatement);
    }
    SchemaUpgrade(db).recreateStockTriggers();
    // Older rows with no revenda value receive 'S', the same value newProduct gives p.type.
    db.exec(QStringLiteral("update cadprod set revenda='S' where revenda is null"));
}

// Only CFOPs from 5000 to 5999 inclusive are listed. The statement has no order by clause, so the
// rows come in whatever order the database returns them.
std::vector<NamedCode> ProductCatalog::cfops()
{
    std::vector<NamedCode> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select * from cadcfop where cadcfop.cfop>=5000 AND cfop<6000")))
        out.push_back({r.integer(QStringLiteral("cfop")), r.text(QStringLiteral("Descricao"))});
    return out;
}

// Returns (codncm, nomencm) pairs, both as text, ordered by name.
std::vector<std::pair<QString, QString>> ProductCatalog::ncms()
{
    std::vector<std::pair<QString, QString>> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from u_cadmercosul order by nomencm")))
        out.emplace_back(r.text(QStringLiteral("codncm")), r.text(QStringLiteral("nomencm")));
    return out;
}

std::vector<NamedCode> ProductCatalog::sections()
{
    std::vector<NamedCode> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadsecao order by secao")))
        out.push_back({r.integer(QStringLiteral("codsecao")), r.text(QStringLiteral("secao"))});
    return out;
}

// The leading 0 entry means all sections, because search applies no section filter for 0. Sections
// whose name is blank are left out of this list, though sections() still returns them.
std::vector<NamedCode> ProductCatalog::sectionFilter()
{
    std::vector<NamedCode> out{{0, QStringLiteral("<< TODAS >>")}};
    for (NamedCode& s : sections())
        if (!s.name.trimmed().isEmpty()) out.push_back(std::move(s));
    return out;
}

// The 0 entry stands for no printer and comes before the printers from the table.
std::vector<NamedCode> ProductCatalog::printers()
{
    std::vector<NamedCode> out{{0, QStringLiteral("<< NENHUMA >>")}};
    for (const Row& r : m_db.select(QStringLiteral("select * from cadimpressoras order by impressora")))
        out.push_back({r.integer(QStringLiteral("CodImpressora")), r.text(QStringLiteral("Impressora"))});
    return out;
}

// The "1=1" base lets each optional condition be added with " and " whether or not another came
// first, and binds stay in step with the ? marks as they are added.
std::vector<Product> ProductCatalog::search(const QString& text, qint64 section)
{
    QString sql = QStringLiteral("select * from cadprod where 1=1");
    QVariantList binds;
    // With nothing typed there is no condition at all, so products without a description stay listed.
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and descricao like ?");
        binds << QStringLiteral("%") + Database::escapeLike(text) + QStringLiteral("%");
    }
    // A section of 0 or less adds no condition, so the filter's "<< TODAS >>" entry lists every
    // section.
    if (section > 0) {
        sql += QStringLiteral(" and codsecao=?");
        binds << section;
    }
    sql += QStringLiteral(" order by descricao");
    std::vector<Product> out;
    for (const Row& r : m_db.select(sql, binds))
        out.push_back(Product::fromRow(r));
    return out;
}

// Returns nullopt when no row has that code; otherwise the first row becomes a Product.
std::optional<Product> ProductCatalog::find(qint64 code)
{
    const auto row = m_db.first(QStringLiteral("select * from cadprod where codprod=?"), {code});
    if (!row) return std::nullopt;
    return Product::fromRow(*row);
}

// The result is max(codprod)+1. An empty table makes max NULL, which gives 1. A DbError gives a
// null QVariant; reserveCode passes that on, and save then leaves codprod out of the insert, so
// the table default applies.
QVariant ProductCatalog::nextCode()
{
    try {
        const auto row = m_db.first(QStringLiteral("select max(codprod)+1 codigo from cadprod"));
        // An empty register starts at 1 rather than leaving the first product without a code.
        if (!row || row->isNull(QStringLiteral("codigo"))) return qint64(1);
        return row->integer(QStringLiteral("codigo"));
    } catch (const DbError&) {
        return {};
    }
}

// Releasing here means a register window that closes without saving does not keep its code locked
// on the server.
ProductCatalog::~ProductCatalog()
{
    releaseCode();
}

// Any earlier reservation is dropped first, so one catalog holds at most one lock. GET_LOCK with a
// timeout of 0 does not wait. Example: with next = 120 and 120 held by another workstation, 121 is
// tried, and so on up to 219. If none of those can be locked and found free, next is returned with
// no lock held.
QVariant ProductCatalog::reserveCode()
{
    releaseCode();
    const QVariant next = nextCode();
    if (next.isNull()) return next;
    try {
        // The bound is evaluated from next each time and stays fixed, so at most kCodesTried codes
        // are tried.
        for (qint64 code = next.toLongLong(); code < next.toLongLong() + kCodesTried; ++code) {
            const auto got = m_db.first(
                QStringLiteral("SELECT GET_LOCK(") + kCodeLock + QStringLiteral(", 0) AS ok"), {code});
            // GET_LOCK returns 1 only when this session got the lock; a missing row or any other
            // value skips the code.
            if (!got || got->integer(QStringLiteral("ok")) != 1) continue; // another workstation's
            // Whoever held it before may have saved it since the highest code was read.
            if (!m_db.first(QStringLiteral("select 1 from cadprod where codprod=?"), {code})) {
                m_reserved = code;
                return code;
            }
            // The lock was ours, but the code is already in cadprod, so it is given back before
            // the next code is tried.
            m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kCodeLock + QStringLiteral(")"),
                                   {code});
        }
    } catch (const DbError& e) {
        // A lost connection is rethrown. Any other database error ends the search and falls
        // through to returning next unreserved.
        if (e.isConnectionLost()) throw;
    }
    // Without a reservation the save still refuses a code taken meanwhile and takes the next.
    return next;
}

// This does nothing without a reservation. A failure to release is ignored and the reservation is
// forgotten anyway, so the next reserveCode starts clean.
void ProductCatalog::releaseCode()
{
    if (!m_reserved) return;
    m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kCodeLock + QStringLiteral(")"),
                           {*m_reserved});
    m_reserved.reset();
}

// The column list is read once per catalog and then cached. The same pass fills the lower-cased
// name set used by hasColumn. A type such as "decimal(10,2)" or "double" counts as fractional;
// "int(11)" does not.
const std::vector<ProductCatalog::Column>& ProductCatalog::productColumns()
{
    if (!m_columns) {
        std::vector<Column> columns;
        for (const Row& r : m_db.select(QStringLiteral("show columns from cadprod"))) {
            const QString type = r.text(QStringLiteral("Type")).toLower();
            Column c;
            c.name = r.text(QStringLiteral("Field"));
            c.fractional =
                type.startsWith(QLatin1String("double")) || type.startsWith(QLatin1String("float")) ||
                type.startsWith(QLatin1String("decimal")) || type.startsWith(QLatin1String("real")) ||
                type.startsWith(QLatin1String("numeric"));
            c.generated = r.text(QStringLiteral("Extra")).contains(QLatin1String("auto_increment"));
            m_columnNames.insert(c.name.toLower());
            columns.push_back(std::move(c));
        }
        m_columns = std::move(columns);
    }
    return *m_columns;
}

// The lookup is case-insensitive: "CFOPVENDA" matches a column declared as CFOPVenda.
bool ProductCatalog::hasColumn(const QString& name)
{
    productColumns();
    return m_columnNames.contains(name.toLower());
}

// The values returned here are used only when a new product is inserted. Names already set on the
// record, in named or in copied are left out of the zero fill, so no column gets two values from
// this list.
ColumnValues ProductCatalog::startValues(const std::optional<Row>& fiscal, const QSet<QString>& onScreen)
{
    // Text and count columns with their starting value. The product table is shared with other
    // kinds of installation, so each one is only written where this installation has it.
    const ColumnValues named = {
        {QStringLiteral("ImpOS"), QStringLiteral("S")},
        {QStringLiteral("TipoFracionamento"), QStringLiteral("INTEIRO")},
        {QStringLiteral("ProducPropria"), QStringLiteral("N")},
        {QStringLiteral("Calcados"), QStringLiteral("N")},
        {QStringLiteral("TabPreco"), QStringLiteral("S")},
        {QStringLiteral("CorMiudeza"), QStringLiteral("M")},
        {QStringLiteral("Veiculo"), QStringLiteral("N")},
        {QStringLiteral("acessorio"), QStringLiteral("N")},
        {QStringLiteral("importado"), QStringLiteral("N")},
        {QStringLiteral("foradelinha"), QStringLiteral("N")},
        {QStringLiteral("MultiploAtacado"), 1},
        {QStringLiteral("UnCompra"), QStringLiteral("UN")},
        {QStringLiteral("TIPO_ITEM"), QStringLiteral("00")},
        {QStringLiteral("codfigura"), 0},
        {QStringLiteral("CotrolIBAMA"), QStringLiteral("N")},
        {QStringLiteral("QtEmbCompra"), 1},
        {QStringLiteral("Situacao"), QStringLiteral("DISPONIVEL")},
        {QStringLiteral("NatReceita"), QStringLiteral("999")},
        {QStringLiteral("UndMedCENFOP"), QStringLiteral("29")},
        {QStringLiteral("UndMedDIEF"), QStringLiteral("08")},
        {QStringLiteral("CodProdBalanca"), 0},
        {QStringLiteral("TWnSerie"), QStringLiteral("01")},
        {QStringLiteral("TWcilin"), QStringLiteral("00")},
        {QStringLiteral("TWpot"), QStringLiteral("00")},
        {QStringLiteral("TWcCor"), QStringLiteral("01")},
        {QStringLiteral("TWxCor"), QStringLiteral("AMARELA")},
        {QStringLiteral("TWcCorDENATRAN"), QStringLiteral("01")},
        {QStringLiteral("PrazoFonecEntrega"), 15},
        {QStringLiteral("FrequenciaCompra"), 90},
    };
    // Fiscal defaults for the columns the screen does not show; the others are on the record.
    ColumnValues copied;
    // Both entry CST columns for PIS and COFINS take the single CSTPisCofinsEnt value. A NULL
    // value copied from paramgerais is later skipped by save, so that column keeps its table
    // default.
    if (fiscal) {
        auto from = [&fiscal](const char* name) { return fiscal->value(QString::fromLatin1(name)); };
        copied = {
            {QStringLiteral("cstEnt"), from("cstEnt")},
            {QStringLiteral("CSTIPIEnt"), from("CSTIPIEnt")},
            {QStringLiteral("CSTPisEnt"), from("CSTPisCofinsEnt")},
            {QStringLiteral("CSTCofinsEnt"), from("CSTPisCofinsEnt")},
            {QStringLiteral("TributECF"), from("TributECF")},
            {QStringLiteral("CFOPVenda"), from("CFOPVendaProd")},
            {QStringLiteral("CFOPEntrada"), from("CFOPCompraProd")},
        };
    }

    // Names are lower-cased so that the check against SHOW COLUMNS output is case-insensitive.
    QSet<QString> assigned = onScreen;
    for (const auto& [name, value] : named)
        assigned.insert(name.toLower());
    for (const auto& [name, value] : copied)
        assigned.insert(name.toLower());

    ColumnValues out;
    // Costs, taxes, commissions and weights are the fractional columns; codes and counts keep
    // their table defaults, and so does the printer, which a new product leaves unchosen.
    for (const Column& c : productColumns()) {
        // Example: punit is on the screen and so is not zeroed here, while a fractional column the
        // screen never shows and nothing else assigns gets 0.0. auto_increment columns are never
        // given a value.
        if (c.fractional && !c.generated && !assigned.contains(c.name.toLower()))
            out.emplace_back(c.name, 0.0);
    }
    // named goes in before copied, and each goes in only where this installation's table has the
    // column.
    for (const ColumnValues* list : std::initializer_list<const ColumnValues*>{&named, &copied})
        for (const auto& [name, value] : *list)
            if (hasColumn(name)) out.emplace_back(name, value);
    return out;
}

// If paramgerais cannot be read for any reason other than a lost connection, fiscal stays empty;
// the product is then built without fiscal defaults and copied stays empty in startValues.
Product ProductCatalog::newProduct()
{
    std::optional<Row> fiscal;
    try {
        fiscal = m_db.first(QStringLiteral("select * FROM paramgerais;"));
    } catch (const DbError& e) {
        if (e.isConnectionLost()) throw;
    }
    Product p;
    // This may return a reserved code, the highest code plus one unreserved, or null when even
    // that could not be read.
    p.code = reserveCode();
    p.unit = QStringLiteral("UN");
    p.pizza = QStringLiteral("N");
    p.type = QStringLiteral("S");
    p.withdrawn = QStringLiteral("N");
    p.rawMaterial = QStringLiteral("N");
    p.sendToScale = QStringLiteral("N");
    // The registration date comes from the server's clock, not the workstation's.
    const auto today = m_db.first(QStringLiteral("select current_date as hoje"));
    p.registered = today ? today->date(QStringLiteral("hoje")) : QDate();
    if (fiscal) {
        p.cstIcms = fiscal->text(QStringLiteral("CST"));
        p.cstIpi = fiscal->text(QStringLiteral("CSTIPISai"));
        // PIS and COFINS both start from the single CSTPisCofinsSai parameter.
        p.cstCofins = fiscal->text(QStringLiteral("CSTPisCofinsSai"));
        p.cstPis = fiscal->text(QStringLiteral("CSTPisCofinsSai"));
        p.cfopPdv = fiscal->text(QStringLiteral("CFOPVendaPDV"));
    }
    // Every column the record itself writes counts as on screen, so startValues never gives any of
    // them a second value.
    QSet<QString> onScreen;
    for (const auto& [name, value] : p.columns())
        onScreen.insert(name.toLower());
    p.startValues = startValues(fiscal, onScreen);
    return p;
}

// With no original the product is inserted; otherwise only the columns that differ from original
// are updated. The returned code is the one the product was saved under.
qint64 ProductCatalog::save(const Product& product, const Product* original)
{
    const ColumnValues now = product.columns();
    if (!original) {
        QStringList names;
        QStringList marks;
        QVariantList binds;
        QSet<QString> written;
        // The first value given for a name wins, compared case-insensitively, so the record's own
        // columns take precedence over startValues. Names are quoted with backquotes, and any
        // backquote inside a name is doubled.
        auto add = [&](const QString& name, const QVariant& value) {
            // A value never set leaves the column to its table default.
            if (value.isNull() || written.contains(name.toLower())) return;
            written.insert(name.toLower());
            names << QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) +
                         QLatin1Char('`');
            marks << QStringLiteral("?");
            binds << value;
        };
        for (const auto& [name, value] : now)
            add(name, value);
        for (const auto& [name, value] : product.startValues)
            add(name, value);
        const QString sql = QStringLiteral("insert into cadprod (%1) values (%2)")
                                .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QVariant code = product.code;
        qint64 key = 0;
        // A retry happens only for a duplicate key on the code this catalog had reserved, with a
        // new code reserved each time. Attempts run from 0 to 3, so the insert runs at most four
        // times before the error is rethrown.
        for (int attempt = 0;; ++attempt) {
            try {
                key = m_db.insert(sql, binds);
                break;
            } catch (const DbError& e) {
                const bool proposed = m_reserved && !code.isNull() && code.toLongLong() == *m_reserved;
                if (!proposed || e.code() != kDuplicateKey || attempt >= 3) throw;
                // The proposed code went to a client that reserves nothing: the next free one is
                // as good, and the window shows the code the product was saved under.
                code = reserveCode();
                if (code.isNull()) throw;
                // A proposed code is never null, so add kept it as the first column, and the new
                // code replaces it in place.
                binds[0] = code; // codprod leads the columns
            }
        }
        // The insert went through, so the lock is no longer needed to keep other workstations off
        // this code.
        releaseCode();
        // With no code proposed, the key the insert returns is the code the database assigned.
        return code.isNull() ? key : code.toLongLong();
    }

    // Only what the user changed is written, so stock moved meanwhile by another workstation and
    // prices with more decimals than the screen shows stay as they are.
    const ColumnValues before = original->columns();
    QStringList sets;
    QVariantList binds;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].second == before[i].second) continue;
        sets << now[i].first + QStringLiteral("=?");
        binds << now[i].second;
    }
    // A code changed on screen is among the changed columns and is written, while the where clause
    // uses the original code. Example: original 10, screen 12 gives "set codprod=? … where
    // codprod=?" with 12 and 10, and returns 12.
    const qint64 code = product.code.isNull() ? original->code.toLongLong() : product.code.toLongLong();
    // When nothing differs, no statement runs and the code is returned as is.
    if (sets.isEmpty()) return code;
    binds << original->code;
    m_db.exec(QStringLiteral("update cadprod set %1 where codprod=?").arg(sets.join(QStringLiteral(", "))),
              binds);
    return code;
}

// A null code inserts a new section and returns its key; any other code renames that section.
// Either way the name is stored in capitals.
qint64 ProductCatalog::saveSection(const QVariant& code, const QString& name)
{
    if (code.isNull())
        return m_db.insert(QStringLiteral("insert into cadsecao (secao) values (?)"), {name.toUpper()});
    m_db.exec(QStringLiteral("update cadsecao set secao=? where codsecao=?"), {name.toUpper(), code});
    return code.toLongLong();
}

// Each line is a product used by the given product, taken through cadcomposicao.codproduso and
// named by that product's own description, with the quantity and the composition row's key.
std::vector<RecipeLine> ProductCatalog::recipe(const QString& productCode)
{
    // Only digits reach the statement; a product without a code asks for code 00000000000.
    const QString sql =
        QStringLiteral("select  cadprod.codprod, cadprod.descricao, cadcomposicao.codproduso, "
                       "cadcomposicao.codcompo, cadcomposicao.qtde from cadprod, cadcomposicao where "
                       "cadcomposicao.codproduso= cadprod.codprod and cadcomposicao.codprodvenda=") +
        text::digitsOnly(productCode) + QStringLiteral(" order by cadprod.descricao");
    std::vector<RecipeLine> out;
    for (const Row& r : m_db.select(sql))
        out.push_back({r.integer(QStringLiteral("codcompo")), r.integer(QStringLiteral("codproduso")),
                       r.text(QStringLiteral("descricao")), r.number(QStringLiteral("qtde"))});
    return out;
}

} // namespace vb
