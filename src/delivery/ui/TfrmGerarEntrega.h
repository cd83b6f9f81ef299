#pragma once

#include "delivery/core/DispatchBatch.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vb {

// "Montagem de Entrega": a courier's run put together from the orders waiting for one. The run
// is written as soon as it is started, so it has its number; orders go in and out of it one by
// one, and the courier leaves when the window is closed.
class TfrmGerarEntrega : public TfrmModelo {
    Q_OBJECT
public:
    // `kind`: delivery or app orders, as the run is written.
    TfrmGerarEntrega(Database& db, AccountKind kind, QWidget* parent = nullptr);

    enum class State { Browsing, Inserting, Editing };
    State state() const { return m_state; }
    qint64 batch() const { return m_batch; }

    // "Gerar Entrega".
    void generate();
    // "Adicionar [F2]": the selected waiting order.
    void addSelected();
    // "   Retirar [F3]": the selected order of the run.
    void takeOutSelected();
    // "Salvar".
    void save();
    // "Cancelar".
    void cancelBatch();
    // "Atualiza Lista [F5]".
    void refresh();
    // "Imprimir Entrega".
    void printList();
    // "Sair [ESC]".
    void leave();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout();
    QWidget* listPanel(const QString& title, const QString& grid, const QString& suffix, QTableWidget*& table,
                       std::vector<QLabel*>& totals);
    void fill(QTableWidget* grid, const std::vector<DispatchOrder>& orders,
              const std::vector<QLabel*>& totals);
    void setState(State state);
    // Buttons as the state allows them; `saved` is a run whose courier and orders are written.
    void enableFor(bool editing, bool saved);
    qint64 courier() const;
    // The order on the grid's current row, or 0.
    static qint64 selected(const QTableWidget* grid, const std::vector<DispatchOrder>& orders);

    DispatchBatch m_dispatch;
    AccountKind m_kind;
    State m_state = State::Browsing;
    qint64 m_batch = 0;
    bool m_saved = false;
    std::vector<DispatchOrder> m_waiting;
    std::vector<DispatchOrder> m_inBatch;

    QLabel* m_lblEntrega = nullptr;
    QLabel* m_lblSituacao = nullptr;
    QComboBox* m_cbEntregador = nullptr;
    QTableWidget* m_gridPendentes = nullptr;
    QTableWidget* m_gridMontados = nullptr;
    std::vector<QLabel*> m_totalsPendentes;
    std::vector<QLabel*> m_totalsMontados;
    QPushButton* m_btnGerarEntrega = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnAdicionar = nullptr;
    QPushButton* m_btnRetirar = nullptr;
    QPushButton* m_btnAtualizar = nullptr;
    QPushButton* m_btnImprimir = nullptr;
    QPushButton* m_btnSair = nullptr;
};

} // namespace vb
