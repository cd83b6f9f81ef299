#pragma once

#include "foundation/ui/TfrmModelo.h"
#include "service/core/ComandaJoin.h"
#include "service/ui/ServiceWindows.h"

#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace vb {

// "UNIR COMANDAS": the comandas typed in are listed with what each holds; F5 moves all of them
// onto the first of the list, which the main panel then shows.
class TfrmUnirComandas : public TfrmModelo {
    Q_OBJECT
public:
    TfrmUnirComandas(Database& db, const JoinHandOver& handOver, QWidget* parent = nullptr);

    // Enter in the number field.
    void addComanda();
    void checkAll(bool checked);
    // F4: the ticked comandas leave the list.
    void removeChecked();
    // F5.
    void joinAll();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    struct Listed {
        qint64 comanda = 0;
        Money value;
    };
    void rebuild();
    void addTyped(qint64 number);

    Database& m_db;
    JoinHandOver m_handOver;
    ComandaJoin m_join;
    QString m_searchField;
    std::vector<Listed> m_list;

    QTableWidget* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_value = nullptr;
    QLineEdit* m_edit = nullptr;
};

} // namespace vb
