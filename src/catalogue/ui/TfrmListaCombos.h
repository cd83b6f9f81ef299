#pragma once

#include "catalogue/core/ComboDefinitions.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace vb {

// The combos, the way into their header ("Novo / Editar") and, by Enter or a double-click, into
// their items and steps.
class TfrmListaCombos : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmListaCombos(Database& db, QWidget* parent = nullptr);

    // Re-reads the list, keeping `key` (else the current combo) current where it is still listed.
    void reload(std::optional<qint64> key = std::nullopt);

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    const Combo* current() const;
    void editHeader();
    void openItems();

    Database& m_db;
    ComboDefinitions m_definitions;
    std::vector<Combo> m_combos;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_chkAtivos = nullptr;
    QPushButton* m_btnNovoEditar = nullptr;
    QPushButton* m_btnAtualizar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
