#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/Complements.h"
#include "service/ui/ServiceWindows.h"

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vb {

// "COMPLEMENTOS": the extras of one line of an account, or of a whole pizza, added from what the
// line's section offers and withdrawn again. The opener has already found that the section offers
// some; the window only adds, withdraws, totals and closes.
class TfrmComplemento : public TfrmModelo {
    Q_OBJECT
public:
    TfrmComplemento(Database& db, const ComplementHandOver& handOver,
                    std::vector<Complements::Offered> offered, QWidget* parent = nullptr);

    // "       Adicionar": the offered row chosen.
    void addChosen();
    // "F4 - Cancelar Item".
    void withdrawChecked();
    // "F2 - Marcar Todos", "F3 - Desmarcar Todos".
    void checkAll(bool checked);
    // Esc, "ESC - Fechar".
    void closeWindow();
    // Reads the chosen list again and shows it with its total.
    void reload();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum ChosenColumn { ColKey = 0, ColX = 1, ColName = 2, ColValue = 3 };

    void build(const ComplementHandOver& handOver);
    std::vector<qint64> shownKeys() const;

    Complements m_complements;
    std::vector<Complements::Offered> m_offered;
    std::vector<Complements::Chosen> m_chosen;
    bool m_isPizza;
    bool m_closing = false;

    QLabel* m_account;
    QLabel* m_code;
    QLabel* m_product;
    QLabel* m_total;
    QPlainTextEdit* m_flavours;
    QTableWidget* m_offeredGrid;
    QTableWidget* m_chosenGrid;
    QPushButton* m_add;
};

} // namespace vb
