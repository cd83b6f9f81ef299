#pragma once

#include <map>
#include <QGroupBox>

class QLabel;

namespace vb {

class Database;
struct CashPanel;

// The totals of the open cash on the summary page, by kind of account, by payment method and of
// the drawer's movements; computed when asked, "0,00" until then.
class CashResultsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CashResultsPanel(Database& db, QWidget* parent = nullptr);

    void refresh();
    // The figure under a caption ("MESAS", "TOTAL GERAL").
    QString figure(const QString& caption) const;

private:
    void show(const CashPanel& panel);

    Database& m_db;
    std::map<QString, QLabel*> m_figures;
};

} // namespace vb
