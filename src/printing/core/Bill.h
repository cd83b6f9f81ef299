#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "printing/core/PrintSettings.h"

#include <QDateTime>
#include <QStringList>

namespace vb {

// A printout composed twice: the tagged lines for the receipt printer and a plain-text copy for
// the screen.
struct Printout {
    QStringList printer;
    QStringList plain;
};

// Layout rules every printout follows, W being the print width in columns.
namespace layout {
// Label, dots, value: exactly W characters when they fit.
QString valueLine(const QString& label, Money value, int width);
QString centred(const QString& text, int width);
QString rule(int width);
} // namespace layout

// "COMANDA ELETRONICA": the customer's statement of an account.
class Bill {
public:
    explicit Bill(Database& db)
        : m_db(db)
    {}

    struct Input {
        AccountRef account;
        QString waiterCode;   // current waiter
        QString userEmployee; // employee code of the logged-in user
        QString searchField = QStringLiteral("CODPROD");
    };

    // Brings the order's sums and times up to date before the bill is printed from the panel.
    void prepare(qint64 order);
    Printout compose(const Input& input, int width, const QDateTime& now);
    // At the width the parameters set, read in the same trip and left in `settings`.
    Printout compose(const Input& input, PrintSettings& settings, const QDateTime& now);

private:
    Printout compose(const Input& input, int width, PrintSettings* settings, const QDateTime& now);

    Database& m_db;
};

} // namespace vb
