#pragma once

#include "catalogue/core/ProductCatalog.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace vb {

// The product register: the record on the left, the search list on the right, the sections below
// it. While a product or a section is being written nothing else can be chosen and the window
// cannot be left, so a half-typed record is never silently dropped.
class TfrmCadProd : public TfrmModelo {
    Q_OBJECT
public:
    enum class State { Browsing, Inserting, Editing };

    explicit TfrmCadProd(Database& db, QWidget* parent = nullptr);

    State state() const { return m_state; }
    State sectionState() const { return m_sectionState; }
    // Re-reads the list with the typed text and the chosen section.
    void search();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    // The record's column, one group box after another.
    QWidget* buildRecord();
    QGroupBox* buildProductBox();
    QGroupBox* buildPriceBox(QWidget* parent);
    QGroupBox* buildPizzaPriceBox(QWidget* parent);
    QGroupBox* buildTypeBox();
    QGroupBox* buildType2Box();
    QGroupBox* buildRecipeBox();
    QWidget* buildFiscal();
    QWidget* buildSearch();
    QWidget* buildSectionPanel();

    void fillLists();
    void fillSectionCombos();
    void showProducts(const std::optional<qint64>& select);
    void showRecord(const Product& p);
    Product readRecord(const Product& base) const;
    const Product* current() const;
    void currentRowChanged();
    void showRecipe(const QString& code);
    void openRecipeWindow();
    void updatePriceFields();
    void updateButtons();
    void startEditing();
    void newProduct();
    void saveProduct();
    void cancelProduct();
    void showCodeEditor();

    void listSections(const std::optional<qint64>& select);
    void currentSectionChanged();
    void startSectionEditing();
    void newSection();
    void saveSection();
    void cancelSection();
    void updateSectionButtons();

    // Typing, choosing or ticking in any record control starts editing the product.
    void watch(QLineEdit* edit);
    void watch(QComboBox* combo);
    void watch(QAbstractButton* button);

    Database& m_db;
    ProductCatalog m_catalog;
    State m_state = State::Browsing;
    std::vector<Product> m_products;
    int m_current = -1;
    std::optional<Product> m_draft; // the new product while inserting
    bool m_showing = false;

    State m_sectionState = State::Browsing;
    std::vector<NamedCode> m_sections;

    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtCodigo = nullptr;
    QLineEdit* m_edtDescricao = nullptr;
    QLineEdit* m_edtUnd = nullptr;
    QLineEdit* m_edtReferencia = nullptr;
    QWidget* m_pnPreco = nullptr;
    QLineEdit* m_edtPreco = nullptr;
    QLineEdit* m_edtPrecoApp = nullptr;
    QLineEdit* m_edtQtMinVenda = nullptr;
    QLineEdit* m_edtEstoqueMinimo = nullptr;
    QLineEdit* m_edtEstoque = nullptr;
    QComboBox* m_cbSecao = nullptr;
    QComboBox* m_cbImpressora = nullptr;
    QLabel* m_lblCodImpressora = nullptr;
    QCheckBox* m_chkPizza = nullptr;
    QCheckBox* m_chkExcluido = nullptr;
    QCheckBox* m_chkEnviaBalanca = nullptr;
    QButtonGroup* m_tipo = nullptr;
    QButtonGroup* m_tipo2 = nullptr;
    QGroupBox* m_gbPrecosPizza = nullptr;
    QLineEdit* m_edtTamanho[4] = {};
    QLineEdit* m_edtTamanhoApp[4] = {};
    QTableWidget* m_gridComposicao = nullptr;
    QWidget* m_pnRegistro = nullptr;

    QTabWidget* m_pcFiscal = nullptr;
    QLineEdit* m_edtCfop = nullptr;
    QComboBox* m_cbCfop = nullptr;
    QLineEdit* m_edtNcm = nullptr;
    QComboBox* m_cbNcm = nullptr;
    QComboBox* m_cbCstIcms = nullptr;
    QComboBox* m_cbCstIpi = nullptr;
    QComboBox* m_cbCstPis = nullptr;
    QComboBox* m_cbCstCofins = nullptr;

    QLineEdit* m_edtLocalizar = nullptr;
    QComboBox* m_cbFiltroSecao = nullptr;
    QTableWidget* m_gridProdutos = nullptr;

    QLineEdit* m_edtSecao = nullptr;
    QTableWidget* m_gridSecoes = nullptr;
    QPushButton* m_btnNovaSecao = nullptr;
    QPushButton* m_btnSalvarSecao = nullptr;
    QPushButton* m_btnCancelarSecao = nullptr;

    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
    QPushButton* m_btnComposicao = nullptr;
    QPushButton* m_btnCombos = nullptr;
};

} // namespace vb
