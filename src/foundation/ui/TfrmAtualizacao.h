#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vb {

class Database;

// Shown while the schema upgrade of a start takes more than a moment: building the indexes on a
// long history, or waiting for another workstation that builds them. It cannot be closed; the
// program cannot start before the upgrade ends.
class TfrmAtualizacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAtualizacao(QWidget* parent = nullptr);

    // step from 1 of steps; (0, 0) while another workstation does the upgrade.
    void showStep(int step, int steps);

    // Runs the start's schema upgrade on a connection of its own in another thread, so this
    // window keeps drawing while one statement takes minutes. Rethrows what the upgrade threw.
    static void upgrade(const Database& db);

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_step;
    QProgressBar* m_bar;
};

} // namespace vb
