#pragma once

#include "Files.h"

#include "printing/core/ReceiptPrinter.h"

#include <QTemporaryDir>

namespace vbt {

// The program's receipt printer, set up to write into a file of a temporary folder, so a test
// reads the bytes a real printer would have got (48 columns, code page 850).
class PrinterFile {
public:
    PrinterFile()
    {
        const QString ini = m_dir.filePath("ImpressoraCaixa.ini");
        writeFile(ini,
                  "[PosPrinter]\nModelo=1\nPorta=" + port().toUtf8() + "\nPaginaDeCodigo=2\nColunas=48\n");
        vb::printing::useReceiptPrinterSettings(ini);
    }

    QString port() const { return m_dir.filePath("caixa.prn"); }
    QByteArray printed() const { return readFile(port()); }

private:
    QTemporaryDir m_dir;
};

} // namespace vbt
