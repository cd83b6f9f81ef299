#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/SystemLog.h"
#include "foundation/ui/TfrmModelo.h"

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QPushButton;

namespace vb {

// Lists the cancellations of whole accounts, newest first, filtered by order number.
class TfrmLogSistema : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmLogSistema(Database& db, QWidget* parent = nullptr);

    void listLog(const QString& filter);

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void showSelected();

    Database& m_db;
    std::vector<LogEntry> m_rows;
    QLineEdit* m_filter;
    QTableWidget* m_grid;
    QPlainTextEdit* m_log;
    QPushButton* m_close;
};

} // namespace vb
