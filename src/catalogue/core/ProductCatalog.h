#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <array>
#include <optional>
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vb {

using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// One cadprod row as the product register shows and writes it. Flags keep the text the database
// holds, so a product is only rewritten where the user changed something.
struct Product {
    QVariant code; // codprod; null until one is proposed or typed
    QString description;
    QString unit;
    QString reference;
    Money price;    // punit
    Money priceApp; // punitAPP
    // PEQUENA, MÉDIA, GRANDE, FAMÍLIA: punitp, punitm, punitg, punitgg and their APP twins.
    std::array<Money, 4> sizePrices{};
    std::array<Money, 4> sizePricesApp{};
    double minSaleQuantity = 0; // QtMinVenda
    double minimumStock = 0;    // estoqueminimo
    double stock = 0;           // qtestoque
    qint64 section = 0;         // codsecao, 0 = none
    QVariant printer;           // CodImpressora; null when none was ever chosen
    QString pizza = QStringLiteral("N");
    QString withdrawn = QStringLiteral("N");   // Excluido
    QString sendToScale = QStringLiteral("N"); // EnviaBalanca
    QString type = QStringLiteral("S");        // revenda: S PRODUTO, N SERVIÇO, C COMPOSTO
    QString rawMaterial = QStringLiteral("N"); // materiaprima
    QString cfopPdv;                           // CFOPVendaPDV
    QString ncm;                               // NomenclaturaMercosul
    QString cstIcms;                           // cst
    QString cstIpi;                            // CSTIPISai
    QString cstPis;                            // CSTPisSai
    QString cstCofins;                         // CSTCofinsSai
    QDate registered;                          // dtcadastro
    // Columns beyond the screen's that a new product starts with, in the order they are set.
    ColumnValues startValues;

    static bool isSet(const QString& flag) { return flag.trimmed() == QLatin1String("S"); }
    bool isPizza() const { return isSet(pizza); }
    bool isWithdrawn() const { return isSet(withdrawn); }
    bool isComposite() const { return type.trimmed() == QLatin1String("C"); }

    static Product fromRow(const Row& row);
    // The screen's columns with the values written for them; texts in capitals.
    ColumnValues columns() const;
};

struct NamedCode {
    qint64 code = 0;
    QString name;
};

struct RecipeLine {
    qint64 entry = 0;      // cadcomposicao.codcompo
    qint64 ingredient = 0; // codproduso
    QString description;
    double quantity = 0;
};

// The product register's statements: the schema it makes sure of, the lists it offers, the product
// list and search, new-product defaults and saving products and sections.
class ProductCatalog {
public:
    explicit ProductCatalog(Database& db)
        : m_db(db)
    {}
    ~ProductCatalog();
    ProductCatalog(const ProductCatalog&) = delete;
    ProductCatalog& operator=(const ProductCatalog&) = delete;

    // Recipe tables, their stock triggers and the stock triggers of order lines, each statement on
    // its own so one that already ran does not stop the rest; then products without a type become
    // stock-kept goods (that one must succeed).
    void prepare();

    // code/name lists: CFOP sales codes and NCM goods codes.
    std::vector<NamedCode> cfops();
    std::vector<std::pair<QString, QString>> ncms();
    // All sections by name, for the record.
    std::vector<NamedCode> sections();
    // "<< TODAS >>" (0), then the sections with a name, for the search.
    std::vector<NamedCode> sectionFilter();
    // "<< NENHUMA >>" (0), then the printers by name.
    std::vector<NamedCode> printers();

    // Products whose description contains text (every product when it is empty), of one section when
    // section > 0, by description.
    std::vector<Product> search(const QString& text = {}, qint64 section = 0);
    std::optional<Product> find(qint64 code);
    // The highest code plus one; 1 for an empty table; null when the table cannot be read.
    QVariant nextCode();
    // The code proposed to a new product, kept for this workstation until the product is saved or
    // given up, so that another workstation pressing "Novo" meanwhile is proposed the next one.
    // The server forgets the reservation with the connection. Null when the table cannot be read.
    QVariant reserveCode();
    // Lets the reserved code go: the new product was given up.
    void releaseCode();
    // A new, unsaved product with the register's defaults and a reserved code.
    Product newProduct();
    // Writes product: an insert when original is null, otherwise an update of the columns that
    // differ from original, found by original's code. Returns the product's code. A new product
    // that keeps its reserved code and finds it taken (by a client that reserves nothing) is
    // saved under the next free code; a code typed by hand is written as typed or refused.
    qint64 save(const Product& product, const Product* original);

    // Inserts a section when code is null, renames it otherwise. Returns its code.
    qint64 saveSection(const QVariant& code, const QString& name);

    // The ingredients of a product's recipe; the code is reduced to its digits first.
    std::vector<RecipeLine> recipe(const QString& productCode);

    // Whether the installation's cadprod has the column (letter case ignored).
    bool hasColumn(const QString& name);

private:
    struct Column {
        QString name;
        bool fractional = false;
        bool generated = false; // auto-increment
    };
    const std::vector<Column>& productColumns();
    ColumnValues startValues(const std::optional<Row>& fiscal, const QSet<QString>& onScreen);

    Database& m_db;
    std::optional<qint64> m_reserved;
    std::optional<std::vector<Column>> m_columns;
    QSet<QString> m_columnNames;
};

} // namespace vb
