/*
 * Builds the registers page as a three-column grid of buttons, one per entry of a fixed table,
 * each wired to the window it opens. Modal entries pass the waiter check, pause the main timers
 * and run guarded with the top-level window as parent. The printer setup instead calls the
 * function that attachPrinterSetup returned for this page, with no check or pause.
 */
#include "backoffice/ui/RegistersPage.h"

#include "backoffice/ui/BackofficeWindows.h"
#include "backoffice/ui/PayablesWindows.h"
#include "catalogue/ui/CatalogueWindows.h"
#include "devices/ui/DevicesWindows.h"
#include "foundation/core/LoginService.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QPushButton>

namespace vb {

namespace {
constexpr int kColumns = 3;
} // namespace

RegistersPage::RegistersPage(Database& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("tsCadastros"));
    auto* grid = new QGridLayout(this);
    const std::function<void()> printerSetup = attachPrinterSetup(this);
    // Adding a register is adding its row here.
    const Register registers[] = {
        {"Produtos", "btnProdutos", &openProductRegister},
        {"Precificação", "btnPrecificacao", &openPricing},
        {"Complementos", "btnComplementos", &openComplementRegister},
        {"Produtos Padrão das Comandas", "btnProdutosPadrao", &openDefaultProducts},
        {"Funcionários", "btnFuncionarios", &openStaffRegister},
        {"Usuários e Senhas", "btnUsuarios", &openUserRegister},
        {"Dados da Empresa", "btnEmpresa", &openCompanyRegister},
        {"Parâmetros", "btnParametros", &openParameters},
        {"Forma de Pagamento", "btnFormaPagamento", &openPaymentMethods},
        {"Lançamento de Contas a Pagar", "btnLancContasPagar", &openPayables},
        {"Configuração da Impressora", "AdvGlowButton133",
         [printerSetup](QWidget*, Database&) { printerSetup(); }, false},
    };
    int i = 0;
    for (const Register& r : registers)
        add(r, i++);
    // Eleven entries fill rows 0 to 3, so i ends at 11 and row 11/3+1 = 4, the empty row below
    // them, takes the spare height and keeps the buttons at the top.
    grid->setRowStretch(i / kColumns + 1, 1);
}

QPushButton* RegistersPage::add(const Register& r, int index)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    QPushButton* b = actionButton(QString::fromUtf8(r.caption), QString::fromLatin1(r.objectName), this);
    b->setMinimumHeight(44);
    // Row-major placement: index 4, for example, lands on row 1, column 1.
    grid->addWidget(b, index / kColumns, index % kColumns);
    // Without an opener, the button is placed but left unconnected.
    if (!r.open) return b;
    connect(b, &QPushButton::clicked, this, [this, open = r.open, modal = r.modal] {
        if (!modal) {
            open(this, m_db);
            return;
        }
        if (waiterRefused()) return;
        MainTimersPause pause;
        guarded([this, &open] { open(window(), m_db); });
    });
    return b;
}

} // namespace vb
