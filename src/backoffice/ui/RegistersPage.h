#pragma once

#include <functional>
#include <QWidget>

class QPushButton;

namespace vb {

class Database;

// "CADASTROS" of the "CAIXA | DIVERSOS" tab: one button per register window.
class RegistersPage : public QWidget {
    Q_OBJECT
public:
    // What a button opens. A register with no opener has its button and nothing behind it yet.
    using Opener = std::function<void(QWidget* parent, Database& db)>;
    struct Register {
        const char* caption;
        const char* objectName;
        Opener open;
        // Registers are refused to waiters and the main window's map waits behind them; a panel
        // that floats over the page opens as it is.
        bool modal = true;
    };

    RegistersPage(Database& db, QWidget* parent = nullptr);

private:
    QPushButton* add(const Register& r, int index);

    Database& m_db;
};

} // namespace vb
