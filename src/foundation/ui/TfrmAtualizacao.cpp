/*
 * Shows a progress window that cannot be closed while the start's schema upgrade runs on a worker
 * thread. upgrade() builds the window on its own stack and starts a QThread that runs
 * SchemaUpgrade::createSchemaAlone. It then runs a local event loop until that thread finishes, so
 * the window keeps repainting. Progress reaches showStep only through queued calls, so the widgets
 * are touched only on the GUI thread. An exception from the upgrade is caught in the worker and
 * rethrown to the caller after the thread has ended and been deleted.
 */
#include "foundation/ui/TfrmAtualizacao.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/ui/Controls.h"

#include <exception>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace vb {

// The window flags leave only a title bar, with no close buttons. Together with closeEvent and the
// empty reject, this keeps the window up until upgrade() returns.
TfrmAtualizacao::TfrmAtualizacao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAtualizacao"));
    setWindowTitle(QStringLiteral("VELTRO - BRASA"));
    // Application-modal, so no other window takes input while the database is being changed.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    QLabel* title = caption(QStringLiteral("Atualizando o banco de dados…"), this, 14);
    title->setObjectName(QStringLiteral("lblAtualizando"));
    m_step = caption(QString(), this, 11);
    m_step->setObjectName(QStringLiteral("lblEtapa"));
    m_step->setAccessibleDescription(QStringLiteral("Etapa da atualização"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbAtualizacao"));
    m_bar->setAccessibleName(QStringLiteral("Progresso da atualização"));
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(420);
    auto* hint =
        caption(QStringLiteral("Não desligue o computador. O programa abre sozinho ao terminar."), this);
    hint->setObjectName(QStringLiteral("lblAviso"));
    layout->addWidget(title);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    layout->addWidget(hint);
}

void TfrmAtualizacao::showStep(int step, int steps)
{
    // A step count of zero or less means another workstation is upgrading. A (0, 0) range turns
    // the bar into a busy indicator with no value.
    if (steps <= 0) {
        m_step->setText(QStringLiteral("Outra estação está atualizando o banco de dados. Aguarde…"));
        m_bar->setRange(0, 0);
    } else {
        m_step->setText(QStringLiteral("Etapa %1 de %2").arg(step).arg(steps));
        m_bar->setRange(0, steps);
        // The bar counts the steps already finished: while step 3 of 5 runs it shows 2 of 5, and
        // the last step still shows 4 of 5.
        m_bar->setValue(step - 1);
    }
    // The window first appears with the first progress report, so an upgrade that reports nothing
    // never shows it.
    if (!isVisible()) show();
}

void TfrmAtualizacao::closeEvent(QCloseEvent* event)
{
    // Ignored so that neither the window system nor Alt+F4 can close the window mid-upgrade.
    event->ignore();
}

void TfrmAtualizacao::upgrade(const Database& db)
{
    TfrmAtualizacao window;
    TfrmAtualizacao* shown = &window;
    // Written only by the worker and read only after wait(), so the two threads never touch it at
    // once.
    std::exception_ptr failure;
    // The window outlives the thread; steps told after the end are dropped with it.
    QThread* worker = QThread::create([&db, &failure, shown] {
        try {
            SchemaUpgrade::createSchemaAlone(db, [shown](int step, int steps) {
                // A queued invocation posts the call to the window's GUI thread instead of running
                // showStep on the worker.
                QMetaObject::invokeMethod(
                    shown, [shown, step, steps] { shown->showStep(step, steps); }, Qt::QueuedConnection);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    // Connected before start(), so a thread that ends at once still quits the loop once exec()
    // begins.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Spinning here delivers the queued showStep calls and paint events while the worker is
    // blocked inside a long statement.
    loop.exec();
    // finished can be emitted just before the thread truly stops, so the thread is joined before
    // it is deleted.
    worker->wait();
    delete worker;
    // Rethrown on the caller's thread, after cleanup, so the caller sees the upgrade's own
    // exception.
    if (failure) std::rethrow_exception(failure);
}

} // namespace vb
