#pragma once

#include "foundation/ui/TfrmModelo.h"

#include <functional>
#include <optional>
#include <QStringList>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace vb {

class Database;

// A search over a register: typing filters the list; Enter or a double-click chooses the row and
// closes; Esc closes without a choice.
class TfrmPesquisaCadastro : public TfrmModelo {
    Q_OBJECT
public:
    struct Found {
        qint64 code = 0;
        QStringList cells;
    };
    using Search = std::function<std::vector<Found>(const QString& typed)>;

    TfrmPesquisaCadastro(const QString& title, const QString& prompt, const QStringList& headers,
                         Search search, QWidget* parent = nullptr);

    // The code chosen, or nothing when the window was closed without one.
    std::optional<qint64> choose();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void refill();
    void pick();

    Search m_search;
    std::vector<Found> m_found;
    std::optional<qint64> m_chosen;
    QLineEdit* m_edtPesquisa = nullptr;
    QTableWidget* m_grid = nullptr;
};

// "PROCURA FORNECEDOR" and "PROCURA CONTA GERENCIAL".
class TfrmPesquisaFornecedores : public TfrmPesquisaCadastro {
    Q_OBJECT
public:
    TfrmPesquisaFornecedores(Database& db, QWidget* parent = nullptr);
};

class TfrmPesquisaContaGerencial : public TfrmPesquisaCadastro {
    Q_OBJECT
public:
    TfrmPesquisaContaGerencial(Database& db, QWidget* parent = nullptr);
};

} // namespace vb
