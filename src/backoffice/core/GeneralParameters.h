#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace vb {

// The one row of cadparametros, as the parameters screen edits it.
struct ParameterValues {
    qint64 code = 0;                                // CodParametros; 0 while the table has no row
    qint64 defaultPrinter = 0;                      // ImpressoraPadrao
    QString searchType = QStringLiteral("INTERNO"); // TipoPesquisa
    qint64 deliveryFee = 0;                         // CodTaxa
    double servicePercent = 0;                      // ComissaoGarcon
    int fontSize = 8;                               // TamanhoFonte
    int columns = 48;                               // QtColunasImpressao
    bool blockPayables = false;                     // BloqueioPagamentos
    bool synthetic = false;                         // impSintetico
    bool billAfterSettlement = true;                // ImpContaRecebimento
    qint64 serviceProduct = 0;                      // CodProdTxServico
    // Cover days, Sunday first: CovertDom, CovertSeg ... CovertSab.
    std::array<bool, 7> coverDays{};
    int coverPeople = 2; // QtCovert
    Money coverValue;    // VlCovert
    // The establishment's PIX key and the name and city payers see; empty name and city are the
    // company's.
    QString pixKey;  // PixChave
    QString pixName; // PixNome
    QString pixCity; // PixCidade
};

struct ParameterChoice {
    qint64 code = 0;
    QString name;
    Money value; // a delivery fee's valor
};

// The general parameters, the lists they choose from, and the printers the kitchen tickets go to.
class GeneralParameters {
public:
    // Ranges a saved value must keep to; the printouts and the cover rule divide and count by them.
    static constexpr int kMinColumns = 20, kMaxColumns = 200;
    static constexpr int kMinFont = 4, kMaxFont = 72;
    static constexpr int kMinCoverPeople = 1, kMaxCoverPeople = 100;

    explicit GeneralParameters(Database& db)
        : m_db(db)
    {}

    // Columns that older installations may lack, added before the screen reads the row.
    void prepare();
    ParameterValues values();
    std::vector<ParameterChoice> serviceProducts();
    std::vector<ParameterChoice> printers();
    std::vector<ParameterChoice> deliveryFees();

    static std::optional<QString> refusal(const ParameterValues& v);
    // Writes the row (the first one when the table is empty; its code is then set in `v`).
    void save(ParameterValues& v);

    struct PrinterLists {
        QStringList local;
        QStringList network;
        QStringList added;
    };
    // Adds the installed queues the table does not name yet, local ones first. Products, sections
    // and the default printer point at the codes already there, and the print agent reads their
    // names as its ports: rows already there are never renumbered, renamed or removed.
    PrinterLists addMissingPrinters(const QStringList& installed);
    // A queue shared from another computer is named \\server\queue.
    static bool isNetworkPrinter(const QString& name) { return name.contains(QStringLiteral("\\\\")); }

private:
    Database& m_db;
};

} // namespace vb
