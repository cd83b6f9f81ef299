#pragma once

#include "platform/posprinter/PosPrinter.h"

#include <optional>
#include <QString>

namespace vb::agent {

// What the print agent reads from its own settings file, "veltro-print-agent.ini" beside its
// executable (else in the fall-back folder), section [Agente]. Every key may be missing.
struct AgentSettings {
    int pollIntervalMs = 1000;
    vb::pos::Model model = vb::pos::Model::EscPosEpson;
    vb::pos::CodePage codePage = vb::pos::CodePage::CP850;
    // Width of a printer whose cadimpressoras.QtColunasImpressao is 0.
    int defaultColumns = 48;
    // Port of the printer for items whose product and section name none; empty: such items are
    // not printed anywhere.
    QString defaultPrinterPort;
    // The only folder a port may name a file in (ports that print into files); relative names
    // are beside the executable. Empty here: no file is a port; the executable makes it
    // "tickets" in the fall-back folder when the settings name none.
    QString fileFolder;
    // Serial settings for "serial:" ports, in the printer layer's own text form.
    QString serialParams;
    int linesToFeed = 3;
    bool cutPaper = true;
    QString logFile;
    // The log file is moved to "<name>.1" (replacing the one before) when it reaches this size,
    // so it never takes more than twice this much disk.
    int logMaxKB = 2048;
    // What went to a printer and is not yet marked in the queue; empty: kept in memory only.
    // Relative names are beside the executable, like the log.
    QString pendingFile;
    // Network and serial printers of ESC/POS models are asked for their status before a job
    // and after each ticket; one that reports paper out, cover open or an error keeps its
    // tickets waiting. A printer that does not answer within statusTimeoutMs prints as before.
    bool askStatus = true;
    int statusTimeoutMs = 500;
    // A printer that does not answer a connection within this time, or takes nothing for this
    // long while a ticket is being sent, is treated as down.
    int connectTimeoutMs = 3000;
    int writeTimeoutMs = 5000;
    // Back-off of a failing printer: the first wait, doubled after every further failure.
    int retryFirstMs = 2000;
    int retryMaxMs = 60000;

    static inline const QString fileName = QStringLiteral("veltro-print-agent.ini");
    static inline const QString defaultPendingFile = QStringLiteral("veltro-print-agent.pendentes");
    static inline const QString defaultFileFolder = QStringLiteral("tickets");
    static AgentSettings load(const QString& path);
};

// "pc850", "850", "PC850" or the index in the receipt printer's code-page list ("2").
std::optional<vb::pos::CodePage> codePageFrom(const QString& text);

} // namespace vb::agent
