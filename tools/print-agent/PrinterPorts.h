#pragma once

#include "platform/posprinter/PosPrinter.h"

#include <memory>
#include <QString>

namespace vb::agent {

// Whatever can write one row of the printer register chooses where the agent writes, and the
// agent runs on the server: a port is used only when it can be a printer. Accepted are
// network printers ("tcp://"), printer and serial devices under /dev, system print queues,
// and files inside the one folder the agent's own settings name (for printing into files).
class PrinterPorts {
public:
    // The folder must be absolute; empty: no file is ever a port.
    explicit PrinterPorts(QString fileFolder = {});

    struct Check {
        // What to open: the port itself, or for a file its full path with every link resolved.
        QString open;
        // Why the port is refused; empty when it is accepted.
        QString refusal;
        bool accepted() const { return refusal.isEmpty(); }
    };
    Check check(const QString& port) const;

private:
    Check device(const QString& path) const;
    Check file(const QString& path) const;

    QString m_folder;
};

// The port of an accepted file: appended to, created if missing, and never through a link put in
// its place after it was checked.
std::unique_ptr<vb::pos::Port> openFolderFile(const QString& path);

} // namespace vb::agent
